// The run's random numbers: MT19937 seeded with 0 just before the first draw.
#pragma once

#include <cmath>
#include <cstdint>

namespace sim {

// A real in [0, 1): the next 32-bit output u of the generator, as u / 2^32.
double uniform_random();

// For loops that must not pay a call per draw: the generator's next `count`
// 32-bit outputs (at most kMaxUpcomingDraws), looked at without being taken;
// each stands for the draw u / 2^32. consume_draws(n) then takes the first n
// of them, exactly as n calls of uniform_random() would.
inline constexpr int kMaxUpcomingDraws = 1024;
const std::uint32_t* upcoming_outputs(int count);
void consume_draws(int count);

// Decides a draw against a probability from its output alone:
// u / 2^32 < p exactly when u < output_bound(p).
inline std::uint64_t output_bound(double p) {
    // u / 2^32 < p exactly when u < p * 2^32 (a product by a power of two is
    // exact), and for a whole u that is u < ceil(p * 2^32). A NaN compares
    // false, as the draw would.
    const double scaled = p * 0x1p32;
    if (!(scaled > 0)) {
        return 0;
    }
    if (scaled >= 0x1p32) {
        return std::uint64_t{1} << 32;
    }
    return static_cast<std::uint64_t>(std::ceil(scaled));
}

// Back to the state before the first draw, so that a test can replay a
// history from its start, or a batch of runs can take seeds of its own; the
// next draw seeds the generator with `seed`. The interactive program never
// calls this: its runs always start from seed 0.
void reset_random(std::uint32_t seed = 0);

// The outputs are made by loops built twice where the processor allows: a
// portable build, and one for wider vectors chosen at run time. true makes
// every later block with the portable build, false lets the processor choose
// again, so that tests can hold both to the same stream. The program itself
// never calls this.
void use_portable_blocks(bool portable);

}  // namespace sim
