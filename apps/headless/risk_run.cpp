// SPDX-License-Identifier: MIT
#include "apps/headless/risk_run.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "apps/headless/batch_summary.h"
#include "apps/headless/csv_table.h"
#include "apps/headless/headless_output.h"
#include "apps/headless/parameters.h"
#include "apps/headless/plot_run.h"
#include "apps/headless/replicate_pool.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/scenario_forces.h"
#include "apps/headless/scenario_run.h"
#include "apps/headless/share_text.h"
#include "apps/headless/wrapped_text.h"
#include "apps/process_io.h"
#include "apps/program_main.h"
#include "sim/population.h"

namespace apps {

namespace {

// Drops the decimals, so a threshold held as 50.0 reads "50" in the summary.
std::string whole(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// An empty generation means that the curve did not reach the quartile within the run, so with 200
// generations the text is "> 200" instead of a number.
std::string generation_text(const std::optional<std::int32_t>& generation,
                            std::int32_t generations) {
    return generation ? std::to_string(*generation) : "> " + std::to_string(generations);
}

}  // namespace

// Resolves a last group of 0 to the real one, because risk_summary prints the range as it stands
// here. With 5 groups, 0 becomes 5, while 7 fills `error`; the caller has to test that text before
// it uses the criterion.
CriterionOrError risk_criterion(const CommandLine& command_line, int groups) {
    CriterionOrError result;
    result.criterion.threshold = command_line.threshold;
    result.criterion.first_group = command_line.first_group;
    result.criterion.last_group = command_line.last_group == 0 ? groups : command_line.last_group;
    if (result.criterion.last_group > groups) {
        result.error = "age groups " + std::to_string(command_line.first_group) + "-" +
                       std::to_string(command_line.last_group) +
                       " asked for, but the parameters have " + std::to_string(groups) +
                       (groups == 1 ? " age group" : " age groups");
    }
    return result;
}

// Writes just the rows the curve holds. When the curve ends before the generations asked for, the
// table ends there too and is not padded.
std::string risk_tsv(const RiskCurve& curve) {
    std::string out = "generation\tat_risk\treached\tcensored\tshare\tlow\thigh\n";
    for (const RiskRow& row : curve.rows) {
        append_number(out, row.generation);
        out += '\t';
        append_number(out, row.at_risk);
        out += '\t';
        append_number(out, row.reached);
        out += '\t';
        append_number(out, row.censored);
        out += '\t';
        append_number(out, row.share);
        out += '\t';
        append_number(out, row.interval.low);
        out += '\t';
        append_number(out, row.interval.high);
        out += '\n';
    }
    return out;
}

std::string risk_summary(const RiskCurve& curve) {
    const RiskCriterion& c = curve.criterion;
    // The curve may have ended early, say at generation 40 of 100. risk_row_at then carries its
    // last share and interval on to generation 100.
    const RiskRow last = risk_row_at(curve, curve.generations);
    const RiskTimes times = risk_times(curve);
    const std::string by = std::to_string(curve.generations);
    // The plain count and the Kaplan-Meier share differ once runs are censored. With 10 runs, 5
    // censored at generation 3 and one falling at generation 5, the count is 1 of 10, but the
    // share is 1 - 4/5 = 20 %.
    std::string text = wrapped(
        {"fell to " + whole(c.threshold) + " or below",
         "(notional population of " +
             (c.first_group == c.last_group ? "age group " + std::to_string(c.first_group)
                                            : "age groups " + std::to_string(c.first_group) +
                                                  " to " + std::to_string(c.last_group)) +
             ")",
         "by generation " + by + ":",
         std::to_string(curve.replicates - times.never) + " of " +
             std::to_string(curve.replicates) + ";",
         "Kaplan-Meier " + percent_text(last.share),
         "(95 % interval " + percent_text(last.interval.low) + " to " +
             percent_text(last.interval.high) + ", Wilson on the Greenwood effective size)"},
        kSummaryIndent);
    // One entry for each censored run: a row of generation 12 with 3 censored adds 12 three times.
    // Rows come in order of generation, so the list is ascending.
    std::vector<double> censored_at;
    for (const RiskRow& row : curve.rows) {
        censored_at.insert(censored_at.end(), static_cast<std::size_t>(row.censored),
                           row.generation);
    }
    if (!censored_at.empty()) {
        text += wrapped("censored: " + censoring_text(censored_at), kSummaryIndent);
    }
    char mean[64];
    std::snprintf(mean, sizeof mean, "%.2f", times.restricted_mean);
    // The closing remark names restricted_to and not the generations asked for, since the mean
    // covers a shorter span when the last runs were censored early.
    text +=
        wrapped({"generation of the fall (Kaplan-Meier):",
                 "lower quartile " + generation_text(times.lower_quartile, curve.generations) + ",",
                 "median " + generation_text(times.median, curve.generations) + ",",
                 "upper quartile " + generation_text(times.upper_quartile, curve.generations) + ";",
                 "restricted mean " + std::string(mean),
                 "(a run that did not fall counts as " + std::to_string(times.restricted_to) + ")"},
                kSummaryIndent);
    std::vector<std::string> never = {"never fell: " + std::to_string(times.never) + " of " +
                                      std::to_string(curve.replicates)};
    // The comma joins the first piece only when the censored runs follow it, so the sentence ends
    // cleanly without them.
    if (times.never_censored > 0) {
        never.back() += ",";
        never.push_back(std::to_string(times.never_censored) + " of them censored");
        never.push_back("before generation " + by);
    }
    return text + wrapped(never, kSummaryIndent);
}

// Settles parameters and criterion before any replicate runs, then simulates, builds the curve and
// writes it. The table goes to standard output, while progress, replicate lines and summary go to
// standard error, so the table can be piped on its own.
int run_risk(std::string_view program, const sim::Edition& edition,
             const CommandLine& command_line) {
    HeadlessParameters parameters;
    std::optional<Scenario> scenario;
    if (const int status =
            read_run_parameters(parameters, program, command_line, edition, &scenario);
        status != 0) {
        return status;
    }
    const Scenario* forces = scenario_forces(scenario);
    // Taken after the parameters were read, and capped at MAX_GROUPS. The same number bounds the
    // criterion and each call of RiskWatch::see.
    const int groups = std::min<int>(sim::pop.groups, sim::MAX_GROUPS);
    const CriterionOrError criterion = risk_criterion(command_line, groups);
    if (!criterion.error.empty()) {
        return refuse(program, criterion.error);
    }

    const bool terminal = is_terminal(stderr);
    Progress progress(program, command_line.replicates, terminal,
                      [](std::string_view text) { write_or_stop(stderr, text); });
    try {
        std::vector<RiskObservation> observations;
        observations.reserve(static_cast<std::size_t>(command_line.replicates));
        std::string lines;
        // The seed depends on the replicate's index alone and not on the thread that runs it: base
        // seed 100 gives replicate 3 the seed 103.
        const auto seed_of = [&](std::int64_t r) {
            return command_line.seed + static_cast<std::uint32_t>(r);
        };
        struct Watched {
            ReplicateOutcome outcome;
            RiskObservation observation;
        };
        // The observations are taken in replicate order whatever thread ran
        // them, so the curve is the same for any number of threads.
        run_in_order<Watched>(
            command_line.jobs > 0 ? command_line.jobs : available_cores(), command_line.replicates,
            sim::pop,
            [&](Workspace& workspace, std::int64_t r, const Turn&) {
                // A new watch for each replicate, as it keeps the first fall it sees and would
                // carry that over into the next run.
                RiskWatch watch(criterion.criterion);
                Watched watched;
                watched.outcome = run_replicate(
                    *workspace.pop, *workspace.generator, workspace.forces_of(forces),
                    parameters.starting_population(), seed_of(r), command_line.generations,
                    [&](const sim::Population& pop) {
                        // Skips element 0 of per_group, because RiskWatch::see expects group 1 at
                        // index 0.
                        watch.see(pop.generation, pop.sample_factor, pop.per_group + 1, groups);
                    });
                // How the run ended is known only after run_replicate returns. A run that fell
                // before it grew too large still counts as fallen, since finish gives the fall
                // precedence.
                watched.observation = watch.finish(watched.outcome.ending == Ending::kTooLarge);
                return watched;
            },
            [&](std::int64_t r, Watched&& watched) {
                observations.push_back(watched.observation);
                if (command_line.verbose) {
                    lines +=
                        replicate_line(static_cast<std::int32_t>(r), seed_of(r), watched.outcome);
                    // A terminal gets each line at once; otherwise lines gather until they hold
                    // 65536 bytes. What is left over is written in front of the summary below.
                    if (terminal || lines.size() >= 1 << 16) {
                        progress.line(lines);
                        lines.clear();
                    }
                }
                progress.update(r + 1);
            });
        RiskCurve curve = risk_curve(observations, command_line.generations);
        // risk_curve leaves the criterion at its defaults, and risk_summary takes the threshold
        // and the groups from it, so it must be set before the summary is made.
        curve.criterion = criterion.criterion;
        write_or_stop(stdout, risk_tsv(curve));
        // Flushing here brings a failed write of the table to light before the summary is printed.
        flush_or_stop(stdout);
        progress.finish();
        write_or_stop(stderr, lines + risk_summary(curve));
    } catch (const WriteFailure& failure) {
        // Ending the progress display writes to standard error and may fail in turn; the inner try
        // keeps that from hiding the first failure.
        try {
            progress.finish();
        } catch (const WriteFailure&) {
            // Standard error itself failed: the status still says so.
        }
        return report_write_failure(program, failure);
    }
    return command_line.plot ? write_plot(program, command_line, parameters.starting_population(),
                                          forces, &criterion.criterion)
                             : 0;
}

}  // namespace apps
