#include "apps/headless/batch_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "apps/headless/batch_summary.h"
#include "apps/headless/csv_table.h"
#include "apps/headless/headless_output.h"
#include "apps/headless/parameters.h"
#include "apps/headless/plot_run.h"
#include "apps/headless/replicate_run.h"
#include "apps/process_io.h"

namespace apps {

namespace {

// Rows are gathered and written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 16;

}  // namespace

std::vector<ReplicateOutcome> run_replicates_as_csv(
    std::uint16_t starting_population, std::uint32_t seed, std::int32_t replicates,
    std::int32_t generations, const std::function<void(const std::string&)>& write_csv,
    const std::function<void(const std::string&)>& write_summary) {
    std::string rows = csv_header(sim::pop.groups);
    std::vector<ReplicateOutcome> outcomes;
    outcomes.reserve(static_cast<std::size_t>(replicates));
    for (std::int32_t r = 0; r < replicates; ++r) {
        const std::uint32_t replicate_seed = seed + static_cast<std::uint32_t>(r);
        const ReplicateOutcome outcome = run_replicate(
            starting_population, replicate_seed, generations, [&](const sim::Population& pop) {
                append_csv_row(rows, r, pop);
                if (rows.size() >= kOutputPiece) {
                    write_csv(rows);
                    rows.clear();
                }
            });
        outcomes.push_back(outcome);
        write_summary(replicate_line(r, replicate_seed, outcome));
    }
    if (!rows.empty()) {
        write_csv(rows);
    }
    return outcomes;
}

int run_batch(std::string_view program, const sim::Edition& edition,
              const CommandLine& command_line) {
    HeadlessParameters parameters;
    if (const int status = parameters.read(program, *command_line.file, edition); status != 0) {
        return status;
    }
    const bool terminal = is_terminal(stderr);
    Progress progress(program, command_line.replicates, terminal,
                      [](std::string_view text) { write_or_stop(stderr, text); });
    // The lines of every replicate go out in pieces too, unless a reader
    // watches them come.
    std::string lines;
    std::int64_t done = 0;
    try {
        const std::vector<ReplicateOutcome> outcomes = run_replicates_as_csv(
            parameters.starting_population(), command_line.seed, command_line.replicates,
            command_line.generations, [](const std::string& text) { write_or_stop(stdout, text); },
            [&](const std::string& line) {
                // One replicate's line is its summary too.
                if (command_line.verbose || command_line.replicates == 1) {
                    lines += line;
                    if (terminal || lines.size() >= kOutputPiece) {
                        progress.line(lines);
                        lines.clear();
                    }
                }
                progress.update(++done);
            });
        flush_or_stop(stdout);
        progress.finish();
        write_or_stop(stderr, lines + summary_text(outcomes, command_line.generations));
    } catch (const WriteFailure& failure) {
        try {
            progress.finish();
        } catch (const WriteFailure&) {
            // Standard error itself failed: the status still says so.
        }
        return report_write_failure(program, failure);
    }
    return command_line.plot ? write_plot(program, command_line, parameters.starting_population())
                             : 0;
}

}  // namespace apps
