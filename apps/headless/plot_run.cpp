// SPDX-License-Identifier: MIT
#include "apps/headless/plot_run.h"
#include "apps/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "apps/headless/batch_summary.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/replicate_statistics.h"
#include "apps/headless/risk_curve.h"
#include "apps/headless/scenario_forces.h"
#include "apps/headless/scenario_run.h"
#include "apps/process_io.h"
#include "sim/population.h"

namespace apps {

namespace {

// The picture holds at most this many generations: in a longer run every
// n-th is drawn, n doubling as the runs grow.
constexpr std::size_t kMostPoints = 512;
// The band is taken over at most this many replicates, the first ones.
constexpr std::int32_t kBandReplicates = 1000;
constexpr std::int32_t kSingleRuns = 5;

// What the replicates show at generations 0, stride, 2 stride, ..., with
// the stride doubled (and every other point dropped) whenever a run goes
// past the points there is room for, so that neither the memory nor the
// picture grows with the generations.
class Recorder {
  public:
    // With a criterion the risk is that of falling to its threshold, as the
    // risk curve counts it; without one it is that of dying out.
    Recorder(int groups, const RiskCriterion* criterion) : groups_(groups) {
        if (criterion != nullptr) {
            criterion_ = *criterion;
        }
    }

    void start_run(bool in_band, bool single) {
        in_band_ = in_band;
        single_ = single;
        run_.clear();
        if (criterion_) {
            watch_.emplace(*criterion_);
        }
    }

    void see(const sim::Population& pop) {
        const std::int32_t t = pop.generation;
        last_seen_ = std::max(last_seen_, t);
        if (watch_) {
            watch_->see(t, pop.sample_factor, pop.per_group + 1, groups_);
        }
        const double notional = pop.population / pop.sample_factor;
        if (t % stride_ == 0) {
            auto i = static_cast<std::size_t>(t / stride_);
            while (i >= kMostPoints) {
                coarsen();
                i = static_cast<std::size_t>(t / stride_);
            }
            if (i >= sums_.size()) {
                sums_.resize(i + 1, std::vector<double>(static_cast<std::size_t>(groups_)));
                values_.resize(i + 1);
            }
            if (in_band_) {
                values_[i].push_back(notional);
            }
            for (int a = 0; a < groups_; ++a) {
                sums_[i][static_cast<std::size_t>(a)] += pop.per_group[a + 1] / pop.sample_factor;
            }
        }
        if (single_ && (t % stride_ == 0 || pop.population == 0)) {
            run_.push_back({t, notional});
        }
    }

    void end_run(const ReplicateOutcome& outcome) {
        observations_.push_back(watch_ ? watch_->finish(outcome.ending == Ending::kTooLarge)
                                       : extinction_observation(outcome));
        if (outcome.ending == Ending::kExtinction) {
            if (in_band_) {
                band_extinctions_.push_back(outcome.generation);
            }
        } else if (outcome.ending == Ending::kTooLarge) {
            known_until_ = std::min(known_until_, outcome.generation);
        }
        if (single_) {
            runs_.push_back(std::move(run_));
        }
    }

    PlotInput finish();

  private:
    void coarsen() {
        stride_ *= 2;
        // Point 0 stays where it is (a vector moved onto itself is emptied).
        for (std::size_t i = 1; 2 * i < sums_.size(); ++i) {
            sums_[i] = std::move(sums_[2 * i]);
            values_[i] = std::move(values_[2 * i]);
        }
        sums_.resize((sums_.size() + 1) / 2);
        values_.resize(sums_.size());
        // A finished run keeps its last point, where it died out.
        const auto thin = [&](std::vector<PopulationPoint>& run, bool finished) {
            std::vector<PopulationPoint> kept;
            for (std::size_t j = 0; j < run.size(); ++j) {
                if (run[j].generation % stride_ == 0 || (finished && j + 1 == run.size())) {
                    kept.push_back(run[j]);
                }
            }
            run = std::move(kept);
        };
        for (auto& run : runs_) {
            thin(run, true);
        }
        thin(run_, false);
    }

    int groups_;
    std::optional<RiskCriterion> criterion_;
    std::optional<RiskWatch> watch_;
    std::int32_t stride_ = 1;
    std::int32_t last_seen_ = 0;
    std::int32_t known_until_ = std::numeric_limits<std::int32_t>::max();
    bool in_band_ = false;
    bool single_ = false;
    // Per point: the notional populations of the band's replicates seen
    // there, and the notional count of each group summed over all.
    std::vector<std::vector<double>> values_;
    std::vector<std::vector<double>> sums_;
    std::vector<std::int32_t> band_extinctions_;
    // Every run as the risk curve sees it, censored where it grew too large
    // for the sample.
    std::vector<RiskObservation> observations_;
    std::vector<std::vector<PopulationPoint>> runs_;
    std::vector<PopulationPoint> run_;
};

// The risk panel's title for a criterion: what fell, to what.
std::string risk_title(const RiskCriterion& criterion, int groups) {
    char threshold[32];
    std::snprintf(threshold, sizeof threshold, "%.0f", criterion.threshold);
    const int last = criterion.last_group == 0 ? groups : criterion.last_group;
    std::string what = "Fell";
    if (criterion.first_group != 1 || last != groups) {
        what = criterion.first_group == last ? "Group " + std::to_string(last) + " fell"
                                             : "Groups " + std::to_string(criterion.first_group) +
                                                   "-" + std::to_string(last) + " fell";
    }
    return what + " to " + threshold + " or below by each generation";
}

// How many of `sorted` are at most t.
std::int64_t at_most(const std::vector<std::int32_t>& sorted, std::int32_t t) {
    return std::upper_bound(sorted.begin(), sorted.end(), t) - sorted.begin();
}

PlotInput Recorder::finish() {
    PlotInput input;
    input.generations = std::max(last_seen_, 1);
    input.runs = std::move(runs_);
    std::sort(band_extinctions_.begin(), band_extinctions_.end());
    std::size_t last_known = 0;
    const RiskCurve curve = risk_curve(observations_, last_seen_);
    const std::int32_t watched_until = curve.rows.empty() ? 0 : curve.rows.back().generation;
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        const auto t = static_cast<std::int32_t>(i) * stride_;
        // A replicate that died out before t is 0 there.
        std::vector<double>& v = values_[i];
        v.insert(v.end(), static_cast<std::size_t>(at_most(band_extinctions_, t - 1)), 0.0);
        if (!v.empty()) {
            std::sort(v.begin(), v.end());
            input.population.push_back({t, quantile(v, 0.05), quantile(v, 0.5), quantile(v, 0.95)});
        }
        // Every replicate is known up to the first that grew too large: the
        // age structure is taken up to there. The share that died out goes
        // on as long as any run is watched, the censored counted up to where
        // they stopped, as in the summary.
        if (t <= known_until_) {
            last_known = i;
        }
        if (t <= watched_until) {
            const RiskRow row = risk_row_at(curve, t);
            input.risk.push_back({t, row.share, row.interval.low, row.interval.high});
        }
    }
    double total = 0;
    for (const double n : sums_[last_known]) {
        total += n;
    }
    for (const double n : sums_[last_known]) {
        input.simulated_age.push_back(total > 0 ? n / total
                                                : std::numeric_limits<double>::quiet_NaN());
    }
    input.age_title = "Age structure at generation " +
                      std::to_string(static_cast<std::int32_t>(last_known) * stride_);
    if (stride_ > 1) {
        input.population_note = "; every " + std::to_string(stride_) + "th generation drawn";
    }
    return input;
}

}  // namespace

PlotInput collect_plot(const std::string& source, std::uint16_t starting_population,
                       std::uint32_t seed, std::int32_t replicates, std::int32_t generations,
                       const Scenario* forces, const RiskCriterion* criterion) {
    const int groups = std::min<int>(sim::pop.groups, sim::MAX_GROUPS);
    Recorder recorder(groups, criterion);
    std::optional<ScenarioForces> applied;
    if (forces != nullptr) {
        applied.emplace(*forces);
    }
    for (std::int32_t r = 0; r < replicates; ++r) {
        recorder.start_run(r < kBandReplicates, r < kSingleRuns);
        recorder.end_run(run_replicate(applied ? &*applied : nullptr, starting_population,
                                       seed + static_cast<std::uint32_t>(r), generations,
                                       [&](const sim::Population& pop) { recorder.see(pop); }));
    }
    PlotInput input = recorder.finish();
    input.stable_age = analyse(leslie_matrix(sim::pop.death_rate + 1, sim::pop.birth_rate + 1,
                                             static_cast<std::size_t>(groups)))
                           .stable_age;

    const std::string last_seed = std::to_string(std::int64_t{seed} + replicates - 1);
    input.title = "popsim: " + source;
    input.subtitle =
        std::to_string(replicates) + (replicates == 1 ? " run" : " runs") + " of " +
        counted(generations, "generation", "generations") + " from " +
        counted(starting_population, "individual", "individuals") + " in group 1, seed" +
        (replicates == 1 ? " " + last_seed : "s " + std::to_string(seed) + " to " + last_seed);
    input.population_note =
        "Median and band over " +
        (replicates > kBandReplicates ? "the first " + std::to_string(kBandReplicates) + " runs"
                                      : std::string("the runs")) +
        " known at each generation; a run that died out counts as 0" + input.population_note + ".";
    input.risk_title =
        criterion == nullptr ? "Died out by each generation" : risk_title(*criterion, groups);
    return input;
}

PlotInput plot_of_run(const CommandLine& command_line, std::uint16_t starting_population,
                      const Scenario* forces, const RiskCriterion* criterion) {
    // Replicate r runs with seed + r, so a shard's replicates start at the
    // seed of its first one.
    return collect_plot(
        run_source(command_line), starting_population,
        command_line.seed + static_cast<std::uint32_t>(command_line.first_replicate),
        command_line.replicates, command_line.generations, forces, criterion);
}

int write_plot(std::string_view program, const CommandLine& command_line,
               std::uint16_t starting_population, const Scenario* forces,
               const RiskCriterion* criterion) {
    const std::string svg =
        plot_svg(plot_of_run(command_line, starting_population, forces, criterion));
    const std::string& path = *command_line.plot;
    // Binary, so that the same bytes are written on every platform.
    std::FILE* file = open_for_writing(path);
    bool written = file != nullptr;
    int error = errno;
    if (written) {
        written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
        written = std::fflush(file) == 0 && written;
        error = errno;
        written = std::fclose(file) == 0 && written;
    }
    if (!written) {
        report(program, "cannot write the picture " + quoted(path) + ": " + std::strerror(error));
        return 1;
    }
    return 0;
}

}  // namespace apps
