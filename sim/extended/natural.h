// SPDX-License-Identifier: MIT
// Inside the arithmetic unit: whole numbers of any size, for reading decimal
// texts exactly and for writing the exact digits of a value. Only what those
// two jobs need, and nothing that has to be fast.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/extended/rounding.h"

namespace sim::extended_detail {

class Natural {
  public:
    Natural() = default;
    explicit Natural(std::uint64_t value);
    static Natural power(std::uint32_t base, int exponent);

    bool is_zero() const { return limbs_.empty(); }
    int bit_length() const;
    // Bits [lowest, lowest + 128) as one wide number.
    Wide bits_from(int lowest) const;
    // Whether any of the lowest `bits` bits is set.
    bool any_below(int bits) const;

    // this := this x factor + addend
    void multiply_add(std::uint32_t factor, std::uint32_t addend);
    // this := this x other
    void multiply(const Natural& other);
    // this := this div divisor; returns this mod divisor.
    std::uint32_t divide(std::uint32_t divisor);
    void shift_left(int bits);
    void shift_right(int bits);
    // this := this - other, for this >= other.
    void subtract(const Natural& other);
    bool less_than(const Natural& other) const;

    // Decimal digits without leading zeros; "0" for zero.
    std::string decimal() const;

  private:
    void trim();

    std::vector<std::uint32_t> limbs_;  // least significant first, no zero on top
};

// The quotient of two numbers whose quotient lies below 2^128, and whether a
// remainder is left.
struct Quotient {
    Wide value;
    bool inexact = false;
};
Quotient divide(Natural dividend, const Natural& divisor);

}  // namespace sim::extended_detail
