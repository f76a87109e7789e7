// SPDX-License-Identifier: MIT
#include "sim/number_text.h"

namespace sim {

namespace {

// The test for a positive width must come before the cast, since a negative width would turn into
// a huge unsigned one. Text as wide as the field or wider comes back whole.
std::string right_aligned(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// Adds one to the decimal digit string, carrying to the left; "99" becomes "100".
void increment_digits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when no digit stopped the carry, so the string grows by one.
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string whole_text(std::int64_t value, int width) {
    return right_aligned(std::to_string(value), width);
}

std::string fixed_text(Extended value, int width, int decimals) {
    if (decimals < 0) {
        decimals = 0;
    }
    // Infinities and NaN have no decimal digits to extract, so they leave before the digit work.
    if (!value.is_finite()) {
        return right_aligned(value.is_nan() ? "NaN" : (value.is_negative() ? "-Inf" : "Inf"),
                             width);
    }
    const bool negative = value.is_negative();
    DecimalDigits exact = nudged_decimal_digits(value);
    std::string integer = std::move(exact.whole);
    // Every decimal beyond the printed ones is zero.
    std::string tail = std::move(exact.fraction);
    // One digit past the printed ones must exist, because it decides the rounding below.
    if (tail.size() < static_cast<std::size_t>(decimals) + 1) {
        tail.resize(static_cast<std::size_t>(decimals) + 1, '0');
    }
    std::string digits = tail.substr(0, static_cast<std::size_t>(decimals));
    if (tail[static_cast<std::size_t>(decimals)] >= '5') {
        // Round half up at the last decimal, carrying into the integer part.
        std::string all = integer + digits;
        increment_digits(all);
        // Split from the right, as a carry can lengthen the whole part: 9.996 with 2 decimals
        // gives "999", then "1000", hence "10" and "00".
        integer = all.substr(0, all.size() - digits.size());
        digits = all.substr(all.size() - digits.size());
    }

    std::string text;
    // The digits come from the magnitude, so a negative value that rounds to zero still keeps its
    // minus sign.
    if (negative) {
        text += '-';
    }
    text += integer;
    if (decimals > 0) {
        text += '.';
        text += digits;
    }
    return right_aligned(std::move(text), width);
}

}  // namespace sim
