// SPDX-License-Identifier: MIT
// FNV-1a over 64 bits: small, and the same on every platform, for tests that
// hold a long run's output against a checked-in value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace testing_support {

class Digest {
  public:
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            add_byte(static_cast<unsigned char>(c));
        }
    }
    // A whole number as its decimal digits and a separator.
    void add_number(std::int64_t n) { add(std::to_string(n) + ';'); }
    // The word's bytes from the lowest, whatever the platform's byte order.
    void add_word(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            add_byte(static_cast<unsigned char>(word >> (8 * i)));
        }
    }
    // A double's bits.
    void add_bits(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        add_word(bits);
    }
    std::uint64_t value() const { return value_; }

  private:
    void add_byte(unsigned char byte) { value_ = (value_ ^ byte) * 0x100000001b3u; }

    std::uint64_t value_ = 0xcbf29ce484222325u;
};

}  // namespace testing_support
