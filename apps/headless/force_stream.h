// SPDX-License-Identifier: MIT
// The random stream the forces of a scenario draw from. It is a stream of its
// own, seeded from the replicate's seed, so that the model's own draws, and
// with them the history of a scenario without forces, are never disturbed.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/random.h"

namespace apps {

class ForceStream {
  public:
    ForceStream();

    // Back to the start of the stream of the replicate seeded with `seed`.
    void reset(std::uint32_t replicate_seed);

    // The next 32-bit output.
    std::uint32_t next();

    // A real in [0, 1) with 53 random bits, made from two outputs.
    double uniform();

  private:
    std::unique_ptr<sim::Generator> generator_;
};

// The seed of the forces' stream of the replicate seeded with `seed`.
std::uint32_t force_seed(std::uint32_t replicate_seed);

}  // namespace apps
