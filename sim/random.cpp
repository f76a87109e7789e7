#include "sim/random.h"

#include <cstdint>
#include <cstring>
#include <random>

namespace sim {

namespace {

// Draws are made ahead in blocks and handed out in order, so that a loop can
// look at the coming ones without a call per draw; the stream is the same.
constexpr int kCapacity = 2 * kMaxUpcomingDraws;

std::mt19937 engine;
// The seed goes in just before the first draw, so that a history can be
// replayed from its start by clearing this flag.
bool seeded = false;
double made[kCapacity];
int next = 0;  // the next draw to hand out
int end = 0;   // one past the last draw made

// Keeps the draws not yet handed out and makes new ones behind them until the
// block is full.
[[gnu::noinline]] void make_draws() {
    if (!seeded) {
        engine.seed(0);
        seeded = true;
    }
    const int left = end - next;
    std::memmove(made, made + next, static_cast<std::size_t>(left) * sizeof made[0]);
    next = 0;
    end = kCapacity;
    // A local copy of the generator lets its index live in a register.
    std::mt19937 local = engine;
    for (int k = left; k < kCapacity; ++k) {
        // Exact: a 32-bit integer times a power of two fits a double.
        made[k] = static_cast<double>(static_cast<std::uint32_t>(local())) * 0x1p-32;
    }
    engine = local;
}

}  // namespace

double uniform_random() {
    if (next == end) [[unlikely]] {
        make_draws();
    }
    return made[next++];
}

const double* upcoming_draws(int count) {
    if (end - next < count) [[unlikely]] {
        make_draws();
    }
    return made + next;
}

void consume_draws(int count) {
    next += count;
}

void reset_random() {
    seeded = false;
    next = 0;
    end = 0;
}

}  // namespace sim
