// SPDX-License-Identifier: MIT
// The software extended type against the hardware's own 80-bit format, bit
// for bit. Built only where the compiler's long double is that format (x86
// with x87 arithmetic), on millions of random operands per operation and on
// hand-picked hard cases.
//
// POPSIM_SOAK multiplies the number of random cases, for a longer run by hand
// (POPSIM_SOAK=100 takes minutes).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "sim/extended/elementary.h"
#include "sim/extended/natural.h"
#include "sim/model_arithmetic.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the check compares with the 80-bit extended format");

namespace {

using sim::Extended;
using Hardware = long double;

// ---- moving values between the two ----------------------------------------------

Hardware to_hardware(Extended x) {
    unsigned char bytes[sizeof(Hardware)] = {};
    const std::uint64_t significand = x.significand();
    const std::uint16_t sign_and_exponent = x.sign_and_exponent();
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &sign_and_exponent, 2);
    Hardware h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
}

Extended from_hardware(Hardware h) {
    unsigned char bytes[sizeof(Hardware)];
    std::memcpy(bytes, &h, sizeof h);
    std::uint64_t significand;
    std::uint16_t sign_and_exponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&sign_and_exponent, bytes + 8, 2);
    return Extended::from_bits(sign_and_exponent, significand);
}

std::string show(Extended x) {
    char text[96];
    std::snprintf(text, sizeof text, "%04x:%016llx (%La)", x.sign_and_exponent(),
                  static_cast<unsigned long long>(x.significand()), to_hardware(x));
    return text;
}

// Bit for bit, except that any NaN matches any NaN.
bool same(Extended software, Hardware hardware) {
    if (std::isnan(hardware)) {
        return software.is_nan();
    }
    const Extended h = from_hardware(hardware);
    return software.sign_and_exponent() == h.sign_and_exponent() &&
           software.significand() == h.significand();
}

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The hardware's results go through a volatile, so that the compiler cannot
// fold or reorder them in another precision.
Hardware hardware_op(char op, Hardware a, Hardware b) {
    volatile Hardware x = a;
    volatile Hardware y = b;
    volatile Hardware r;
    switch (op) {
        case '+':
            r = x + y;
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        default:
            r = x / y;
            break;
    }
    return r;
}

Extended software_op(char op, Extended a, Extended b) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            return a / b;
    }
}

// The value with b's sign and significand and the given biased exponent,
// held within the finite range and encoded as the format does: the leading
// bit set exactly when the exponent is not 0.
Extended with_exponent(Extended b, int biased) {
    biased = biased < 0 ? 0 : (biased > 0x7FFE ? 0x7FFE : biased);
    std::uint64_t significand = b.significand();
    significand = biased == 0 ? significand & ~(std::uint64_t{1} << 63)
                              : significand | std::uint64_t{1} << 63;
    return Extended::from_bits(
        static_cast<std::uint16_t>((b.sign_and_exponent() & 0x8000) | biased), significand);
}

// ---- random operands ------------------------------------------------------------

long cases(long base) {
    const char* soak = std::getenv("POPSIM_SOAK");
    // A value that is no number soaks as long as none.
    long factor = soak != nullptr ? std::atol(soak) : 1;  // NOLINT(cert-err34-c)
    if (factor < 1) {
        factor = 1;
    }
#ifndef NDEBUG
    // Unoptimised and instrumented builds run a tenth of the cases.
    base /= 10;
#endif
    return base * factor;
}

class Operands {
  public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t bits() { return random_(); }
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    // A finite value, normal or subnormal, with its exponent drawn from one of
    // the regions where rounding is hardest: anywhere, near 1, near the
    // subnormals, near overflow, and around a double's own limits.
    Extended finite() {
        int biased;
        switch (below(6)) {
            case 0:
                biased = below(0x7FFF);
                break;
            case 1:
                biased = Extended::kExponentBias - 70 + below(140);
                break;
            case 2:
                biased = below(80);
                break;
            case 3:
                biased = 0x7FFE - below(80);
                break;
            case 4:
                biased = Extended::kExponentBias - 1074 - 64 + below(128);
                break;
            default:
                biased = Extended::kExponentBias + 1024 - 64 + below(128);
                break;
        }
        std::uint64_t significand = shaped_significand();
        if (biased == 0) {
            significand &= ~(std::uint64_t{1} << 63);
        } else {
            significand |= std::uint64_t{1} << 63;
        }
        const std::uint16_t sign = below(2) == 0 ? 0 : 0x8000;
        return Extended::from_bits(static_cast<std::uint16_t>(sign | biased), significand);
    }

    // A finite value whose exponent lies within `range` binary places of 1,
    // now and then one anywhere.
    Extended moderate(int range) {
        const Extended x = finite();
        if (below(100) == 0) {
            return x;
        }
        return with_exponent(x, Extended::kExponentBias - range + below(2 * range));
    }

    // Now and then zero, infinity or NaN.
    Extended any() {
        switch (below(40)) {
            case 0:
                return Extended::from_bits(below(2) == 0 ? 0 : 0x8000, 0);
            case 1:
                return Extended::infinity(below(2) == 0);
            case 2:
                return Extended::nan();
            default:
                return finite();
        }
    }

    // A random double of any kind, NaN and infinity included.
    double any_double() {
        std::uint64_t b = bits();
        if (below(4) == 0) {
            // Keep a double's subnormals and its largest values common.
            b = below(2) == 0 ? b & 0x800FFFFFFFFFFFFFu : b | 0x7FE0000000000000u;
        }
        double d;
        std::memcpy(&d, &b, sizeof d);
        return d;
    }

  private:
    // Significands with long runs of ones or zeros, or exactly a half at the
    // double's or the extended's last place, as well as plain random bits.
    std::uint64_t shaped_significand() {
        const std::uint64_t r = bits();
        switch (below(5)) {
            case 0:
                return r;
            case 1:
                return (r & 0xFFFFFFFFFFFFF800u) | 0x400u;  // a double's tie
            case 2:
                return (r & 0xFFFFFFFFFFFFF800u) | (0x400u ^ (below(2) == 0 ? 1u : 0x7FFu));
            case 3:
                return ~std::uint64_t{0} << below(64);  // ones, then zeros
            default:
                return r >> below(64) | (std::uint64_t{1} << 63);
        }
    }

    std::mt19937_64 random_;
};

// ---- arithmetic -------------------------------------------------------------------

class Arithmetic : public ::testing::TestWithParam<char> {};

TEST_P(Arithmetic, MatchesTheHardwareBitForBit) {
    const char op = GetParam();
    Operands operands(static_cast<std::uint64_t>(op));
    const long n = cases(1000000);
    int failures = 0;
    for (long i = 0; i < n && failures < 10; ++i) {
        Extended a = operands.any();
        Extended b = operands.any();
        const int a_exponent = a.sign_and_exponent() & 0x7FFF;
        if (b.is_finite() && !b.is_zero() && operands.below(2) == 0) {
            // Keep the result's exponent near the format's edges as often as
            // in its middle, and sums of operands close in size, where
            // cancellation happens.
            int biased = a_exponent + operands.below(3);
            if (op == '*') {
                biased = Extended::kExponentBias * 2 - a_exponent + operands.below(130) - 65;
            } else if (op == '/') {
                biased = a_exponent + operands.below(130) - 65;
            }
            b = with_exponent(b, biased);
        }
        const Hardware expected = hardware_op(op, to_hardware(a), to_hardware(b));
        const Extended got = software_op(op, a, b);
        if (!same(got, expected)) {
            ++failures;
            ADD_FAILURE() << show(a) << " " << op << " " << show(b) << ": got " << show(got)
                          << ", hardware " << show(from_hardware(expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Arithmetic, ::testing::Values('+', '-', '*', '/'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             switch (info.param) {
                                 case '+':
                                     return std::string("Sum");
                                 case '-':
                                     return std::string("Difference");
                                 case '*':
                                     return std::string("Product");
                                 default:
                                     return std::string("Quotient");
                             }
                         });

TEST(Conversions, MatchTheHardwareBitForBit) {
    Operands operands(7);
    const long n = cases(1000000);
    int failures = 0;
    for (long i = 0; i < n && failures < 10; ++i) {
        const Extended x = operands.any();
        const volatile Hardware h = to_hardware(x);
        const volatile double as_double = h;
        if (!same_double(sim::to_double(x), as_double)) {
            ++failures;
            ADD_FAILURE() << "to double " << show(x) << ": got " << sim::to_double(x)
                          << ", hardware " << as_double;
        }
        const double d = operands.any_double();
        const volatile Hardware widened = d;
        if (!same(Extended(d), widened)) {
            ++failures;
            ADD_FAILURE() << "from double " << d << ": got " << show(Extended(d));
        }
        const auto w = static_cast<std::int64_t>(operands.bits() >> operands.below(64));
        const volatile Hardware whole = static_cast<Hardware>(w);
        if (!same(Extended::whole(w), whole)) {
            ++failures;
            ADD_FAILURE() << "whole " << w << ": got " << show(Extended::whole(w));
        }
        if (!same(sim::floor(x), std::floor(static_cast<Hardware>(h)))) {
            ++failures;
            ADD_FAILURE() << "floor " << show(x) << ": got " << show(sim::floor(x));
        }
        if (x.is_finite() && std::fabs(h) < 0x1p62L) {
            const auto hardware_rounded = static_cast<std::int64_t>(std::nearbyint(h));
            if (sim::round_even(x) != hardware_rounded) {
                ++failures;
                ADD_FAILURE() << "round_even " << show(x) << ": got " << sim::round_even(x)
                              << ", hardware " << hardware_rounded;
            }
        }
        const Extended y = operands.below(4) == 0 ? x : operands.any();
        const Hardware hy = to_hardware(y);
        if ((x < y) != (h < hy) || (x == y) != (h == hy)) {
            ++failures;
            ADD_FAILURE() << "compare " << show(x) << " with " << show(y);
        }
    }
}

// ---- decimal texts ------------------------------------------------------------------

#if defined(__MINGW32__)
// The digits of a decimal text from its first non-zero one to its exponent.
int significant_digits(const std::string& text) {
    int digits = 0;
    for (const char c : text) {
        if (c == 'e' || c == 'E') {
            break;
        }
        if ((c >= '1' && c <= '9') || (c == '0' && digits > 0)) {
            ++digits;
        }
    }
    return digits;
}
#endif

// MinGW-w64's strtold misreads a text of more than 19 significant digits
// whose value lies in the topmost unit of a binade (all 64 bits of the
// correctly rounded significand set): it gives a value 2^63 times too small,
// or rounds up to the power of two above. Such texts are left out where that
// library is the reference; every other platform checks them.
bool reference_misreads(const std::string& text, Extended correct) {
#if defined(__MINGW32__)
    return significant_digits(text) > 19 && correct.significand() == UINT64_MAX;
#else
    (void)text;
    (void)correct;
    return false;
#endif
}

::testing::AssertionResult reads_as_hardware(const std::string& text) {
    const Hardware expected = std::strtold(text.c_str(), nullptr);
    const Extended got = sim::extended_from_decimal(text);
    if (!same(got, expected) && !reference_misreads(text, got)) {
        return ::testing::AssertionFailure() << '"' << text << "\": got " << show(got)
                                             << ", hardware " << show(from_hardware(expected));
    }
    return ::testing::AssertionSuccess();
}

// The same, and stored as a double: too large for one exactly where the
// hardware's value reaches the midpoint above the largest double.
::testing::AssertionResult stores_as_hardware(const std::string& text) {
    if (auto read = reads_as_hardware(text); !read) {
        return read;
    }
    if (reference_misreads(text, sim::extended_from_decimal(text))) {
        return ::testing::AssertionSuccess();  // no reference to store
    }
    const Hardware expected = std::strtold(text.c_str(), nullptr);
    const std::optional<double> stored = sim::stored_decimal(text);
    const Hardware limit = 0x1p1024L - 0x1p970L;
    const bool too_large = !(std::fabs(expected) < limit);
    if (too_large != !stored.has_value() ||
        (stored && !same_double(*stored, static_cast<double>(expected)))) {
        return ::testing::AssertionFailure() << '"' << text << "\": stored differently";
    }
    return ::testing::AssertionSuccess();
}

// Texts that sit exactly on, or a hair beside, the midpoint between two
// neighbouring values of a format: a double's ties decide where reading in
// extended and then storing differs from reading straight to a double.
std::string near_midpoint(Operands& operands) {
    // Exponents that keep the exact expansion to a few hundred digits, which
    // spans a double's whole range, subnormals included.
    const Extended x = operands.moderate(1140).magnitude();
    // The midpoint above x in the extended format: 2 sig + 1 at half the unit.
    const int biased = x.sign_and_exponent() & 0x7FFF;
    const int unit = (biased == 0 ? 1 : biased) - Extended::kExponentBias - 63;
    sim::extended_detail::Natural twice(x.significand());
    twice.multiply_add(2, 1);
    std::string digits;
    int exponent10 = 0;
    if (unit - 1 >= 0) {
        twice.shift_left(unit - 1);
        digits = twice.decimal();
    } else {
        twice.multiply(sim::extended_detail::Natural::power(5, 1 - unit));
        digits = twice.decimal();
        exponent10 = unit - 1;
    }
    // Keep a random number of leading digits, and nudge the last kept one
    // when the text is cut short.
    const int keep = 1 + operands.below(std::min(static_cast<int>(digits.size()), 120));
    exponent10 += static_cast<int>(digits.size()) - keep;
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    if (keep < static_cast<int>(digits.size()) && operands.below(2) == 0) {
        kept += "1";
        --exponent10;
    }
    return kept + "e" + std::to_string(exponent10);
}

std::string random_text(Operands& operands) {
    std::string text = operands.below(4) == 0 ? "-" : "";
    switch (operands.below(4)) {
        case 0: {
            // Rates as users write them: six or seven decimals.
            char rate[16];
            if (operands.below(2) == 0) {
                std::snprintf(rate, sizeof rate, "0.%06d", operands.below(1000000));
            } else {
                std::snprintf(rate, sizeof rate, "0.%07d", operands.below(10000000));
            }
            return text + rate;
        }
        case 1: {
            // Digits around a point, with an exponent anywhere.
            const int length = 1 + operands.below(40);
            for (int i = 0; i < length; ++i) {
                text += static_cast<char>('0' + operands.below(10));
            }
            text.insert(text.size() - static_cast<std::size_t>(operands.below(length)), ".");
            // Mostly within a double's range, now and then past the
            // extended format's limits.
            const int exponent =
                operands.below(20) == 0 ? operands.below(10200) - 5100 : operands.below(800) - 400;
            return text + "e" + std::to_string(exponent);
        }
        case 2:
            return text + near_midpoint(operands);
        default: {
            // Around a double's limits.
            char around[64];
            std::snprintf(around, sizeof around, "%.*e", 10 + operands.below(25),
                          operands.any_double());
            return std::isalpha(static_cast<unsigned char>(around[0])) ? std::string("1")
                                                                       : text + around;
        }
    }
}

TEST(DecimalText, EveryRateWithSixDecimalsReadsAsTheHardwareDoes) {
    int failures = 0;
    // Every one of them; an unoptimised build takes every tenth.
    const long step = std::max(1L, 1000000 / cases(1000000));
    char text[32];
    for (long i = 0; i < 1000000 && failures < 10; i += step) {
        std::snprintf(text, sizeof text, "0.%06ld", i);
        if (const auto result = reads_as_hardware(text); !result) {
            ++failures;
            ADD_FAILURE() << result.message();
        }
    }
}

TEST(DecimalText, RandomTextsReadAsTheHardwareDoes) {
    Operands operands(11);
    const long n = cases(200000);
    int failures = 0;
    for (long i = 0; i < n && failures < 10; ++i) {
        std::string text = random_text(operands);
        if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos ||
            text.find("--") != std::string::npos) {
            continue;
        }
        if (const auto result = stores_as_hardware(text); !result) {
            ++failures;
            ADD_FAILURE() << result.message();
        }
    }
}

TEST(DecimalText, HardCasesReadAsTheHardwareDoes) {
    const char* const texts[] = {
        // the midpoint above the largest double, and a hair either side
        "1.797693134862315807937289714053034150799341327710736e308",
        "1.7976931348623158079372897140530341507993413277107359e308",
        "1.79769313486231580793728971405303415079934132771073601e308",
        "1.79769313486231580791931278270e308",
        // subnormal doubles and their ties
        "7.41098468761869816264853115192e-324", "2.4703282292062327208828439643e-324",
        "2.4703282292062327208828439644e-324", "4.9406564584124654e-324", "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        // the extended format's own limits
        "1.18973149535723176502e4932", "1.18973149535723176508e4932", "3.6451995318824746e-4951",
        "1.8225997659412373e-4951", "1.8225997659412374e-4951", "1e-4940",
        // the first draw of a run plus half a double's unit, and a hair above
        "0.548813502304255962371826171875", "0.5488135023042560178829775031",
        // long texts and long exponents
        "0.000000000000000000000000000000000000000000000000000000000000000000000000001",
        "123456789012345678901234567890123456789012345678901234567890e-40",
        "1e0000000000000000000000000000000000000000000000000000000000000000000000000001",
        "1e-0000000000000000000000000000000000000000000000000000000000000000000000000001"};
    for (const char* text : texts) {
        EXPECT_TRUE(stores_as_hardware(text));
    }
}

TEST(DecimalDigits, AreThoseTheHardwarePrints) {
    Operands operands(13);
    const long n = cases(200000);
    int failures = 0;
    char printed[6000];
    for (long i = 0; i < n && failures < 10; ++i) {
        Extended x = operands.moderate(400).magnitude();
        if (operands.below(2) == 0) {
            // Mostly values the program writes: rates and notional figures.
            x = Extended(std::ldexp(static_cast<double>(operands.bits() >> 11),
                                    -53 - operands.below(30) + operands.below(40)));
        }
        const Hardware h = to_hardware(x);
        const Hardware whole = std::floor(h);
        Hardware fraction = (h - whole) + 0x1p-52L;
        Hardware carried = whole;
        if (fraction >= 1) {
            carried += 1;
            fraction -= 1;
        }
        const sim::DecimalDigits digits = sim::nudged_decimal_digits(x);
        std::snprintf(printed, sizeof printed, "%.0Lf", carried);
        std::string expected_fraction;
        {
            char f[160];
            std::snprintf(f, sizeof f, "%.120Lf", fraction);
            expected_fraction = f + 2;
            expected_fraction.erase(expected_fraction.find_last_not_of('0') + 1);
        }
        if (digits.whole != printed || digits.fraction != expected_fraction) {
            ++failures;
            ADD_FAILURE() << show(x) << ": got " << digits.whole << "." << digits.fraction
                          << ", hardware " << printed << "." << expected_fraction;
        }
    }
}

// ---- the program's own steps ----------------------------------------------------------

TEST(ProgramSteps, MatchTheHardware) {
    const volatile Hardware fifth = 0.2L;
    int failures = 0;
    for (std::int32_t m = 1; m <= 50000 && failures < 10; ++m) {
        const double scale = sim::bar_scale_for(m);
        const volatile double hardware_scale = 20.0L / static_cast<Hardware>(m);
        if (!same_double(scale, hardware_scale)) {
            ++failures;
            ADD_FAILURE() << "bar scale for " << m;
        }
        // Every count beside a few largest groups, and a sample beside the rest.
        const int step = m % 997 == 0 ? 1 : 1 + m / 16;
        for (std::int32_t count = 0; count <= m; count += step) {
            const volatile Hardware product = static_cast<Hardware>(count) * hardware_scale;
            if (sim::bar_height(count, scale) !=
                static_cast<std::int32_t>(std::nearbyint(product))) {
                ++failures;
                ADD_FAILURE() << "bar height of " << count << " beside " << m;
            }
        }
    }
    Operands operands(17);
    const long n = cases(1000000);
    for (long i = 0; i < n && failures < 20; ++i) {
        const double factor = std::fabs(operands.any_double());
        const volatile double hardware_fifth = static_cast<Hardware>(factor) * fifth;
        if (!same_double(sim::one_fifth_of(factor), hardware_fifth)) {
            ++failures;
            ADD_FAILURE() << "a fifth of " << factor;
        }
        const auto births = static_cast<std::int32_t>(operands.bits() >> 33);
        const volatile Hardware thinned = static_cast<Hardware>(births) * fifth;
        if (sim::births_after_thinning(births) !=
            static_cast<std::int32_t>(std::nearbyint(thinned))) {
            ++failures;
            ADD_FAILURE() << "births after thinning " << births;
        }
        const auto count = static_cast<std::int64_t>(operands.below(50001));
        const volatile Hardware quotient = static_cast<Hardware>(count) / factor;
        if (!same(sim::notional(count, factor), quotient)) {
            ++failures;
            ADD_FAILURE() << "notional " << count << " over " << factor;
        }
    }
}

// ---- elementary functions -------------------------------------------------------

// How far the software's result lies from the hardware library's, in units
// of the last place of the library's: 0 when both are the same special value,
// infinite when only one is special.
Hardware ulps_apart(Extended software, Hardware library) {
    if (std::isnan(library) || software.is_nan()) {
        return std::isnan(library) && software.is_nan() ? 0 : INFINITY;
    }
    const Hardware got = to_hardware(software);
    if (got == library) {
        return 0;
    }
    if (std::isinf(library) || std::isinf(got)) {
        return INFINITY;
    }
    const int exponent = library == 0 ? LDBL_MIN_EXP - 1 : std::ilogb(library);
    const Hardware unit = std::ldexp(Hardware{1}, std::max(exponent, LDBL_MIN_EXP - 1) - 63);
    return std::fabs(got - library) / unit;
}

// The square root rounds its exact value once, as the hardware's does.
TEST(Elementary, SquareRootMatchesTheHardwareBitForBit) {
    Operands operands(11);
    const long n = cases(300000);
    int failures = 0;
    for (long i = 0; i < n && failures < 10; ++i) {
        const Extended x = operands.below(2) == 0 ? operands.any() : operands.any().magnitude();
        const volatile Hardware h = to_hardware(x);
        const Hardware expected = std::sqrt(static_cast<Hardware>(h));
        const Extended got = sim::sqrt(x);
        if (!same(got, expected)) {
            ++failures;
            ADD_FAILURE() << "sqrt " << show(x) << ": got " << show(got) << ", hardware "
                          << show(from_hardware(expected));
        }
    }
}

// e^x and the logarithm lie within a few units of the last place of the
// library's long double functions (themselves within about one): the
// reduction and the polynomial add at most two roundings' worth each.
struct ElementaryCase {
    const char* name;
    Extended (*software)(Extended);
    Hardware (*library)(Hardware);
    // The operands it is checked on.
    Extended (*operand)(Operands&);
};

void PrintTo(const ElementaryCase& c, std::ostream* os) {
    *os << c.name;
}

class Elementary : public ::testing::TestWithParam<ElementaryCase> {};

// Some libraries (MinGW-w64's) give 0 for an e^x that lies among the
// subnormals. Where the library does so, the results below the normal range
// have no reference here and are left out; elsewhere they are checked.
bool library_flushes_subnormals() {
    const volatile Hardware deep = -11370;  // e^x near 2^-16404
    return std::exp(static_cast<Hardware>(deep)) == 0;
}

TEST_P(Elementary, LiesWithinTwoUnitsOfTheLastPlaceOfTheLibrary) {
    Operands operands(std::string_view(GetParam().name).size());
    const long n = cases(200000);
    Hardware worst = 0;
    int failures = 0;
    const bool flushes = library_flushes_subnormals();
    long left_out = 0;
    for (long i = 0; i < n && failures < 10; ++i) {
        const Extended x = GetParam().operand(operands);
        const volatile Hardware h = to_hardware(x);
        const Hardware expected = GetParam().library(h);
        if (flushes && (expected == 0 || std::fpclassify(expected) == FP_SUBNORMAL)) {
            ++left_out;
            continue;
        }
        const Extended got = GetParam().software(x);
        const Hardware apart = ulps_apart(got, expected);
        worst = std::max(worst, apart);
        if (!(apart <= 2)) {
            ++failures;
            ADD_FAILURE() << GetParam().name << " " << show(x) << ": got " << show(got)
                          << ", library " << show(from_hardware(expected)) << ", " << apart
                          << " units apart";
        }
    }
    RecordProperty("worst_ulps", std::to_string(static_cast<double>(worst)));
    RecordProperty("left_out_below_the_normal_range", std::to_string(left_out));
}

INSTANTIATE_TEST_SUITE_P(
    Functions, Elementary,
    ::testing::Values(
        // Up to 2^16 in magnitude: the whole range where e^x is finite and
        // not zero, and past it on either side.
        ElementaryCase{"Exp", sim::exp, [](Hardware h) { return std::exp(h); },
                       [](Operands& o) { return o.below(8) == 0 ? o.any() : o.moderate(16); }},
        // Near 0, where e^x is near 1 and the reduction does nothing.
        ElementaryCase{"ExpNearZero", sim::exp, [](Hardware h) { return std::exp(h); },
                       [](Operands& o) { return with_exponent(o.finite(), 0x3fff - o.below(70)); }},
        ElementaryCase{"Log", sim::log, [](Hardware h) { return std::log(h); },
                       [](Operands& o) { return o.any().magnitude(); }},
        // Just above and below 1, where the result is small.
        ElementaryCase{"LogNearOne", sim::log, [](Hardware h) { return std::log(h); },
                       [](Operands& o) {
                           const Extended one(1.0);
                           const Extended d = with_exponent(o.finite(), 0x3fff - 1 - o.below(64));
                           return one + d;
                       }}),
    [](const ::testing::TestParamInfo<ElementaryCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
