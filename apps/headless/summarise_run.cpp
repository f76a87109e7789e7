// SPDX-License-Identifier: MIT
#include "apps/headless/summarise_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/headless/batch_csv.h"
#include "apps/headless/batch_summary.h"
#include "apps/headless/headless_output.h"
#include "apps/headless/risk_run.h"
#include "apps/messages.h"
#include "apps/process_io.h"

namespace apps {

namespace {

// Rebuilds the results of batch runs from their CSV without simulating anything. Every input is
// fed to one reader, which hands over the replicates once the last input is in. Each replicate
// must then yield an outcome at the command line's number of generations before anything is
// written. From there the run either writes a risk curve, with its table on standard output and
// its summary on standard error, or the batch summary on standard error alone. Bad input returns
// 2, while failed reads return 1.
constexpr int kBadInput = 2;

// The whole text of a named file or of standard input; false with errno set
// when it cannot be read.
bool read_all(const std::string& name, std::string& text) {
    if (name == "-") {
        std::string piece;
        for (;;) {
            // Standard input arrives in pieces, and an empty piece marks its end; false is kept
            // for a failed read.
            if (!read_standard_input(piece)) {
                return false;
            }
            if (piece.empty()) {
                return true;
            }
            text += piece;
        }
    }
    return read_whole_file(name, text);
}

}  // namespace

int run_summarise(std::string_view program, const sim::Edition&, const CommandLine& command_line) {
    // A copy, because the default "-" may have to be added and the command line is const.
    std::vector<std::string> inputs = command_line.inputs;
    if (inputs.empty()) {
        inputs.emplace_back("-");
    }
    BatchCsvReader reader;
    for (const std::string& input : inputs) {
        std::string text;
        // Cleared so that a failure which sets no errno is reported as EIO and not with a value
        // left by an earlier call.
        errno = 0;
        if (!read_all(input, text)) {
            const int error = errno != 0 ? errno : EIO;
            report(program, "cannot read " +
                                (input == "-" ? std::string("standard input") : quoted(input)) +
                                ": " + std::strerror(error));
            return 1;
        }
        const std::string error = reader.add(input == "-" ? "standard input" : input, text);
        if (!error.empty()) {
            report(program, error);
            return kBadInput;
        }
    }
    std::vector<BatchCsvReplicate> replicates;
    // Called once, after the last add, because a replicate can only be judged when all the inputs
    // have been read.
    if (const std::string error = reader.finish(replicates); !error.empty()) {
        report(program, error);
        return kBadInput;
    }
    // Inputs can be accepted and still hold no replicate. Past this point there is at least one to
    // summarise.
    if (replicates.empty()) {
        report(program, "no replicate in the batch CSV");
        return kBadInput;
    }

    const std::int32_t generations = command_line.generations;
    std::vector<ReplicateOutcome> outcomes;
    outcomes.reserve(replicates.size());
    // Outcomes are kept in the order of the replicates, so that index i means the same replicate
    // in both vectors below. The loop also serves the risk curve as a check, though that branch
    // does not use the outcomes.
    for (const BatchCsvReplicate& replicate : replicates) {
        // No outcome means the rows stop too early: a replicate still going at its last row,
        // generation 50, cannot be summarised with -g 100.
        const std::optional<ReplicateOutcome> outcome = outcome_of(replicate, generations);
        if (!outcome) {
            report(program, "replicate " + std::to_string(replicate.replicate) +
                                " stops at generation " +
                                std::to_string(replicate.rows.back().generation) +
                                " before it ended: was its batch run given another -g?");
            return kBadInput;
        }
        outcomes.push_back(*outcome);
    }
    try {
        if (command_line.risk) {
            // The criterion is checked against the number of groups found in the CSV, so this has
            // to wait until the inputs are read.
            const CriterionOrError criterion = risk_criterion(command_line, reader.groups());
            if (!criterion.error.empty()) {
                report(program, criterion.error);
                return kBadInput;
            }
            std::vector<RiskObservation> observations;
            observations.reserve(replicates.size());
            for (const BatchCsvReplicate& replicate : replicates) {
                observations.push_back(observation_of(replicate, criterion.criterion, generations));
            }
            RiskCurve curve = risk_curve(observations, generations);
            // risk_curve is not given the criterion, so it is filled in here, before the table and
            // the summary are made from the curve.
            curve.criterion = criterion.criterion;
            write_or_stop(stdout, risk_tsv(curve));
            // Flushed before the summary is written, so a table that cannot be written stops the
            // run first.
            flush_or_stop(stdout);
            write_or_stop(stderr, risk_summary(curve));
            return 0;
        }
        // As the batch run says it: every replicate's line with -v, and a
        // single replicate's line as its summary.
        std::string lines;
        if (command_line.verbose || replicates.size() == 1) {
            for (std::size_t i = 0; i < replicates.size(); ++i) {
                // The seed shown is the command line's plus the replicate's own number, not its
                // position: with seed 100, replicate 40 shows 140 even when it is the first one
                // read. It matches the batch run only if the same seed is given here.
                const std::int32_t r = replicates[i].replicate;
                lines += replicate_line(r, command_line.seed + static_cast<std::uint32_t>(r),
                                        outcomes[i]);
            }
        }
        write_or_stop(stderr, lines + summary_text(outcomes, generations));
    } catch (const WriteFailure& failure) {
        return report_write_failure(program, failure);
    }
    return 0;
}

}  // namespace apps
