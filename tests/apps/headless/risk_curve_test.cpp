// SPDX-License-Identifier: MIT
#include "apps/headless/risk_curve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using apps::RiskObservation;

RiskObservation fell(std::int32_t at) {
    return {at, at, false};
}
RiskObservation censored(std::int32_t at) {
    return {std::nullopt, at, true};
}
RiskObservation lasted(std::int32_t to) {
    return {std::nullopt, to, false};
}

struct RowCase {
    std::int32_t generation;
    std::int64_t at_risk, reached, censored;
    double share, low, high;
};

// Five runs over 10 generations, worked by hand: one falls at 2, one is
// censored at 3, two fall at 5, one lasts. Kaplan-Meier: S(2) = 4/5,
// S(5) = 4/5 x 1/3 = 4/15. Greenwood: 1/(5 x 4) to 5, then + 2/(3 x 1); the
// effective size S(1 - S)/var is 5 at generation 2 and 3.8372 at 5, and the
// bounds are the Wilson bounds of those sizes. At generation 0 nothing has
// fallen and all five are known: Wilson's 0 of 5.
const std::vector<RiskObservation> kFive = {fell(2), censored(3), fell(5), fell(5), lasted(10)};

class FiveRuns : public testing::TestWithParam<RowCase> {};

TEST_P(FiveRuns, RowAsWorkedByHand) {
    const RowCase& c = GetParam();
    const apps::RiskCurve curve = apps::risk_curve(kFive, 10);
    ASSERT_EQ(curve.rows.size(), 11u);
    const apps::RiskRow row = curve.rows.at(static_cast<std::size_t>(c.generation));
    EXPECT_EQ(row.generation, c.generation);
    EXPECT_EQ(row.at_risk, c.at_risk);
    EXPECT_EQ(row.reached, c.reached);
    EXPECT_EQ(row.censored, c.censored);
    EXPECT_NEAR(row.share, c.share, 1e-12);
    EXPECT_NEAR(row.interval.low, c.low, 1e-9);
    EXPECT_NEAR(row.interval.high, c.high, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, FiveRuns,
                         testing::Values(RowCase{0, 5, 0, 0, 0, 0, 0.434482465},
                                         RowCase{2, 5, 1, 0, 0.2, 0.036224109, 0.62446537},
                                         RowCase{3, 4, 0, 1, 0.2, 0.036224109, 0.62446537},
                                         RowCase{4, 3, 0, 0, 0.2, 0.036224109, 0.62446537},
                                         RowCase{5, 3, 2, 0, 11.0 / 15, 0.282748735, 0.950455468},
                                         RowCase{10, 1, 0, 0, 11.0 / 15, 0.282748735,
                                                 0.950455468}));

TEST(RiskTimes, FromTheFiveRuns) {
    const apps::RiskTimes times = apps::risk_times(apps::risk_curve(kFive, 10));
    // sum of S(t) for t = 0..9: 1 + 1 + 3 x 4/5 + 5 x 4/15.
    EXPECT_NEAR(times.restricted_mean, 2 + 2.4 + 20.0 / 15, 1e-12);
    EXPECT_EQ(times.restricted_to, 10);
    EXPECT_EQ(times.lower_quartile, 5);
    EXPECT_EQ(times.median, 5);
    EXPECT_EQ(times.upper_quartile, std::nullopt);
    EXPECT_EQ(times.never, 2);
    EXPECT_EQ(times.never_censored, 1);
}

// Without censoring the estimate is the plain share, its interval the
// plain Wilson interval, and the quartiles the order statistics.
TEST(RiskCurve, WithoutCensoringIsTheBinomialShare) {
    std::vector<RiskObservation> runs;
    for (int r = 0; r < 10; ++r) {
        runs.push_back(r < 5 ? fell(r + 1) : lasted(20));
    }
    const apps::RiskCurve curve = apps::risk_curve(runs, 20);
    for (std::int32_t t = 0; t <= 20; ++t) {
        const std::int64_t fallen = std::min(t, 5);
        const apps::Interval wilson = apps::wilson_interval(fallen, 10);
        const apps::RiskRow& row = curve.rows.at(static_cast<std::size_t>(t));
        EXPECT_NEAR(row.share, fallen / 10.0, 1e-15) << t;
        EXPECT_NEAR(row.interval.low, wilson.low, 1e-12) << t;
        EXPECT_NEAR(row.interval.high, wilson.high, 1e-12) << t;
    }
    const apps::RiskTimes times = apps::risk_times(curve);
    EXPECT_EQ(times.lower_quartile, 3);
    EXPECT_EQ(times.median, 5);  // the share is exactly 1/2 there
    EXPECT_EQ(times.upper_quartile, std::nullopt);
    // Five fell at 1..5 and five count 20 each.
    EXPECT_NEAR(times.restricted_mean, (1 + 2 + 3 + 4 + 5 + 5 * 20) / 10.0, 1e-12);
}

// 0 of 10,000 fell: the upper bound is z^2 / (n + z^2) = 0.000384, not 0.
TEST(RiskCurve, NoneFallenStillHasAnUpperBound) {
    const std::vector<RiskObservation> runs(10000, lasted(3));
    const apps::RiskCurve curve = apps::risk_curve(runs, 3);
    EXPECT_EQ(curve.rows.back().share, 0);
    EXPECT_NEAR(curve.rows.back().interval.high, 0.000383998, 1e-9);
}

// Every run still known has fallen: the share is 1, and the lower bound is
// Wilson's for the two known, not a point.
TEST(RiskCurve, AllKnownFallenAfterACensoring) {
    const apps::RiskCurve curve = apps::risk_curve({censored(1), fell(2), fell(2)}, 5);
    ASSERT_EQ(curve.rows.size(), 3u);  // nothing is watched after generation 2
    EXPECT_EQ(curve.rows[2].share, 1);
    EXPECT_NEAR(curve.rows[2].interval.low, 0.342380228, 1e-9);
    EXPECT_EQ(curve.rows[2].interval.high, 1);
    const apps::RiskRow later = apps::risk_row_at(curve, 5);
    EXPECT_EQ(later.generation, 5);
    EXPECT_EQ(later.at_risk, 0);
    EXPECT_EQ(later.share, 1);
    // Nobody is left to fall after generation 2: the mean is restricted to 5.
    EXPECT_EQ(apps::risk_times(curve).restricted_to, 5);
    EXPECT_EQ(apps::risk_times(curve).restricted_mean, 1 + 1);
}

// The last runs were censored before the end: what comes after is unknown,
// and the mean is restricted to the last generation watched.
TEST(RiskTimes, RestrictedToTheLastGenerationWatched) {
    const apps::RiskTimes times = apps::risk_times(apps::risk_curve({fell(1), censored(4)}, 10));
    EXPECT_EQ(times.restricted_to, 4);
    // S = 1 at 0, 1/2 at 1, 2 and 3.
    EXPECT_DOUBLE_EQ(times.restricted_mean, 1 + 3 * 0.5);
    EXPECT_EQ(times.median, 1);
    EXPECT_EQ(times.upper_quartile, std::nullopt);
}

struct WatchCase {
    apps::RiskCriterion criterion;
    double sample_factor;
    std::vector<std::vector<std::int32_t>> tables;  // per generation, groups 1..3
    bool too_large;
    RiskObservation expected;
};

class Watch : public testing::TestWithParam<WatchCase> {};

TEST_P(Watch, NotesTheFirstGenerationAtOrBelowTheThreshold) {
    const WatchCase& c = GetParam();
    apps::RiskWatch watch(c.criterion);
    for (std::size_t t = 0; t < c.tables.size(); ++t) {
        watch.see(static_cast<std::int32_t>(t), c.sample_factor, c.tables[t].data(), 3);
    }
    const RiskObservation got = watch.finish(c.too_large);
    EXPECT_EQ(got.reached, c.expected.reached);
    EXPECT_EQ(got.last, c.expected.last);
    EXPECT_EQ(got.censored, c.expected.censored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Watch,
    testing::Values(
        // Extinction: all groups at 0 in the last table.
        WatchCase{{0, 1, 0}, 1, {{5, 0, 0}, {2, 3, 0}, {0, 0, 0}}, false, {2, 2, false}},
        // The threshold is reached when the count equals it.
        WatchCase{{5, 1, 0}, 1, {{9, 0, 0}, {3, 2, 1}, {2, 2, 1}}, false, {2, 2, false}},
        // Only groups 2..3 count: group 1 alone is 0 at generation 0.
        WatchCase{{0, 2, 3}, 1, {{0, 4, 0}, {1, 0, 2}, {7, 0, 0}}, false, {2, 2, false}},
        // A thinned table: 3 individuals stand for 3 / 0.2^2 = 75.
        WatchCase{{75, 1, 0}, 0.2 * 0.2, {{4, 0, 0}, {3, 0, 0}}, false, {1, 1, false}},
        WatchCase{{74, 1, 0}, 0.2 * 0.2, {{4, 0, 0}, {3, 0, 0}}, true, {std::nullopt, 1, true}},
        // Fallen before it grew too large: not censored.
        WatchCase{{2, 1, 0}, 1, {{4, 0, 0}, {1, 1, 0}, {9, 9, 9}}, true, {1, 2, false}}));

}  // namespace
