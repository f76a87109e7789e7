// SPDX-License-Identifier: MIT
#include "sim/random.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sim {

namespace {

// The 32-bit Mersenne Twister MT19937, made a whole state at a time where a
// run needs many outputs: the twist renews all 624 state words in three
// plain loops and the tempering turns them into 624 outputs in a fourth,
// each loop free of carried dependences closer than a vector's width, so
// that the compiler can do it several words per instruction. A run that
// needs only a few outputs renews only the words it needs, in order. The
// stream is the generator's usual one.
constexpr int kStateWords = Generator::kStateWords;
constexpr int kShift = 397;
constexpr std::uint32_t kUpperBit = 0x80000000u;
constexpr std::uint32_t kLowerBits = 0x7FFFFFFFu;
constexpr std::uint32_t kTwistMatrix = 0x9908B0DFu;
constexpr int kCapacity = Generator::kCapacity;

// A partial renewal makes outputs in steps of this many words.
constexpr int kPartStep = 16;

Generator live;

void seed_state(std::uint32_t* state, std::uint32_t seed) {
    state[0] = seed;
    for (int i = 1; i < kStateWords; ++i) {
        const std::uint32_t previous = state[i - 1];
        state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
}

// The new word from the top bit of one word, the low bits of the word after
// it, and the word kShift places further on.
inline std::uint32_t twisted(std::uint32_t word, std::uint32_t following, std::uint32_t far) {
    const std::uint32_t joined = (word & kUpperBit) | (following & kLowerBits);
    // The matrix is added when the low bit is set, without a branch.
    return far ^ (joined >> 1) ^ ((0u - (joined & 1u)) & kTwistMatrix);
}

inline std::uint32_t tempered(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// Loops whose length is a multiple of this are vectorised even by a compiler
// that will not add a scalar remainder of its own; the remainders are written
// out instead.
constexpr int kLanes = 8;

constexpr int whole_lanes(int words) {
    return words / kLanes * kLanes;
}

// Words before 624 - 397 take their far word from the old state, the later
// ones from words renewed 227 places earlier in this same pass, far enough
// back for any vector width. The last one wraps round to the renewed first
// word.
constexpr int kFromOld = kStateWords - kShift;

inline void twist(std::uint32_t* state) {
    for (int i = 0; i < whole_lanes(kFromOld); ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i + kShift]);
    }
    for (int i = whole_lanes(kFromOld); i < kFromOld; ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i + kShift]);
    }
    constexpr int kFromNew = kStateWords - 1 - kFromOld;
    for (int i = kFromOld; i < kFromOld + whole_lanes(kFromNew); ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i - kFromOld]);
    }
    for (int i = kFromOld + whole_lanes(kFromNew); i < kStateWords - 1; ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i - kFromOld]);
    }
    state[kStateWords - 1] = twisted(state[kStateWords - 1], state[0], state[kShift - 1]);
}

inline void temper(const std::uint32_t* state, std::uint32_t* out) {
    for (int i = 0; i < kStateWords; ++i) {
        out[i] = tempered(state[i]);
    }
}

// A whole state's outputs, from the portable loops: the reference, and the
// build used wherever no other is chosen.
void renew_portable(std::uint32_t* state, std::uint32_t* out) {
    twist(state);
    temper(state, out);
}

// The same loops built a second time for x86-64 processors with 256-bit
// integer vectors, which take half the instructions over them; chosen when
// the processor in hand has them. Elsewhere there is only the portable build.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2"), gnu::flatten]] void renew_wide(std::uint32_t* state, std::uint32_t* out) {
    twist(state);
    temper(state, out);
}

bool has_wide_vectors() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
void renew_wide(std::uint32_t* state, std::uint32_t* out) {
    renew_portable(state, out);
}

bool has_wide_vectors() {
    return false;
}
#endif

std::atomic<bool> portable_only{false};

void renew(std::uint32_t* state, std::uint32_t* out) {
    static const bool wide = has_wide_vectors();
    if (wide && !portable_only.load(std::memory_order_relaxed)) {
        renew_wide(state, out);
    } else {
        renew_portable(state, out);
    }
}

// Words [from, to) of a pass, renewed and tempered in order: each word's
// inputs are the same ones the whole-state loops give it.
void renew_part(std::uint32_t* state, int from, int to, std::uint32_t* out) {
    int i = from;
    for (; i < std::min(to, kFromOld); ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i + kShift]);
    }
    for (; i < std::min(to, kStateWords - 1); ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i - kFromOld]);
    }
    if (i < to) {
        state[i] = twisted(state[i], state[0], state[kShift - 1]);
    }
    for (int k = from; k < to; ++k) {
        out[k - from] = tempered(state[k]);
    }
}

[[gnu::noinline]] void make_outputs(Generator& g, int count) {
    if (!g.seeded) {
        seed_state(g.state, g.seed_value);
        g.seeded = true;
        g.renewed = kStateWords;
    }
    const int left = g.end - g.next;
    std::memmove(g.made, g.made + g.next, static_cast<std::size_t>(left) * sizeof g.made[0]);
    g.next = 0;
    g.end = left;
    // Twice as many as the last refill aimed at, or what is asked for: a
    // short run makes little more than it takes, a long one soon fills the
    // whole block each time.
    const int want = std::min(kCapacity, std::max(count, 2 * g.last_fill));
    g.last_fill = want;
    while (g.end < want) {
        if (g.renewed == kStateWords) {
            if (want - g.end >= kStateWords) {
                renew(g.state, g.made + g.end);
                g.end += kStateWords;
                continue;
            }
            g.renewed = 0;
        }
        const int rounded = (want - g.end + kPartStep - 1) / kPartStep * kPartStep;
        const int words = std::min({kStateWords - g.renewed, rounded, kCapacity - g.end});
        renew_part(g.state, g.renewed, g.renewed + words, g.made + g.end);
        g.renewed += words;
        g.end += words;
    }
}

}  // namespace

Generator& program_generator() {
    return live;
}

double uniform_random(Generator& g) {
    if (g.next == g.end) [[unlikely]] {
        make_outputs(g, 1);
    }
    // Exact: a 32-bit integer times a power of two fits a double.
    return static_cast<double>(g.made[g.next++]) * 0x1p-32;
}

double uniform_random() {
    return uniform_random(live);
}

const std::uint32_t* upcoming_outputs(Generator& g, int count) {
    if (g.end - g.next < count) [[unlikely]] {
        make_outputs(g, count);
    }
    return g.made + g.next;
}

const std::uint32_t* upcoming_outputs(int count) {
    return upcoming_outputs(live, count);
}

void consume_draws(Generator& g, int count) {
    g.next += count;
}

void consume_draws(int count) {
    consume_draws(live, count);
}

void use_portable_blocks(bool portable) {
    portable_only.store(portable, std::memory_order_relaxed);
}

void reset_random(Generator& g, std::uint32_t seed) {
    g.seed_value = seed;
    g.seeded = false;
    g.next = 0;
    g.end = 0;
    g.renewed = kStateWords;
    g.last_fill = 0;
}

void reset_random(std::uint32_t seed) {
    reset_random(live, seed);
}

}  // namespace sim
