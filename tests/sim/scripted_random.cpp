// SPDX-License-Identifier: MIT
#include "tests/sim/scripted_random.h"

#include <cstdint>
#include <vector>

#include "sim/random.h"

namespace scripted_random {

std::function<double(long)> source = [](long) { return 0.5; };
long draws = 0;

}  // namespace scripted_random

namespace sim {

namespace {
std::vector<std::uint32_t> window;
Generator unused;
}  // namespace

// Every stream is the one scripted stream.
Generator& program_generator() {
    return unused;
}

double uniform_random(Generator&) {
    return uniform_random();
}

const std::uint32_t* upcoming_outputs(Generator&, int count) {
    return upcoming_outputs(count);
}

void consume_draws(Generator&, int count) {
    consume_draws(count);
}

void reset_random(Generator&, std::uint32_t seed) {
    reset_random(seed);
}

double uniform_random() {
    return scripted_random::source(scripted_random::draws++);
}

// A scripted value v in [0, 1) stands for the output floor(v * 2^32); values
// that are multiples of 2^-32 (such as 0.5 or 0.25) are decided exactly as
// uniform_random() would decide them.
const std::uint32_t* upcoming_outputs(int count) {
    window.clear();
    for (int k = 0; k < count; ++k) {
        const double v = scripted_random::source(scripted_random::draws + k);
        window.push_back(static_cast<std::uint32_t>(v * 0x1p32));
    }
    return window.data();
}

void consume_draws(int count) {
    scripted_random::draws += count;
}

void reset_random(std::uint32_t) {
    scripted_random::draws = 0;
}

}  // namespace sim
