// SPDX-License-Identifier: MIT
#include "sim/value_reader.h"

#include <optional>

#include "sim/model_arithmetic.h"
#include "sim/runtime_error.h"

namespace sim {

namespace {

// Turns the text of the parameters into numbers in two stages. read_value_text cuts one value out
// of the source and moves past the rest of its line; whole_from_text or real_from_text then judges
// that text without touching the source. read_whole and read_real join the stages and attach the
// value's line and text to an error raised by the conversion. The source's position is the state
// carried from one read to the next, so values must be read in the order they are written.
bool at_end(int c) {
    return c == ParameterSource::kEnd || c == kEndOfInputByte;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The digit's value in `base`, or -1.
int digit_value(char c, int base) {
    // Letters get values 10 to 15 whatever the base, and the final comparison refuses those that
    // don't fit: 'A' in base 10 and '8' in base 8 both give -1.
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    return value < base ? value : -1;
}

[[noreturn]] void malformed() {
    raise_runtime_error(kInvalidNumericFormat);
}

void skip_rest_of_line(ParameterSource& source) {
    for (;;) {
        const int c = source.peek();
        // The end is left untaken.
        if (at_end(c)) {
            return;
        }
        source.take();
        if (c == '\n') {
            return;
        }
        if (c == '\r') {
            if (source.peek_at_hand() == '\n') {
                source.take();
            }
            return;
        }
    }
}

// Whether `text` is a real as written in the parameters. Checked here so that
// the conversion never sees what it would accept on its own (hexadecimal,
// "inf", "nan", trailing text).
bool is_real_syntax(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "+"
    // do not.
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        // An exponent letter must be followed by a digit: "1e5" and "1e-5" pass, "1e" and "1e+" do
        // not.
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(text[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return false;
        }
    }
    return i == n;
}

}  // namespace

ValueText read_value_text(ParameterSource& source) {
    ValueText value;
    int c = source.peek();
    // The end has to be tested before the blank, because kEndOfInputByte is itself below 32 and
    // would otherwise be skipped like a control code.
    while (!at_end(c) && c <= ' ') {
        value.passed_blank = true;
        source.take();
        c = source.peek();
    }
    // Noted before the rest of the line is skipped, since that moves the source on to the next
    // line.
    value.line = source.line();
    while (!at_end(c) && c > ' ' && value.text.size() < kMaxValueLength) {
        value.text.push_back(static_cast<char>(c));
        source.take();
        c = source.peek();
    }
    // The text is empty only when the input ended first, and then there is no line left to skip.
    if (!value.text.empty()) {
        skip_rest_of_line(source);
    }
    return value;
}

std::int64_t whole_from_text(std::string_view text, WholeKind kind) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign alone is refused, so even "-0" is malformed for a population.
    if (negative && kind == WholeKind::kPopulation) {
        malformed();
    }
    int base = 10;
    const std::string_view rest = text.substr(i);
    // Must come before the switch: there '0' counts as a plain decimal digit, and the 'x' after it
    // would be refused.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        i += 2;
    } else if (!rest.empty()) {
        switch (rest.front()) {
            case '$':
            case 'x':
            case 'X':
                base = 16;
                ++i;
                break;
            case '%':
                base = 2;
                ++i;
                break;
            case '&':
                base = 8;
                ++i;
                break;
            default:
                break;
        }
    }
    // No digits follow the sign or prefix, as in "", "+", "$" or "0x".
    if (i == text.size()) {
        malformed();
    }
    // The magnitude is gathered up to just past 32 bits; anything beyond is
    // out of reach of every kind, so it is enough to know that it is too big.
    constexpr std::uint64_t kPastLimit = std::uint64_t{1} << 33;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digit_value(text[i], base);
        if (digit < 0) {
            malformed();
        }
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Capping each round keeps the product below 2^38, so 64 bits cannot overflow however long
        // the text. A capped value stays too big, as the next round at least doubles it.
        if (magnitude > kPastLimit) {
            magnitude = kPastLimit;
        }
    }
    constexpr std::uint64_t kMaxUnsigned = 0xFFFFFFFFu;
    if (kind == WholeKind::kPopulation) {
        if (magnitude > kMaxUnsigned) {
            malformed();
        }
        return static_cast<std::int64_t>(magnitude);
    }
    if (base == 10) {
        // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
        const std::uint64_t limit =
            negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
        if (magnitude > limit) {
            malformed();
        }
        return negative ? -static_cast<std::int64_t>(magnitude)
                        : static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMaxUnsigned) {
        malformed();
    }
    // A bit pattern of 32 bits, negated in 32 bits when a minus sign leads it.
    std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    // "$FFFFFFFF" gives -1, and "-$FFFFFFFF" gives 1.
    if (negative) {
        pattern = 0u - pattern;
    }
    return static_cast<std::int32_t>(pattern);
}

double real_from_text(std::string_view text) {
    if (!is_real_syntax(text)) {
        malformed();
    }
    const std::optional<double> value = stored_decimal(text);
    if (!value) {
        raise_runtime_error(kFloatingPointOverflow);
    }
    return *value;
}

namespace {

// Runs `convert`, and tells a runtime error it raises where the value stood.
template <typename Convert>
auto at_value(const ValueText& value, Convert convert) {
    try {
        return convert();
    } catch (RuntimeError& error) {
        // The error is caught by reference and rethrown with a bare throw, so the same object
        // travels on with the value added.
        error.value = RuntimeError::Value{.line = value.line, .text = value.text};
        throw;
    }
}

}  // namespace

std::int64_t read_whole(ParameterSource& source, WholeKind kind, ValueAt* at) {
    const ValueText value = read_value_text(source);
    // Filled in before the conversion, so the caller has the place even when the conversion
    // throws.
    if (at != nullptr) {
        *at = ValueAt{value.line, value.text};
    }
    if (value.text.empty()) {
        return 0;
    }
    return at_value(value, [&] { return whole_from_text(value.text, kind); });
}

double read_real(ParameterSource& source) {
    const ValueText value = read_value_text(source);
    // The check for a missing value runs inside at_value too, so that its error also carries the
    // line where the input ended.
    return at_value(value, [&] {
        if (value.text.empty()) {
            if (!value.passed_blank) {
                malformed();
            }
            return 0.0;
        }
        return real_from_text(value.text);
    });
}

}  // namespace sim
