// SPDX-License-Identifier: MIT
#include "sim/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/global_scopes.h"

namespace {

// A plain transcription of the 32-bit Mersenne Twister, written from its
// published recurrence, to check the generator's stream independently.
class ReferenceTwister {
  public:
    explicit ReferenceTwister(std::uint32_t seed) {
        state_[0] = seed;
        for (std::uint32_t i = 1; i < kN; ++i) {
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
        }
        index_ = kN;
    }

    std::uint32_t next() {
        if (index_ >= kN) {
            twist();
        }
        std::uint32_t y = state_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

  private:
    static constexpr std::uint32_t kN = 624;
    static constexpr std::uint32_t kM = 397;

    void twist() {
        for (std::uint32_t i = 0; i < kN; ++i) {
            const std::uint32_t y =
                (state_[i] & 0x80000000u) | (state_[(i + 1) % kN] & 0x7FFFFFFFu);
            std::uint32_t v = state_[(i + kM) % kN] ^ (y >> 1);
            if (y & 1u) {
                v ^= 0x9908B0DFu;
            }
            state_[i] = v;
        }
        index_ = 0;
    }

    std::array<std::uint32_t, kN> state_{};
    std::uint32_t index_ = 0;
};

TEST(ReferenceTwister, MatchesThePublishedTenThousandthOutputOfSeed5489) {
    ReferenceTwister reference(5489);
    std::uint32_t u = 0;
    for (int i = 0; i < 10000; ++i) {
        u = reference.next();
    }
    EXPECT_EQ(u, 4123659995u);
}

TEST(UniformRandom, FollowsTheTwisterSeededWithZero) {
    const testing_support::FreshRandomStream random;
    ReferenceTwister reference(0);
    // Several twists' worth, so that the regeneration of the state is covered.
    for (int i = 0; i < 3000; ++i) {
        const double expected = static_cast<double>(reference.next()) / 4294967296.0;
        ASSERT_EQ(sim::uniform_random(), expected) << "draw " << i;
    }
}

TEST(UniformRandom, FirstDrawsOfSeedZero) {
    // The first outputs of seed 0 are 2357136044 and 2546248239; seed 5489
    // would start with 3499211612.
    const testing_support::FreshRandomStream random;
    EXPECT_EQ(sim::uniform_random(), 2357136044.0 / 4294967296.0);
    EXPECT_EQ(sim::uniform_random(), 2546248239.0 / 4294967296.0);
}

// A seed takes effect at the next draw, whatever was drawn before, and the
// plain reset goes back to seed 0.
TEST(UniformRandom, AResetWithASeedRestartsTheTwisterFromThatSeed) {
    sim::reset_random();
    for (int i = 0; i < 700; ++i) {
        sim::uniform_random();
    }
    for (const std::uint32_t seed : {1u, 12345u, 4294967295u}) {
        sim::reset_random(seed);
        ReferenceTwister reference(seed);
        for (int i = 0; i < 1300; ++i) {
            const double expected = static_cast<double>(reference.next()) / 4294967296.0;
            ASSERT_EQ(sim::uniform_random(), expected) << "seed " << seed << ", draw " << i;
        }
    }
    sim::reset_random();
    EXPECT_EQ(sim::uniform_random(), 2357136044.0 / 4294967296.0);
}

TEST(UpcomingOutputs, ALookTakesNothingAndConsumingFollowsTheStream) {
    const testing_support::FreshRandomStream random;
    ReferenceTwister reference(0);
    // Looks of every size, mixed with single draws, across many refills.
    int drawn = 0;
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + (round * 379) % sim::kMaxUpcomingDraws;
        const std::uint32_t* const look = sim::upcoming_outputs(count);
        const std::vector<std::uint32_t> seen(look, look + count);
        const std::uint32_t* const again = sim::upcoming_outputs(count);
        ASSERT_EQ(std::vector<std::uint32_t>(again, again + count), seen);
        const int taken = std::max(0, count - round % 3);
        for (int k = 0; k < taken; ++k) {
            ASSERT_EQ(seen[static_cast<std::size_t>(k)], reference.next()) << "draw " << drawn + k;
        }
        sim::consume_draws(taken);
        drawn += taken;
        ASSERT_EQ(sim::uniform_random(), reference.next() / 4294967296.0) << "draw " << drawn;
        ++drawn;
    }
}

// Where the processor has wider vectors the outputs come from a second build
// of the same loops; each build is held to the stream on its own.
enum class Blocks { kChosenByTheProcessor, kPortable };

void PrintTo(Blocks blocks, std::ostream* os) {
    *os << (blocks == Blocks::kPortable ? "portable" : "chosen by the processor");
}

class EachBuild : public ::testing::TestWithParam<Blocks> {
  protected:
    void SetUp() override { sim::use_portable_blocks(GetParam() == Blocks::kPortable); }
    void TearDown() override { sim::use_portable_blocks(false); }
};

// Ten million outputs, taken in looks of every size mixed with single draws,
// against the standard library's generator: a slip in a rarely reached word
// of the twist, or at the seam between refills, shows up somewhere in there.
TEST_P(EachBuild, TenMillionOutputsFollowTheStandardGenerator) {
    sim::reset_random();
    std::mt19937 standard(0);
    long drawn = 0;
    int round = 0;
    while (drawn < 10'000'000) {
        const int count = 1 + (round * 613) % sim::kMaxUpcomingDraws;
        const std::uint32_t* const look = sim::upcoming_outputs(count);
        for (int k = 0; k < count; ++k) {
            ASSERT_EQ(look[k], standard()) << "output " << drawn + k;
        }
        sim::consume_draws(count);
        drawn += count;
        ASSERT_EQ(sim::uniform_random(), standard() / 4294967296.0) << "output " << drawn;
        ++drawn;
        ++round;
    }
}

// A reset with a seed replays the standard generator seeded alike, across
// several twists.
TEST_P(EachBuild, EachSeedFollowsTheStandardGeneratorWithThatSeed) {
    for (const std::uint32_t seed : {0u, 1u, 5489u, 0x80000000u, 0xFFFFFFFFu}) {
        sim::reset_random(seed);
        std::mt19937 standard(seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(sim::uniform_random(), standard() / 4294967296.0)
                << "seed " << seed << ", draw " << i;
        }
    }
}

// Two streams of their own, drawn in turn: after each reset a stream makes
// only the outputs asked for, so short runs with looks of many sizes start
// and stop their partial renewals at every kind of place in the state, and
// neither stream may disturb the other.
TEST_P(EachBuild, StreamsOfTheirOwnFollowTheStandardGeneratorAfterEachReset) {
    const auto first = std::make_unique<sim::Generator>();
    const auto second = std::make_unique<sim::Generator>();
    sim::Generator* const generators[] = {first.get(), second.get()};
    std::mt19937 standard[2];
    int round = 0;
    for (std::uint32_t run = 0; run < 300; ++run) {
        for (int g = 0; g < 2; ++g) {
            const std::uint32_t seed = run * 2 + static_cast<std::uint32_t>(g);
            sim::reset_random(*generators[g], seed);
            standard[g].seed(seed);
        }
        // From a few outputs to a few states' worth.
        const int outputs = 1 + static_cast<int>(run * 97 % 3000);
        for (int drawn = 0; drawn < outputs; ++round) {
            for (int g = 0; g < 2; ++g) {
                sim::Generator& generator = *generators[g];
                const int count = 1 + (round * 131 + g * 57) % 300;
                const std::uint32_t* const look = sim::upcoming_outputs(generator, count);
                for (int k = 0; k < count; ++k) {
                    ASSERT_EQ(look[k], standard[g]()) << "run " << run << ", output " << drawn + k;
                }
                sim::consume_draws(generator, count);
                ASSERT_EQ(sim::uniform_random(generator), standard[g]() / 4294967296.0)
                    << "run " << run << ", output " << drawn + count;
            }
            drawn += 1 + (round * 131) % 300 + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, EachBuild,
                         ::testing::Values(Blocks::kChosenByTheProcessor, Blocks::kPortable));

TEST(UniformRandom, AResetWithoutASeedGoesBackToSeedZero) {
    sim::reset_random(12345);
    for (int i = 0; i < 700; ++i) {
        sim::uniform_random();
    }
    sim::reset_random();
    EXPECT_EQ(sim::uniform_random(), 2357136044.0 / 4294967296.0);
}

class OutputBound : public ::testing::TestWithParam<double> {};

// Outputs on both sides of the bound, and at the ends of their range, decide
// exactly as the draw they stand for.
TEST_P(OutputBound, DecidesAsTheDrawWould) {
    const double p = GetParam();
    const std::uint64_t bound = sim::output_bound(p);
    ASSERT_LE(bound, std::uint64_t{1} << 32);
    std::vector<std::uint64_t> outputs = {0, 1, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (std::uint64_t near = bound > 2 ? bound - 2 : 0; near <= bound + 2; ++near) {
        if (near <= 0xFFFFFFFFu) {
            outputs.push_back(near);
        }
    }
    for (const std::uint64_t u : outputs) {
        const double draw = static_cast<double>(u) / 4294967296.0;
        EXPECT_EQ(u < bound, draw < p) << "output " << u;
    }
}

INSTANTIATE_TEST_SUITE_P(Probabilities, OutputBound,
                         ::testing::Values(0.5, 0.8, 0.2, 0.05, 1.0 / 3, 0.999999999, 1.0, 1.5,
                                           1e300, 0.0, -0.0, -0.25, 0x1p-32, 0x1p-33, 3 * 0x1p-33,
                                           1 - 0x1p-53, 1 - 0x1p-32, 4.9e-324,
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

TEST(UniformRandom, ResetReplaysTheStreamFromItsStart) {
    const testing_support::FreshRandomStream random;
    std::array<double, 700> first{};
    for (double& r : first) {
        r = sim::uniform_random();
    }
    sim::reset_random();
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(sim::uniform_random(), first[i]) << "draw " << i;
    }
}

}  // namespace
