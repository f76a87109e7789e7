// SPDX-License-Identifier: MIT
#include "apps/headless/batch_run.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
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
#include "apps/process_io.h"

namespace apps {

namespace {

// Rows are gathered and written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 16;

// Carries a replicate from its worker to the step that hands it on. Pieces written during the run
// are gone from the rows, so they may be just the tail, or empty.
struct FinishedReplicate {
    ReplicateOutcome outcome;
    std::string rows;  // those not yet handed on
};

}  // namespace

// Replicates run in parallel, yet their rows come out in the order of their numbers. The replicate
// whose turn it is writes its rows as they come, in pieces; one ahead of its turn collects them
// and counts them in `held`. Whatever a replicate has left at its end is written when it is handed
// on, followed by its outcome. The header goes out before any worker starts.
void run_replicates(const BatchPlan& plan, const BatchOutput& output) {
    if (plan.header) {
        output.write_csv(csv_header(sim::pop.groups));
    }
    // The seed depends on the replicate's number in the whole batch, not on its place in this
    // shard. With seed 7 and first replicate 100, index 3 gets 7 + 103 = 110, just as index 103
    // does in a run that starts at 0.
    const auto seed_of = [&](std::int64_t index) {
        return plan.seed + static_cast<std::uint32_t>(plan.first_replicate + index);
    };
    // The bytes of rows held by replicates not yet handed on, running or
    // finished. A replicate ahead of its turn that finds them past the
    // budget waits for its turn before it holds more: the one whose turn it
    // is never waits, so the run goes on.
    std::atomic<std::size_t> held{0};
    // Adds first and tests the new total, so several workers cannot each find room for the same
    // bytes. Relaxed order is enough because the counter guards no other data.
    const auto hold = [&](const Turn& turn, std::size_t more) {
        if (held.fetch_add(more, std::memory_order_relaxed) + more > plan.most_held_ahead &&
            !turn.is_mine()) {
            turn.wait();
        }
    };
    run_in_order<FinishedReplicate>(
        plan.jobs, plan.replicates, sim::pop,
        [&](Workspace& workspace, std::int64_t index, const Turn& turn) {
            const auto replicate = static_cast<std::int32_t>(plan.first_replicate + index);
            FinishedReplicate finished;
            // Of finished.rows, the bytes counted in `held`.
            std::size_t counted = 0;
            finished.outcome =
                run_replicate(*workspace.pop, *workspace.generator,
                              workspace.forces_of(plan.forces), plan.starting_population,
                              seed_of(index), plan.generations, [&](const sim::Population& pop) {
                                  append_csv_row(finished.rows, replicate, pop);
                                  // Leaves the rows alone until a piece of 65536 bytes has
                                  // gathered beyond what is already counted, so the shared counter
                                  // and the output are touched once per piece and not once per
                                  // row.
                                  if (finished.rows.size() < counted + kOutputPiece) {
                                      return;
                                  }
                                  if (!turn.is_mine()) {
                                      hold(turn, finished.rows.size() - counted);
                                      counted = finished.rows.size();
                                  }
                                  // Asked again and not as an else, because hold() may have waited
                                  // until the turn came. The rows can then go out at once, those
                                  // collected earlier included, and exactly the bytes counted for
                                  // them are taken off.
                                  if (turn.is_mine()) {
                                      output.write_csv(finished.rows);
                                      held.fetch_sub(counted, std::memory_order_relaxed);
                                      counted = 0;
                                      finished.rows.clear();
                                  }
                              });
            // What is left is held until it is handed on.
            hold(turn, finished.rows.size() - counted);
            // At this point all the bytes left in the rows are counted in `held`, which is why the
            // step below can subtract their full size.
            return finished;
        },
        [&](std::int64_t index, FinishedReplicate&& finished) {
            if (!finished.rows.empty()) {
                output.write_csv(finished.rows);
            }
            held.fetch_sub(finished.rows.size(), std::memory_order_relaxed);
            output.finished(static_cast<std::int32_t>(plan.first_replicate + index), seed_of(index),
                            finished.outcome);
        });
}

// A simpler way in for callers with two text functions: it passes on the rows and one summary line
// per replicate, and returns the outcomes in the order they were handed on. The numbering from the
// first replicate and the header stay at the defaults of BatchPlan.
std::vector<ReplicateOutcome> run_replicates_as_csv(
    std::uint16_t starting_population, std::uint32_t seed, std::int32_t replicates,
    std::int32_t generations, const std::function<void(const std::string&)>& write_csv,
    const std::function<void(const std::string&)>& write_summary, int jobs) {
    BatchPlan plan;
    plan.starting_population = starting_population;
    plan.seed = seed;
    plan.replicates = replicates;
    plan.generations = generations;
    plan.jobs = jobs;
    std::vector<ReplicateOutcome> outcomes;
    outcomes.reserve(static_cast<std::size_t>(replicates));
    run_replicates(plan, {write_csv, [&](std::int32_t replicate, std::uint32_t replicate_seed,
                                         const ReplicateOutcome& outcome) {
                              outcomes.push_back(outcome);
                              write_summary(replicate_line(replicate, replicate_seed, outcome));
                          }});
    return outcomes;
}

// Rows go to standard output, progress and summaries to standard error, so the CSV can be
// redirected alone. A failed write anywhere in the run arrives here as a WriteFailure and becomes
// the exit status.
int run_batch(std::string_view program, const sim::Edition& edition,
              const CommandLine& command_line) {
    HeadlessParameters parameters;
    std::optional<Scenario> scenario;
    if (const int status =
            read_run_parameters(parameters, program, command_line, edition, &scenario);
        status != 0) {
        return status;
    }
    BatchPlan plan;
    plan.forces = scenario_forces(scenario);
    plan.starting_population = parameters.starting_population();
    plan.seed = command_line.seed;
    plan.first_replicate = command_line.first_replicate;
    plan.replicates = command_line.replicates;
    plan.generations = command_line.generations;
    plan.jobs = command_line.jobs > 0 ? command_line.jobs : available_cores();
    plan.header = command_line.csv_header;
    const bool terminal = is_terminal(stderr);
    Progress progress(program, command_line.replicates, terminal,
                      [](std::string_view text) { write_or_stop(stderr, text); });
    // The lines of every replicate go out in pieces too, unless a reader
    // watches them come.
    std::string lines;
    std::int64_t done = 0;
    try {
        std::vector<ReplicateOutcome> outcomes;
        outcomes.reserve(static_cast<std::size_t>(plan.replicates));
        run_replicates(plan, {[](const std::string& text) { write_or_stop(stdout, text); },
                              [&](std::int32_t replicate, std::uint32_t seed,
                                  const ReplicateOutcome& outcome) {
                                  outcomes.push_back(outcome);
                                  // One replicate's line is its summary too.
                                  if (command_line.verbose || command_line.replicates == 1) {
                                      lines += replicate_line(replicate, seed, outcome);
                                      // On a terminal each line appears as its replicate ends;
                                      // otherwise lines gather to a piece of 65536 bytes.
                                      if (terminal || lines.size() >= kOutputPiece) {
                                          progress.line(lines);
                                          lines.clear();
                                      }
                                  }
                                  progress.update(++done);
                              }});
        // Flushed before the summary, so that rows which could not be written are reported as a
        // failure and not followed by a summary.
        flush_or_stop(stdout);
        progress.finish();
        // The lines still gathered go out together with the summary, after the progress display
        // has ended.
        write_or_stop(stderr, lines + summary_text(outcomes, command_line.generations));
    } catch (const WriteFailure& failure) {
        // Ending the progress display writes to standard error and can fail as well. That second
        // failure must not replace the first, whose status is returned.
        try {
            progress.finish();
        } catch (const WriteFailure&) {
            // Standard error itself failed: the status still says so.
        }
        return report_write_failure(program, failure);
    }
    // Reached only when all the output was written.
    return command_line.plot
               ? write_plot(program, command_line, parameters.starting_population(), plan.forces)
               : 0;
}

}  // namespace apps
