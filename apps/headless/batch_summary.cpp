// SPDX-License-Identifier: MIT
#include "apps/headless/batch_summary.h"
#include "apps/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/headless/replicate_statistics.h"
#include "apps/headless/share_text.h"
#include "apps/headless/wrapped_text.h"

namespace apps {

namespace {

// A figure with at most two decimals and no trailing zeros: a generation, a
// median between two of them, a population.
std::string figure(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // The format always prints two decimals, so the trimming stops at the point at the latest:
    // 12.50 becomes 12.5, and 40.00 becomes "40." and then 40, its own zero kept.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

}  // namespace

// Gathers the line as separate phrases and leaves joining them to wrapped(). The replicate's
// number and seed come first whatever the ending, so a run can be repeated from its line.
std::string replicate_line(std::int32_t replicate, std::uint32_t seed,
                           const ReplicateOutcome& outcome) {
    std::vector<std::string> phrases = {"replicate " + std::to_string(replicate) + " (seed " +
                                        std::to_string(seed) + "):"};
    switch (outcome.ending) {
        case Ending::kExtinction:
            phrases.push_back("died out in generation " + std::to_string(outcome.generation));
            break;
        case Ending::kTooLarge:
            phrases.push_back("too large for the sample in generation " +
                              std::to_string(outcome.generation));
            break;
        case Ending::kLastGeneration:
            phrases.push_back(counted(outcome.individuals, "individual", "individuals"));
            // With a factor of 1 the notional figure is left out. Otherwise it is rounded to a
            // whole number first, so figure() prints no decimals.
            if (outcome.sample_factor != 1) {
                phrases.push_back("standing for " + figure(std::round(outcome.notional())));
            }
            phrases.push_back("after " + counted(outcome.generation, "generation", "generations"));
            break;
    }
    return wrapped(phrases, kSummaryIndent);
}

// `last` is set for every ending, `reached` only on extinction. A run that died out in generation
// 12 gives 12 for both; one too large in generation 12 gives last 12 and censored, with `reached`
// left at its default.
RiskObservation extinction_observation(const ReplicateOutcome& outcome) {
    RiskObservation observation;
    observation.last = outcome.generation;
    if (outcome.ending == Ending::kExtinction) {
        observation.reached = outcome.generation;
    }
    observation.censored = outcome.ending == Ending::kTooLarge;
    return observation;
}

// Takes its own copy of the list because it sorts it; the caller's order stays as it was.
std::string censoring_text(std::vector<double> generations) {
    if (generations.empty()) {
        return {};
    }
    std::sort(generations.begin(), generations.end());
    constexpr std::size_t kListed = 5;
    std::string text = std::to_string(generations.size()) +
                       (generations.size() == 1 ? " run" : " runs") +
                       " grew too large for the sample";
    // In a sorted list equal ends mean that all values are equal, which also covers a single run:
    // "in generation 12" for one, "all in generation 12" for several.
    if (generations.front() == generations.back()) {
        return text + (generations.size() == 1 ? ", in generation " : ", all in generation ") +
               figure(generations[0]);
    }
    if (generations.size() > kListed) {
        return text + ", in generations " + figure(generations.front()) + " to " +
               figure(generations.back()) + ", median " + figure(quantile(generations, 0.5));
    }
    text += ", in generations ";
    for (std::size_t i = 0; i < generations.size(); ++i) {
        // Nothing goes before the first number, " and " before the last and a comma before the
        // others: 12, 15 and 40. At least two numbers get here, since a single one has returned
        // above.
        text += i == 0 ? "" : i + 1 == generations.size() ? " and " : ", ";
        text += figure(generations[i]);
    }
    return text;
}

// Sorts the outcomes into extinct, censored and surviving, then writes a paragraph on each
// question from those lists. Every outcome lands in exactly one list, while `observations` holds
// them all for the risk curve.
std::string summary_text(const std::vector<ReplicateOutcome>& outcomes, std::int32_t generations) {
    if (outcomes.size() < 2) {
        return {};
    }
    std::vector<double> extinct_at;
    std::vector<double> survivors;
    std::vector<double> censored_at;
    std::vector<RiskObservation> observations;
    int too_large = 0;
    for (const ReplicateOutcome& o : outcomes) {
        observations.push_back(extinction_observation(o));
        // A run too large before the last generation is censored, but one that gets there in the
        // last generation has lasted the whole span and counts as a survivor. With 100
        // generations, too large at 60 is censored and at 100 survives.
        if (o.ending == Ending::kExtinction) {
            extinct_at.push_back(o.generation);
        } else if (o.ending == Ending::kTooLarge && o.generation < generations) {
            // Whether it would have died out later is unknown.
            censored_at.push_back(o.generation);
        } else {
            survivors.push_back(o.notional());
            too_large += o.ending == Ending::kTooLarge;
        }
    }
    const auto replicates = static_cast<std::int64_t>(outcomes.size());
    const auto extinct = static_cast<std::int64_t>(extinct_at.size());

    std::string text;
    std::vector<std::string> died = {
        "died out by generation " + std::to_string(generations) + ":",
        std::to_string(extinct) + " of " + std::to_string(replicates) + ","};
    // Without censoring the fate of every run is known, so the plain proportion serves: 3 of 20 is
    // a share of 0.15. The early return above keeps the divisor at 2 or more.
    if (censored_at.empty()) {
        const Interval interval = wilson_interval(extinct, replicates);
        died.push_back(
            percent_text(static_cast<double>(extinct) / static_cast<double>(replicates)));
        died.push_back("(95 % Wilson interval " + percent_text(interval.low) + " to " +
                       percent_text(interval.high) + ")");
        text += wrapped(died, kSummaryIndent);
    } else {
        // The curve is built from all observations, censored ones included, and read at the last
        // generation. The plain count stays in the text beside the estimate, but no percentage is
        // made from it.
        const RiskRow row = risk_row_at(risk_curve(observations, generations), generations);
        died.push_back(std::to_string(censored_at.size()) + " censored before then;");
        died.push_back("Kaplan-Meier " + percent_text(row.share));
        died.push_back("(95 % interval " + percent_text(row.interval.low) + " to " +
                       percent_text(row.interval.high) +
                       ", Wilson on the Greenwood effective size)");
        text += wrapped(died, kSummaryIndent);
        text += wrapped("censored: " + censoring_text(censored_at), kSummaryIndent);
    }

    std::vector<std::string> extinction = {"generation of extinction:"};
    // Mean and median are asked for only when there is at least one extinction.
    if (extinct_at.empty()) {
        extinction.emplace_back("none died out");
    } else {
        std::sort(extinct_at.begin(), extinct_at.end());
        extinction.push_back("mean " + figure(mean(extinct_at)) + ",");
        extinction.push_back("median " + figure(quantile(extinct_at, 0.5)));
    }
    text += wrapped(extinction, kSummaryIndent);

    std::vector<std::string> lasted = {"final notional population of the survivors:"};
    if (survivors.empty()) {
        // A censored run may have lasted to the end, so "none survived" is claimed only when
        // nothing was censored.
        lasted.emplace_back(censored_at.empty() ? "none survived" : "none known to have survived");
    } else {
        std::sort(survivors.begin(), survivors.end());
        lasted.push_back("quartiles " + figure(quantile(survivors, 0.25)) + ", " +
                         figure(quantile(survivors, 0.5)) + ", " +
                         figure(quantile(survivors, 0.75)));
        std::string survived =
            "(" + counted(static_cast<std::int64_t>(survivors.size()), "survivor", "survivors");
        // These are the runs that became too large in the last generation itself; the ones
        // censored earlier are not in this count.
        if (too_large > 0) {
            survived += ", " + std::to_string(too_large) + " of them too large for the sample";
        }
        if (!censored_at.empty()) {
            survived += "; the censored left out";
        }
        lasted.push_back(survived + ")");
    }
    text += wrapped(lasted, kSummaryIndent);
    return text;
}

}  // namespace apps
