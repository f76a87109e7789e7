// SPDX-License-Identifier: MIT
#include "sim/extended/natural.h"

#include <algorithm>
#include <cstdio>

namespace sim::extended_detail {

// Cuts the value into 32-bit limbs, lowest first, and stops when nothing is left: 2^32 becomes {0,
// 1} and zero gets no limbs at all. is_zero, bit_length and less_than depend on this form, so a
// method that may leave zero limbs on top ends with trim.
Natural::Natural(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

// For base 10 the chunk is 10^9, so 10^20 takes two multiplications by 10^9 and two by 10. The
// base must be at least 2, because 0 or 1 never outgrows a limb and the first loop would not end.
// An exponent of 0 gives 1.
Natural Natural::power(std::uint32_t base, int exponent) {
    // The largest power of the base that fits one limb, taken as often as it goes.
    std::uint32_t chunk = 1;
    int chunk_exponent = 0;
    while (static_cast<std::uint64_t>(chunk) * base <= 0xFFFFFFFFu) {
        chunk *= base;
        ++chunk_exponent;
    }
    Natural result(1);
    for (; exponent >= chunk_exponent; exponent -= chunk_exponent) {
        result.multiply_add(chunk, 0);
    }
    for (; exponent > 0; --exponent) {
        result.multiply_add(base, 0);
    }
    return result;
}

int Natural::bit_length() const {
    if (limbs_.empty()) {
        return 0;
    }
    return static_cast<int>(limbs_.size() - 1) * 32 + extended_detail::bit_length(limbs_.back());
}

// Collects the bits from the highest down, reading 0 above the top limb. `lowest` must not be
// negative, since bit % 32 would then be a negative shift count.
Wide Natural::bits_from(int lowest) const {
    Wide result;
    for (int i = 127; i >= 0; --i) {
        const int bit = lowest + i;
        const auto limb = static_cast<std::size_t>(bit / 32);
        const bool set = limb < limbs_.size() && ((limbs_[limb] >> (bit % 32)) & 1) != 0;
        result = extended_detail::shift_left(result, 1);
        result.low |= set ? 1 : 0;
    }
    return result;
}

bool Natural::any_below(int bits) const {
    for (std::size_t i = 0; i < limbs_.size() && static_cast<int>(i) * 32 < bits; ++i) {
        const int in_limb = std::min(32, bits - static_cast<int>(i) * 32);
        // A whole limb gets its mask directly because shifting a 32-bit value by 32 is undefined.
        // With bits = 40, limb 0 is tested whole and limb 1 by its low 8 bits.
        const std::uint32_t mask = in_limb == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << in_limb) - 1;
        if ((limbs_[i] & mask) != 0) {
            return true;
        }
    }
    return false;
}

void Natural::multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64.
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // A factor of 0 can leave zero limbs on top.
    trim();
}

void Natural::multiply(const Natural& other) {
    // A separate buffer keeps both operands intact until the end, so a number can also be
    // multiplied by itself.
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // The largest possible sum is exactly 2^64 - 1, so it just fits.
            const std::uint64_t sum =
                static_cast<std::uint64_t>(limbs_[i]) * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        // Earlier rows end one limb lower, so this slot is still 0 and can be assigned.
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
}

std::uint32_t Natural::divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The remainder is below the divisor, so each partial quotient fits one limb.
        const std::uint64_t part = (remainder << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(part / divisor);
        remainder = part % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

void Natural::shift_left(int bits) {
    // Zero must stay without limbs, so no low zero limbs may be inserted for it.
    if (limbs_.empty() || bits <= 0) {
        return;
    }
    const auto whole_limbs = static_cast<std::size_t>(bits / 32);
    const int rest = bits % 32;
    limbs_.insert(limbs_.begin(), whole_limbs, 0);
    // With rest 0 the carry shift would be by 32 bits, which is undefined.
    if (rest != 0) {
        std::uint32_t carry = 0;
        for (std::size_t i = whole_limbs; i < limbs_.size(); ++i) {
            const std::uint32_t limb = limbs_[i];
            limbs_[i] = (limb << rest) | carry;
            carry = limb >> (32 - rest);
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
}

void Natural::shift_right(int bits) {
    if (bits <= 0) {
        return;
    }
    const auto whole_limbs = static_cast<std::size_t>(bits / 32);
    if (whole_limbs >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole_limbs));
    const int rest = bits % 32;
    if (rest != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t above = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
            limbs_[i] = (limbs_[i] >> rest) | (above << (32 - rest));
        }
    }
    trim();
}

void Natural::subtract(const Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow -
                                  (i < other.limbs_.size() ? other.limbs_[i] : 0);
        borrow = difference < 0 ? 1 : 0;
        // A negative difference borrows 2^32 from the next limb: 0 - 1 stores 0xFFFFFFFF and
        // carries a borrow of 1.
        limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    trim();
}

bool Natural::less_than(const Natural& other) const {
    // More limbs means a larger number only because the top limb is never zero.
    if (limbs_.size() != other.limbs_.size()) {
        return limbs_.size() < other.limbs_.size();
    }
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        if (limbs_[i] != other.limbs_[i]) {
            return limbs_[i] < other.limbs_[i];
        }
    }
    return false;
}

std::string Natural::decimal() const {
    if (limbs_.empty()) {
        return "0";
    }
    // Nine digits at a time, from the lowest.
    std::vector<std::uint32_t> groups;
    Natural rest = *this;
    while (!rest.is_zero()) {
        groups.push_back(rest.divide(1000000000u));
    }
    std::string text = std::to_string(groups.back());
    char group[16];
    for (std::size_t i = groups.size() - 1; i-- > 0;) {
        // Lower groups keep their leading zeros: 1000000005 splits into 5 and 1 and prints as "1"
        // followed by "000000005".
        std::snprintf(group, sizeof group, "%09u", static_cast<unsigned>(groups[i]));
        text += group;
    }
    return text;
}

void Natural::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

// The dividend is a copy that shrinks to the remainder. For 13 / 3 the shift is 2 and the steps
// are 12, 6 and 3: only 12 fits, giving binary 100 = 4 with remainder 1, hence inexact. A dividend
// with fewer bits than the divisor skips the loop and gives quotient 0.
Quotient divide(Natural dividend, const Natural& divisor) {
    Quotient q;
    const int shift = dividend.bit_length() - divisor.bit_length();
    if (shift >= 0) {
        // Long division, one quotient bit at a time.
        Natural step = divisor;
        step.shift_left(shift);
        for (int i = shift; i >= 0; --i) {
            q.value = extended_detail::shift_left(q.value, 1);
            if (!dividend.less_than(step)) {
                dividend.subtract(step);
                q.value.low |= 1;
            }
            step.shift_right(1);
        }
    }
    q.inexact = !dividend.is_zero();
    return q;
}

}  // namespace sim::extended_detail
