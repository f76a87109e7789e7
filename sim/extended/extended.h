// SPDX-License-Identifier: MIT
// A real with a 64-bit mantissa, rounded to nearest with ties to even: the
// 80-bit extended format, bit for bit.
//
// The type is done in software, with whole-number steps only, so
// that every platform computes the same bits whatever its own floating-point
// types are (the widest one may be 64, 80 or 128 bits wide, and a 32-bit x86
// evaluates doubles with excess precision).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// A real in the 80-bit extended format, bit for bit: a sign, a 15-bit biased
// exponent and a 64-bit significand whose leading bit is explicit. Normal
// values lie in [2^-16382, 2^16384); below them come the subnormals, down to
// 2^-16445; beyond them infinity. Every operation rounds its exact result to
// nearest, ties to even.
class Extended {
  public:
    // +0.
    constexpr Extended() = default;
    // Exactly the double's value: every double is an extended value, so the
    // conversion is implicit, as a widening one.
    Extended(double value);
    // Exactly the whole number: 64 bits of significand hold every one.
    static Extended whole(std::int64_t value);
    // The value with these fields of the format.
    static constexpr Extended from_bits(std::uint16_t sign_and_exponent,
                                        std::uint64_t significand) {
        Extended x;
        x.sign_and_exponent_ = sign_and_exponent;
        x.significand_ = significand;
        return x;
    }
    static Extended infinity(bool negative);
    static Extended nan();

    std::uint16_t sign_and_exponent() const { return sign_and_exponent_; }
    std::uint64_t significand() const { return significand_; }

    bool sign_bit() const { return (sign_and_exponent_ & 0x8000u) != 0; }
    bool is_nan() const;
    bool is_infinite() const;
    bool is_finite() const { return biased_exponent() != kSpecialExponent; }
    bool is_zero() const { return is_finite() && significand_ == 0; }
    // Below zero: -0 is not.
    bool is_negative() const { return sign_bit() && !is_zero() && !is_nan(); }

    Extended magnitude() const { return from_bits(sign_and_exponent_ & 0x7FFFu, significand_); }

    static constexpr int kExponentBias = 16383;
    static constexpr int kSpecialExponent = 0x7FFF;

  private:
    int biased_exponent() const { return sign_and_exponent_ & 0x7FFF; }

    std::uint16_t sign_and_exponent_ = 0;
    std::uint64_t significand_ = 0;
};

Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
// The same value, as reals compare: -0 equals +0, and a NaN equals nothing.
bool operator==(Extended a, Extended b);
// Below, as reals compare: false when either is NaN, and -0 is not below +0.
bool operator<(Extended a, Extended b);
// The largest whole number not above x.
Extended floor(Extended x);
// x rounded to the nearest double, ties to even; subnormal doubles, and
// infinity where x lies at or past the midpoint above the largest double.
double to_double(Extended x);

// The extended value nearest to a decimal number whose syntax has already
// been checked: an optional sign, digits with an optional point and at least
// one digit on either side of it, an optional exponent of any length.
Extended extended_from_decimal(std::string_view text);

// The exact decimal digits of a whole, non-negative value, without leading
// zeros ("0" for zero).
std::string whole_digits(Extended whole);
// The exact decimal digits after the point of a value in [0, 1), without
// trailing zeros; every further digit is 0.
std::string fraction_digits(Extended fraction);

// Nearest whole number, ties to the even one (2.5 gives 2, 3.5 gives 4).
std::int64_t round_even(Extended x);

}  // namespace sim
