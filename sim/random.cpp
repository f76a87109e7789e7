#include "sim/random.h"

#include <cstring>
#include <random>

namespace sim {

namespace {

// Outputs are made ahead in blocks and handed out in order, so that a loop
// can look at the coming ones without a call per draw; the stream is the same.
constexpr int kCapacity = 2 * kMaxUpcomingDraws;

std::mt19937 engine;
// The seed goes in just before the first draw, so that a history can be
// replayed from its start by clearing this flag.
bool seeded = false;
std::uint32_t seed_value = 0;
std::uint32_t made[kCapacity];
int next = 0;  // the next output to hand out
int end = 0;   // one past the last output made

// Keeps the outputs not yet handed out and makes new ones behind them until
// the block is full.
[[gnu::noinline]] void make_outputs() {
    if (!seeded) {
        engine.seed(seed_value);
        seeded = true;
    }
    const int left = end - next;
    std::memmove(made, made + next, static_cast<std::size_t>(left) * sizeof made[0]);
    next = 0;
    end = kCapacity;
    // A local copy of the generator lets its index live in a register.
    std::mt19937 local = engine;
    for (int k = left; k < kCapacity; ++k) {
        made[k] = static_cast<std::uint32_t>(local());
    }
    engine = local;
}

}  // namespace

double uniform_random() {
    if (next == end) [[unlikely]] {
        make_outputs();
    }
    // Exact: a 32-bit integer times a power of two fits a double.
    return static_cast<double>(made[next++]) * 0x1p-32;
}

const std::uint32_t* upcoming_outputs(int count) {
    if (end - next < count) [[unlikely]] {
        make_outputs();
    }
    return made + next;
}

void consume_draws(int count) {
    next += count;
}

void reset_random(std::uint32_t seed) {
    seed_value = seed;
    seeded = false;
    next = 0;
    end = 0;
}

}  // namespace sim
