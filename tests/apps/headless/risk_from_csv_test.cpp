// SPDX-License-Identifier: MIT
// The summary and the risk curve from the rows of a batch CSV alone are those
// of the replicates as they ran: the last row of a replicate tells how it
// ended, and its age columns what the risk curve watches.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/editions.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/batch_summary.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/risk_curve.h"

namespace {

// Plays each parameter file through two paths and holds them against each other. One path runs the
// replicates directly with a RiskWatch attached; the other collects the CSV text, splits it into
// Row records with rows_of, groups them by replicate number and rebuilds outcomes and observations
// from them. Both paths end in the same summary_text and risk_curve calls, so a difference points
// to something the rows failed to carry.
struct Row {
    std::int32_t replicate, generation;
    std::uint16_t individuals;
    double sample_factor;
    std::vector<std::int32_t> ages;
};

// Columns are taken by position: a line "2,7,150,1.5,40,60,50" becomes replicate 2, generation 7,
// 150 individuals, factor 1.5 and ages {40, 60, 50}. A field that does not start as a number makes
// std::stoi throw, which fails the test.
std::vector<Row> rows_of(const std::string& csv) {
    std::vector<Row> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string field;
        Row row{};
        std::getline(fields, field, ',');
        row.replicate = std::stoi(field);
        std::getline(fields, field, ',');
        row.generation = std::stoi(field);
        std::getline(fields, field, ',');
        row.individuals = static_cast<std::uint16_t>(std::stoi(field));
        std::getline(fields, field, ',');
        // The outcomes and curves built from this value are compared without tolerance below, so
        // the text must carry enough digits for them to come out the same.
        row.sample_factor = std::stod(field);
        while (std::getline(fields, field, ',')) {
            row.ages.push_back(std::stoi(field));
        }
        rows.push_back(row);
    }
    return rows;
}

struct CsvCase {
    const char* file;
    std::int32_t replicates, generations;
    apps::RiskCriterion criterion;
};

class FromTheCsv : public testing::TestWithParam<CsvCase> {};

TEST_P(FromTheCsv, SameOutcomesSummaryAndCurve) {
    const CsvCase& c = GetParam();
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", std::string(POPSIM_FIXTURES) + "/" + c.file,
                              apps::popsim_edition()),
              0);
    const int groups = sim::pop.groups;

    // As they ran.
    std::vector<apps::RiskObservation> ran;
    for (std::int32_t r = 0; r < c.replicates; ++r) {
        apps::RiskWatch watch(c.criterion);
        const apps::ReplicateOutcome o = apps::run_replicate(
            parameters.starting_population(), static_cast<std::uint32_t>(r), c.generations,
            [&](const sim::Population& pop) {
                // Group counts start at index 1 of per_group, while the watch is given a pointer
                // to the first group, as it is with the ages of a row below.
                watch.see(pop.generation, pop.sample_factor, pop.per_group + 1, groups);
            });
        ran.push_back(watch.finish(o.ending == apps::Ending::kTooLarge));
    }
    std::string csv;
    // The text may arrive in several pieces, so it is joined first and parsed once the run is
    // over. The other callback's text is dropped.
    const std::vector<apps::ReplicateOutcome> outcomes = apps::run_replicates_as_csv(
        parameters.starting_population(), 0, c.replicates, c.generations,
        [&](const std::string& text) { csv += text; }, [](const std::string&) {});

    // From the rows alone.
    const std::vector<Row> rows = rows_of(csv);
    std::vector<apps::ReplicateOutcome> read;
    std::vector<apps::RiskObservation> watched;
    // Rows of one replicate must stand together. With replicate numbers 0, 0, 0, 1, 1 the first
    // pass stops at last = 3 and the second at 5. The inner loop takes at least row i itself, so
    // rows[last - 1] exists and i moves forward.
    for (std::size_t i = 0; i < rows.size();) {
        apps::RiskWatch watch(c.criterion);
        std::size_t last = i;
        for (; last < rows.size() && rows[last].replicate == rows[i].replicate; ++last) {
            watch.see(rows[last].generation, rows[last].sample_factor, rows[last].ages.data(),
                      static_cast<int>(rows[last].ages.size()));
        }
        const Row& end = rows[last - 1];
        // No value means the last row by itself shows none of the other endings, which leaves too
        // large.
        const apps::Ending ending =
            apps::ending_at(end.generation, end.individuals, end.sample_factor, c.generations)
                .value_or(apps::Ending::kTooLarge);
        read.push_back({ending, end.generation, end.individuals, end.sample_factor});
        watched.push_back(watch.finish(ending == apps::Ending::kTooLarge));
        i = last;
    }

    // Checked before the loop indexes both vectors; a replicate without rows would show up here.
    ASSERT_EQ(read.size(), outcomes.size());
    for (std::size_t r = 0; r < read.size(); ++r) {
        EXPECT_EQ(read[r].ending, outcomes[r].ending) << r;
        EXPECT_EQ(read[r].generation, outcomes[r].generation) << r;
        EXPECT_EQ(read[r].notional(), outcomes[r].notional()) << r;
    }
    EXPECT_EQ(apps::summary_text(read, c.generations), apps::summary_text(outcomes, c.generations));
    const apps::RiskCurve from_rows = apps::risk_curve(watched, c.generations);
    const apps::RiskCurve as_ran = apps::risk_curve(ran, c.generations);
    ASSERT_EQ(from_rows.rows.size(), as_ran.rows.size());
    for (std::size_t t = 0; t < as_ran.rows.size(); ++t) {
        EXPECT_EQ(from_rows.rows[t].at_risk, as_ran.rows[t].at_risk) << t;
        EXPECT_EQ(from_rows.rows[t].reached, as_ran.rows[t].reached) << t;
        EXPECT_EQ(from_rows.rows[t].censored, as_ran.rows[t].censored) << t;
        EXPECT_EQ(from_rows.rows[t].share, as_ran.rows[t].share) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTheCsv,
                         testing::Values(
                             // Every run dies out; a threshold on the older groups only.
                             CsvCase{"extinction.txt", 12, 40, {0, 1, 0}},
                             CsvCase{"extinction.txt", 12, 40, {3, 2, 4}},
                             // Every run outgrows the sample and is censored; a low threshold
                             // that thinned tables are measured against.
                             CsvCase{"thinning.txt", 3, 100, {0, 1, 0}},
                             CsvCase{"thinning.txt", 3, 100, {900, 1, 10}},
                             // Some fall, some last to the end.
                             CsvCase{"annotated.txt", 20, 30, {60, 1, 0}}));

}  // namespace
