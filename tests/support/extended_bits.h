// SPDX-License-Identifier: MIT
// An extended value's fields, and a check that a value has them, with both
// shown in hexadecimal when it has not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "sim/extended/extended.h"

namespace testing_support {

struct Bits {
    std::uint16_t sign_and_exponent;
    std::uint64_t significand;
};

inline ::testing::AssertionResult has_bits(sim::Extended x, Bits expected) {
    if (x.sign_and_exponent() == expected.sign_and_exponent &&
        x.significand() == expected.significand) {
        return ::testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof text, "got %04x:%016llx, expected %04x:%016llx",
                  x.sign_and_exponent(), static_cast<unsigned long long>(x.significand()),
                  expected.sign_and_exponent,
                  static_cast<unsigned long long>(expected.significand));
    return ::testing::AssertionFailure() << text;
}

}  // namespace testing_support
