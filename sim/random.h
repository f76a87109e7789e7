// SPDX-License-Identifier: MIT
// The run's random numbers: MT19937 seeded with 0 just before the first draw.
#pragma once

#include <cmath>
#include <cstdint>

namespace sim {

// For loops that must not pay a call per draw: the generator's next `count`
// 32-bit outputs (at most kMaxUpcomingDraws), looked at without being taken;
// each stands for the draw u / 2^32. consume_draws(n) then takes the first n
// of them, exactly as n calls of uniform_random() would.
inline constexpr int kMaxUpcomingDraws = 1024;

// One stream of draws. The live program has one (program_generator()); a run
// on another thread owns its own. Its fields belong to the functions below.
struct Generator {
    static constexpr int kStateWords = 624;
    // Outputs are handed out in order from a block, so that a loop can look
    // at the coming ones without a call per draw. A refill keeps what is left
    // (less than a look can ask for) and appends new outputs behind it.
    static constexpr int kCapacity = kMaxUpcomingDraws + 4 * kStateWords;

    alignas(64) std::uint32_t state[kStateWords];
    alignas(64) std::uint32_t made[kCapacity];
    int next = 0;  // the next output to hand out
    int end = 0;   // one past the last output made
    // State words of the current pass already turned into outputs; a new
    // pass of the twist starts when all of them are.
    int renewed = kStateWords;
    // Outputs the last refill since the reset aimed at holding: a run that
    // stops after a few draws makes only those, a long one soon whole blocks.
    int last_fill = 0;
    // The seed goes in just before the first draw, so that a history can be
    // replayed from its start by clearing this flag.
    bool seeded = false;
    std::uint32_t seed_value = 0;
};

// The live program's stream.
Generator& program_generator();

// A real in [0, 1): the next 32-bit output u of the generator, as u / 2^32.
double uniform_random(Generator& generator);
double uniform_random();

const std::uint32_t* upcoming_outputs(Generator& generator, int count);
const std::uint32_t* upcoming_outputs(int count);
void consume_draws(Generator& generator, int count);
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
void reset_random(Generator& generator, std::uint32_t seed = 0);
void reset_random(std::uint32_t seed = 0);

// The outputs are made by loops built twice where the processor allows: a
// portable build, and one for wider vectors chosen at run time. true makes
// every later block with the portable build, false lets the processor choose
// again, so that tests can hold both to the same stream. The program itself
// never calls this.
void use_portable_blocks(bool portable);

}  // namespace sim
