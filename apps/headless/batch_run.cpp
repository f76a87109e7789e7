#include "apps/headless/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/headless/batch_summary.h"
#include "apps/headless/csv_table.h"
#include "apps/headless/parameters.h"
#include "apps/headless/plot_run.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/scenario_run.h"

namespace apps {

namespace {

// Rows are gathered and written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 16;

void write_out(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void write_err(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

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
    if (const int status = read_run_parameters(parameters, program, command_line, edition);
        status != 0) {
        return status;
    }
    const std::vector<ReplicateOutcome> outcomes = run_replicates_as_csv(
        parameters.starting_population(), command_line.seed, command_line.replicates,
        command_line.generations, write_out, write_err);
    write_err(summary_text(outcomes, command_line.generations));

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "%.*s: cannot write the results: %s\n",
                     static_cast<int>(program.size()), program.data(), std::strerror(error));
        return 1;
    }
    return command_line.plot ? write_plot(program, command_line, parameters.starting_population())
                             : 0;
}

}  // namespace apps
