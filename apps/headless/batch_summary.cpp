#include "apps/headless/batch_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/headless/replicate_statistics.h"

namespace apps {

namespace {

// A figure with at most two decimals and no trailing zeros: a generation, a
// median between two of them, a population.
std::string figure(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
    return text;
}

}  // namespace

std::string replicate_line(std::int32_t replicate, std::uint32_t seed,
                           const ReplicateOutcome& outcome) {
    std::string line =
        "replicate " + std::to_string(replicate) + " (seed " + std::to_string(seed) + "): ";
    switch (outcome.ending) {
        case Ending::kExtinction:
            line += "died out in generation " + std::to_string(outcome.generation);
            break;
        case Ending::kTooLarge:
            line += "too large for the sample in generation " + std::to_string(outcome.generation);
            break;
        case Ending::kLastGeneration:
            line += std::to_string(outcome.individuals) + " individuals";
            if (outcome.sample_factor != 1) {
                line += " standing for " + figure(std::round(outcome.notional()));
            }
            line += " after " + std::to_string(outcome.generation) + " generations";
            break;
    }
    return line + "\n";
}

std::string summary_text(const std::vector<ReplicateOutcome>& outcomes, std::int32_t generations) {
    if (outcomes.size() < 2) {
        return {};
    }
    std::vector<double> extinct_at;
    std::vector<double> survivors;
    int too_large = 0;
    for (const ReplicateOutcome& o : outcomes) {
        if (o.ending == Ending::kExtinction) {
            extinct_at.push_back(o.generation);
        } else {
            survivors.push_back(o.notional());
            too_large += o.ending == Ending::kTooLarge;
        }
    }
    const auto replicates = static_cast<std::int64_t>(outcomes.size());
    const auto extinct = static_cast<std::int64_t>(extinct_at.size());
    const Interval interval = wilson_interval(extinct, replicates);

    std::string text = "died out by generation " + std::to_string(generations) + ": " +
                       std::to_string(extinct) + " of " + std::to_string(replicates) + ", " +
                       percent(static_cast<double>(extinct) / static_cast<double>(replicates)) +
                       " (95 % Wilson interval " + percent(interval.low) + " to " +
                       percent(interval.high) + ")\n";

    text += "generation of extinction: ";
    if (extinct_at.empty()) {
        text += "none died out\n";
    } else {
        std::sort(extinct_at.begin(), extinct_at.end());
        text += "mean " + figure(mean(extinct_at)) + ", median " +
                figure(quantile(extinct_at, 0.5)) + "\n";
    }

    text += "final notional population of the survivors: ";
    if (survivors.empty()) {
        text += "none survived\n";
    } else {
        std::sort(survivors.begin(), survivors.end());
        text += "quartiles " + figure(quantile(survivors, 0.25)) + ", " +
                figure(quantile(survivors, 0.5)) + ", " + figure(quantile(survivors, 0.75)) + " (" +
                std::to_string(survivors.size()) + " survivors";
        if (too_large > 0) {
            text += ", " + std::to_string(too_large) + " of them too large for the sample";
        }
        text += ")\n";
    }
    return text;
}

}  // namespace apps
