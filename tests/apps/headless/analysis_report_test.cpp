// SPDX-License-Identifier: MIT
#include "apps/headless/analysis_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apps::RiskObservation;

// Checks which generations a risk table lists, then the text table and the tab-separated figures
// of an analysis in which one simulated run was censored. Both report tests start from one
// hand-filled set of results whose four runs are few enough to work out on paper, so the same
// 0.625 has to turn up in either format. They search for fragments, which leaves the rest of each
// report free to change.
struct GenerationsCase {
    std::int32_t generations;
    std::vector<std::int32_t> shown;
};

class RiskTableGenerations : public testing::TestWithParam<GenerationsCase> {};

TEST_P(RiskTableGenerations, FifthsRoundedUpWithoutRepeats) {
    EXPECT_EQ(apps::risk_table_generations(GetParam().generations), GetParam().shown);
}

// For 3 the fifths are 0.6, 1.2, 1.8, 2.4 and 3, rounded up 1, 2, 2, 3 and 3, so three entries
// remain. The last case is the largest 32-bit value: four times it no longer fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(Cases, RiskTableGenerations,
                         testing::Values(GenerationsCase{1, {1}}, GenerationsCase{3, {1, 2, 3}},
                                         GenerationsCase{100, {20, 40, 60, 80, 100}},
                                         GenerationsCase{2147483647,
                                                         {429496730, 858993459, 1288490189,
                                                          1717986918, 2147483647}}));

// The four runs of the batch summary's censoring case: died out at 3 and 10,
// censored at 5, lasted to 20. Kaplan-Meier 0.625, Wilson on the Greenwood
// effective size 2.857: 0.1798 to 0.9269.
apps::AnalysisResults censored_results() {
    const double death[] = {0.5, 1};
    const double birth[] = {0.5, 0};
    apps::AnalysisResults results;
    results.file = "f";
    results.groups = 2;
    results.starting_population = 4;
    results.generations = 20;
    const apps::LeslieMatrix matrix = apps::leslie_matrix(death, birth, 2);
    results.matrix = apps::analyse(matrix);
    results.expected = apps::project_from_start(matrix, 4, 5, 5);
    apps::SimulatedFigures& sim = results.simulated;
    sim.replicates = 4;
    sim.extinct = 2;
    sim.at_generation = 5;
    sim.window = 5;
    sim.age_share = {0.5, 0.5};
    sim.extinction = {
        {3, 3, false}, {std::nullopt, 5, true}, {10, 10, false}, {std::nullopt, 20, false}};
    // The same four runs serve as the risk sample, so the share extinct and the risk at generation
    // 20 must agree.
    sim.risk = sim.extinction;
    sim.censored_at = {5};
    results.risk = apps::risk_curve(sim.risk, 20);
    // Has to follow the assignment of the whole curve, which would replace a criterion set
    // earlier.
    results.risk.criterion = {0, 1, 2};
    return results;
}

TEST(AnalysisTable, CensoredRunsCountOnlyUpToWhereTheyStopped) {
    const std::string table = apps::analysis_table(censored_results());
    EXPECT_NE(
        table.find("died out by generation 20            -           -      0.6250\n"
                   "                            Kaplan-Meier, 95 % interval 0.1798 to 0.9269\n"
                   "                            (Wilson on the Greenwood effective size); "
                   "1 censored\n"),
        std::string::npos)
        << table;
    EXPECT_NE(table.find("Censored: 1 run grew too large for the sample, in generation 5;\n"),
              std::string::npos)
        << table;
    // At 4: one of four fell at 3; at 8 the censored one has left; by 12
    // the second fell at 10, one of the two at risk there.
    EXPECT_NE(table.find("           4         3         1         0      0.2500"),
              std::string::npos)
        << table;
    // The censored run lowers the number left from 3 to 2 but does not raise the estimate.
    EXPECT_NE(table.find("           8         2         1         1      0.2500"),
              std::string::npos)
        << table;
    EXPECT_NE(
        table.find("          12         1         2         1      0.6250   0.1798 to 0.9269\n"),
        std::string::npos)
        << table;
}

TEST(AnalysisTsv, CensoredCountAndRiskAsNumbers) {
    const std::string tsv = apps::analysis_tsv(censored_results());
    EXPECT_NE(tsv.find("\nperiod\t1\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\nsim_generation\t5\n"), std::string::npos) << tsv;
    // Two of four replicates died out, yet the share is 1 - (3/4)(1/2) = 0.625, not 0.5. The
    // newlines in the needle make it match a whole line, so 0.6250 would fail.
    EXPECT_NE(tsv.find("\nsim_extinct\t0.625\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\nsim_censored\t1\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\nrisk\t0.625\n"), std::string::npos) << tsv;
}

}  // namespace
