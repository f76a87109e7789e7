#include "apps/headless/plot_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "apps/headless/leslie_matrix.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/replicate_statistics.h"
#include "sim/population.h"

namespace apps {

namespace {

// The picture holds at most about this many generations; a longer run is
// drawn at every n-th one.
constexpr std::int32_t kMostPoints = 500;
// The band is taken over at most this many replicates, the first ones.
constexpr std::int32_t kBandReplicates = 1000;
constexpr std::int32_t kSingleRuns = 5;

}  // namespace

PlotInput collect_plot(const std::string& source, std::uint16_t starting_population,
                       std::uint32_t seed, std::int32_t replicates, std::int32_t generations) {
    const int groups = std::min<int>(sim::pop.groups, sim::MAX_GROUPS);
    const std::int32_t stride = generations / kMostPoints + (generations % kMostPoints != 0);
    // The generations drawn: every stride-th one and the last.
    std::vector<std::int32_t> drawn;
    for (std::int32_t t = 0; t < generations; t += stride) {
        drawn.push_back(t);
    }
    drawn.push_back(generations);
    const auto index_of = [&](std::int32_t t) -> std::ptrdiff_t {
        if (t == generations) {
            return static_cast<std::ptrdiff_t>(drawn.size()) - 1;
        }
        return t % stride == 0 ? t / stride : -1;
    };

    // values[i]: the notional populations at drawn[i] of the replicates known there.
    std::vector<std::vector<double>> values(drawn.size());
    std::vector<std::vector<double>> per_group(
        drawn.size(), std::vector<double>(static_cast<std::size_t>(groups)));
    // extinct_by[i]: the replicates that had died out by drawn[i].
    std::vector<std::int64_t> extinct_by(drawn.size(), 0);
    std::int32_t known_until = generations;
    PlotInput input;
    for (std::int32_t r = 0; r < replicates; ++r) {
        const bool in_band = r < kBandReplicates;
        std::vector<PopulationPoint> run;
        const ReplicateOutcome outcome =
            run_replicate(starting_population, seed + static_cast<std::uint32_t>(r), generations,
                          [&](const sim::Population& pop) {
                              const double notional = pop.population / pop.sample_factor;
                              const std::ptrdiff_t i = index_of(pop.generation);
                              if (i >= 0) {
                                  const auto at = static_cast<std::size_t>(i);
                                  if (in_band) {
                                      values[at].push_back(notional);
                                  }
                                  for (int a = 0; a < groups; ++a) {
                                      per_group[at][static_cast<std::size_t>(a)] +=
                                          pop.per_group[a + 1] / pop.sample_factor;
                                  }
                              }
                              if (r < kSingleRuns && (i >= 0 || pop.population == 0)) {
                                  run.push_back({pop.generation, notional});
                              }
                          });
        if (outcome.ending == Ending::kExtinction) {
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                if (drawn[i] >= outcome.generation) {
                    ++extinct_by[i];
                    if (in_band && drawn[i] > outcome.generation) {
                        values[i].push_back(0);
                    }
                }
            }
        } else if (outcome.ending == Ending::kTooLarge) {
            known_until = std::min(known_until, outcome.generation);
        }
        if (r < kSingleRuns) {
            input.runs.push_back(std::move(run));
        }
    }

    for (std::size_t i = 0; i < drawn.size(); ++i) {
        std::vector<double>& v = values[i];
        if (v.empty()) {
            continue;
        }
        std::sort(v.begin(), v.end());
        input.population.push_back(
            {drawn[i], quantile(v, 0.05), quantile(v, 0.5), quantile(v, 0.95)});
    }
    // Every replicate is known up to the first that grew too large: the
    // share that died out and the age structure are taken up to there.
    std::size_t last_known = 0;
    for (std::size_t i = 0; i < drawn.size() && drawn[i] <= known_until; ++i) {
        const Interval interval = wilson_interval(extinct_by[i], replicates);
        input.risk.push_back({drawn[i], static_cast<double>(extinct_by[i]) / replicates,
                              interval.low, interval.high});
        last_known = i;
    }

    double total = 0;
    for (const double n : per_group[last_known]) {
        total += n;
    }
    for (const double n : per_group[last_known]) {
        input.simulated_age.push_back(total > 0 ? n / total
                                                : std::numeric_limits<double>::quiet_NaN());
    }
    input.stable_age = analyse(leslie_matrix(sim::pop.death_rate + 1, sim::pop.birth_rate + 1,
                                             static_cast<std::size_t>(groups)))
                           .stable_age;

    const std::string last_seed = std::to_string(std::int64_t{seed} + replicates - 1);
    input.title = "popsim: " + source;
    input.subtitle =
        std::to_string(replicates) + (replicates == 1 ? " run" : " runs") + " of " +
        std::to_string(generations) + " generations from " + std::to_string(starting_population) +
        " individuals in group 1, seed" +
        (replicates == 1 ? " " + last_seed : "s " + std::to_string(seed) + " to " + last_seed);
    input.generations = generations;
    input.population_note =
        "Median and band over " +
        (replicates > kBandReplicates ? "the first " + std::to_string(kBandReplicates) + " runs"
                                      : std::string("the runs")) +
        " known at each generation; a run that died out counts as 0" +
        (stride > 1 ? "; every " + std::to_string(stride) + "th generation drawn." : ".");
    input.risk_title = "Died out by each generation";
    input.age_title = "Age structure at generation " + std::to_string(drawn[last_known]);
    return input;
}

int write_plot(std::string_view program, const CommandLine& command_line,
               std::uint16_t starting_population) {
    const std::string source = *command_line.file == "-" ? "standard input" : *command_line.file;
    const std::string svg =
        plot_svg(collect_plot(source, starting_population, command_line.seed,
                              command_line.replicates, command_line.generations));
    const std::string& path = *command_line.plot;
    // Binary, so that the same bytes are written on every platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr;
    int error = errno;
    if (written) {
        written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
        written = std::fflush(file) == 0 && written;
        error = errno;
        written = std::fclose(file) == 0 && written;
    }
    if (!written) {
        std::fprintf(stderr, "%.*s: cannot write the picture '%s': %s\n",
                     static_cast<int>(program.size()), program.data(), path.c_str(),
                     std::strerror(error));
        return 1;
    }
    return 0;
}

}  // namespace apps
