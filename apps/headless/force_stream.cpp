// SPDX-License-Identifier: MIT
#include "apps/headless/force_stream.h"

namespace apps {

std::uint32_t force_seed(std::uint32_t replicate_seed) {
    // A fixed mix of the seed, so that the model's stream of one replicate is
    // not the forces' stream of another.
    std::uint64_t z = replicate_seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

ForceStream::ForceStream() : generator_(std::make_unique<sim::Generator>()) {}

void ForceStream::reset(std::uint32_t replicate_seed) {
    sim::reset_random(*generator_, force_seed(replicate_seed));
}

std::uint32_t ForceStream::next() {
    const std::uint32_t u = *sim::upcoming_outputs(*generator_, 1);
    sim::consume_draws(*generator_, 1);
    return u;
}

double ForceStream::uniform() {
    // 27 and 26 bits: whole numbers and a product by a power of two are
    // exact in a double, so every platform gets the same value.
    const std::uint32_t high = next() >> 5;
    const std::uint32_t low = next() >> 6;
    return (static_cast<double>(high) * 0x1p26 + static_cast<double>(low)) * 0x1p-53;
}

}  // namespace apps
