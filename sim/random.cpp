#include "sim/random.h"

#include <cstring>

namespace sim {

namespace {

// The 32-bit Mersenne Twister MT19937, made a whole state at a time: the
// twist renews all 624 state words in three plain loops and the tempering
// turns them into 624 outputs in a fourth, each loop free of carried
// dependences closer than a vector's width, so that the compiler can do it
// several words per instruction. The stream is the generator's usual one.
constexpr int kStateWords = 624;
constexpr int kShift = 397;
constexpr std::uint32_t kUpperBit = 0x80000000u;
constexpr std::uint32_t kLowerBits = 0x7FFFFFFFu;
constexpr std::uint32_t kTwistMatrix = 0x9908B0DFu;

// Outputs are handed out in order from a block, so that a loop can look at
// the coming ones without a call per draw. A refill keeps what is left (less
// than a look can ask for) and appends whole states behind it.
constexpr int kStatesPerRefill = 4;
constexpr int kCapacity = kMaxUpcomingDraws + kStatesPerRefill * kStateWords;

alignas(64) std::uint32_t state[kStateWords];
alignas(64) std::uint32_t made[kCapacity];
int next = 0;  // the next output to hand out
int end = 0;   // one past the last output made
// The seed goes in just before the first draw, so that a history can be
// replayed from its start by clearing this flag.
bool seeded = false;
std::uint32_t seed_value = 0;

void seed_state(std::uint32_t seed) {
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

// Loops whose length is a multiple of this are vectorised even by a compiler
// that will not add a scalar remainder of its own; the remainders are written
// out instead.
constexpr int kLanes = 8;

constexpr int whole_lanes(int words) {
    return words / kLanes * kLanes;
}

inline void twist() {
    // Words before 624 - 397 take their far word from the old state ...
    constexpr int kFromOld = kStateWords - kShift;
    for (int i = 0; i < whole_lanes(kFromOld); ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i + kShift]);
    }
    for (int i = whole_lanes(kFromOld); i < kFromOld; ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i + kShift]);
    }
    // ... the later ones from words renewed 227 places earlier in this same
    // pass, far enough back for any vector width. The last one wraps round
    // to the renewed first word.
    constexpr int kFromNew = kStateWords - 1 - kFromOld;
    for (int i = kFromOld; i < kFromOld + whole_lanes(kFromNew); ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i - kFromOld]);
    }
    for (int i = kFromOld + whole_lanes(kFromNew); i < kStateWords - 1; ++i) {
        state[i] = twisted(state[i], state[i + 1], state[i - kFromOld]);
    }
    state[kStateWords - 1] = twisted(state[kStateWords - 1], state[0], state[kShift - 1]);
}

inline void temper(std::uint32_t* out) {
    for (int i = 0; i < kStateWords; ++i) {
        std::uint32_t y = state[i];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        out[i] = y;
    }
}

// A whole state's outputs, from the portable loops: the reference, and the
// build used wherever no other is chosen.
void renew_portable(std::uint32_t* out) {
    twist();
    temper(out);
}

// The same loops built a second time for x86-64 processors with 256-bit
// integer vectors, which take half the instructions over them; chosen when
// the processor in hand has them. Elsewhere there is only the portable build.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2"), gnu::flatten]] void renew_wide(std::uint32_t* out) {
    twist();
    temper(out);
}

bool has_wide_vectors() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
void renew_wide(std::uint32_t* out) {
    renew_portable(out);
}

bool has_wide_vectors() {
    return false;
}
#endif

bool portable_only = false;

void renew(std::uint32_t* out) {
    static const bool wide = has_wide_vectors();
    if (wide && !portable_only) {
        renew_wide(out);
    } else {
        renew_portable(out);
    }
}

[[gnu::noinline]] void make_outputs() {
    if (!seeded) {
        seed_state(seed_value);
        seeded = true;
    }
    const int left = end - next;
    std::memmove(made, made + next, static_cast<std::size_t>(left) * sizeof made[0]);
    next = 0;
    end = left;
    while (end + kStateWords <= kCapacity) {
        renew(made + end);
        end += kStateWords;
    }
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

void use_portable_blocks(bool portable) {
    portable_only = portable;
}

void reset_random(std::uint32_t seed) {
    seed_value = seed;
    seeded = false;
    next = 0;
    end = 0;
}

}  // namespace sim
