#include "sim/random.h"

#include <cstdint>
#include <random>

namespace sim {

namespace {

std::mt19937 engine;
// The seed goes in just before the first draw, so that a history can be
// replayed from its start by clearing this flag.
bool seeded = false;

}  // namespace

double uniform_random() {
    if (!seeded) [[unlikely]] {
        engine.seed(0);
        seeded = true;
    }
    const std::uint32_t u = static_cast<std::uint32_t>(engine());
    // Exact: a 32-bit integer times a power of two fits a double.
    return static_cast<double>(u) * 0x1p-32;
}

void reset_random() {
    seeded = false;
}

}  // namespace sim
