// SPDX-License-Identifier: MIT
#include "apps/headless/batch_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/headless/replicate_statistics.h"

namespace {

using apps::Ending;
using apps::ReplicateOutcome;

// Checks the statistics behind a batch summary and the wording built on them. Intervals and
// quantiles are tested first as plain numbers; the same figures then come back inside the summary
// texts, rounded for the reader. Those texts are compared character for character, line breaks
// included, except where only a phrase is searched for, so a change of wording or wrapping has to
// be made here too.
struct IntervalCase {
    std::int64_t hits;
    std::int64_t trials;
    double low;
    double high;
};

class Wilson : public testing::TestWithParam<IntervalCase> {};

// Worked from (p + z^2/2n +- z sqrt(p(1-p)/n + z^2/4n^2)) / (1 + z^2/n).
TEST_P(Wilson, IntervalAsWorkedByHand) {
    const IntervalCase& c = GetParam();
    const apps::Interval got = apps::wilson_interval(c.hits, c.trials);
    // Half a unit in the fourth decimal, which the five-place expected values can support.
    EXPECT_NEAR(got.low, c.low, 5e-5);
    EXPECT_NEAR(got.high, c.high, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wilson,
                         testing::Values(
                             // None and all: the bound at 0 or 1 is exact, the other z^2/(n+z^2).
                             IntervalCase{0, 10, 0.0, 0.27753}, IntervalCase{10, 10, 0.72247, 1.0},
                             IntervalCase{3, 6, 0.18761, 0.81239},
                             IntervalCase{41, 100, 0.31867, 0.50799}));

TEST(Wilson, BoundsAtNoneAndAllAreExact) {
    // Compared without a tolerance: at no hits the centre and the half-width cancel on paper, but
    // rounding could leave a tiny remainder on either side of 0, and likewise around 1 when all
    // are hits.
    EXPECT_EQ(apps::wilson_interval(0, 1000).low, 0.0);
    EXPECT_EQ(apps::wilson_interval(1000, 1000).high, 1.0);
}

TEST(Quantile, InterpolatesBetweenOrderStatistics) {
    const std::vector<double> four = {1, 2, 3, 4};
    // The quantile q sits at position q(n - 1) counted from 0: 0.25 * 3 = 0.75, three quarters of
    // the way from 1 to 2. At q = 1 the position is the last element, with no next one to
    // interpolate towards, and a single value is its own quantile.
    EXPECT_DOUBLE_EQ(apps::quantile(four, 0.25), 1.75);
    EXPECT_DOUBLE_EQ(apps::quantile(four, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(apps::quantile(four, 0.75), 3.25);
    EXPECT_DOUBLE_EQ(apps::quantile(four, 1), 4);
    EXPECT_DOUBLE_EQ(apps::quantile({7}, 0.25), 7);
}

struct LineCase {
    ReplicateOutcome outcome;
    std::string line;
};

class ReplicateLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReplicateLine, SaysHowAndWhenItEnded) {
    // Replicate and seed stay at 2 and 9, so the expected lines differ only through the outcome.
    EXPECT_EQ(apps::replicate_line(2, 9, GetParam().outcome), GetParam().line);
}

// An outcome lists its ending, generation, individuals and sample factor. 40000 individuals at a
// factor of 0.2 stand for 40000 / 0.2 = 200000; at a factor of 1 that phrase is left out.
// Unbroken, the last line would run to 81 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplicateLine,
    testing::Values(LineCase{{Ending::kExtinction, 37, 0, 1},
                             "replicate 2 (seed 9): died out in generation 37\n"},
                    LineCase{{Ending::kTooLarge, 34, 40000, 0.2 * 0.2},
                             "replicate 2 (seed 9): too large for the sample in generation 34\n"},
                    LineCase{{Ending::kLastGeneration, 1000, 231, 1},
                             "replicate 2 (seed 9): 231 individuals after 1000 generations\n"},
                    // One of each is said so.
                    LineCase{{Ending::kLastGeneration, 1, 1, 1},
                             "replicate 2 (seed 9): 1 individual after 1 generation\n"},
                    // Too long for a line: it goes on indented, where a phrase ends.
                    LineCase{{Ending::kLastGeneration, 500, 40000, 0.2},
                             "replicate 2 (seed 9): 40000 individuals standing for 200000\n"
                             "  after 500 generations\n"}));

// A run too large for the sample at the last generation is known to have
// lasted: it is a survivor, and nobody is censored.
TEST(Summary, ExtinctionShareTimesAndSurvivorQuartiles) {
    // The extinctions are out of order on purpose of the median: sorted they are 3, 5 and 10, so
    // it is 5, while the middle one as listed is 10.
    const std::vector<ReplicateOutcome> outcomes = {
        {Ending::kExtinction, 3, 0, 1},        {Ending::kLastGeneration, 20, 100, 1},
        {Ending::kExtinction, 10, 0, 1},       {Ending::kLastGeneration, 20, 200, 1},
        {Ending::kTooLarge, 20, 1000, 0.0001}, {Ending::kExtinction, 5, 0, 1},
    };
    // The survivors count by notional size: 100, 200 and 1000 / 0.0001 = 10000000. The upper
    // quartile lies halfway between the last two, at 5000100.
    EXPECT_EQ(apps::summary_text(outcomes, 20),
              "died out by generation 20: 3 of 6, 50.0 %\n"
              "  (95 % Wilson interval 18.8 % to 81.2 %)\n"
              "generation of extinction: mean 6, median 5\n"
              "final notional population of the survivors: quartiles 150, 200, 5000100\n"
              "  (3 survivors, 1 of them too large for the sample)\n");
}

// Censored at 5, before one of the extinctions: Kaplan-Meier gives
// 1 - (3/4)(1/2) = 62.5 %, not the 2 of 4 a count of survivors would; with
// Greenwood's variance the effective size is 2.857 and the Wilson bounds of
// that size 18.0 % and 92.7 %.
TEST(Summary, RunsTooLargeEarlierAreCensored) {
    const std::vector<ReplicateOutcome> outcomes = {
        {Ending::kExtinction, 3, 0, 1},
        {Ending::kTooLarge, 5, 30000, 1e-10},
        {Ending::kExtinction, 10, 0, 1},
        {Ending::kLastGeneration, 20, 100, 1},
    };
    // Greenwood's variance is 0.375^2 * (1/(4*3) + 1/(2*1)) = 0.0820, and 0.625 * 0.375 / 0.0820
    // gives the effective size 2.857. The censored run is neither an extinction nor a survivor, so
    // the quartiles all fall on the one remaining population, 100.
    EXPECT_EQ(apps::summary_text(outcomes, 20),
              "died out by generation 20: 2 of 4, 1 censored before then; Kaplan-Meier 62.5 %\n"
              "  (95 % interval 18.0 % to 92.7 %, Wilson on the Greenwood effective size)\n"
              "censored: 1 run grew too large for the sample, in generation 5\n"
              "generation of extinction: mean 6.5, median 6.5\n"
              "final notional population of the survivors: quartiles 100, 100, 100\n"
              "  (1 survivor; the censored left out)\n");
}

struct CensoringCase {
    std::vector<double> generations;
    std::string text;
};

class Censoring : public testing::TestWithParam<CensoringCase> {};

TEST_P(Censoring, SaysWhen) {
    EXPECT_EQ(apps::censoring_text(GetParam().generations), GetParam().text);
}

// The generations may come unsorted: 40, 12, 15 are listed in ascending order. Six of them shrink
// to a range and a median, here (3 + 4) / 2 = 3.5. No censoring gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Censoring,
    testing::Values(
        CensoringCase{{}, ""},
        CensoringCase{{40, 12, 15},
                      "3 runs grew too large for the sample, in generations 12, 15 and 40"},
        CensoringCase{{34, 34}, "2 runs grew too large for the sample, all in generation 34"},
        CensoringCase{{9, 1, 2, 3, 4, 8},
                      "6 runs grew too large for the sample, in generations 1 to 9, median 3.5"}));

TEST(Summary, NoneDiedOutOrNoneSurvived) {
    const std::vector<ReplicateOutcome> living = {{Ending::kLastGeneration, 9, 10, 1},
                                                  {Ending::kLastGeneration, 9, 11, 1}};
    // With no extinction there is no mean or median to take, so words stand in their place.
    EXPECT_NE(apps::summary_text(living, 9).find("generation of extinction: none died out\n"),
              std::string::npos);
    const std::vector<ReplicateOutcome> dead = {{Ending::kExtinction, 4, 0, 1},
                                                {Ending::kExtinction, 7, 0, 1}};
    const std::string text = apps::summary_text(dead, 9);
    // With nobody censored the share is the plain count, without the Kaplan-Meier wording.
    EXPECT_NE(text.find("2 of 2, 100.0 %"), std::string::npos) << text;
    EXPECT_NE(text.find("mean 5.5, median 5.5"), std::string::npos) << text;
    EXPECT_NE(text.find("survivors: none survived\n"), std::string::npos) << text;
    // One replicate has no summary beyond its own line.
    EXPECT_EQ(apps::summary_text({dead[0]}, 9), "");
}

}  // namespace
