// SPDX-License-Identifier: MIT
// The picture of a run of replicates: the notional population over the
// generations (median, 5-95 % band and a few single runs, on a log scale),
// a risk curve with its interval, and the stable against the simulated age
// structure. It knows the figures only, not how they were made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace apps {

// The notional population at one generation across the replicates.
struct PopulationBand {
    std::int32_t generation = 0;
    double low = 0;  // 5 % quantile
    double median = 0;
    double high = 0;  // 95 % quantile
};

struct PopulationPoint {
    std::int32_t generation = 0;
    double notional = 0;
};

// One generation of a risk curve: the share fallen by then and its interval.
struct RiskBand {
    std::int32_t generation = 0;
    double share = 0;
    double low = 0;
    double high = 0;
};

struct PlotInput {
    std::string title;
    std::string subtitle;
    std::int32_t generations = 1;  // the horizontal axis runs from 0 to here
    std::vector<PopulationBand> population;
    std::string population_note;  // under the panel: what the band is of
    std::vector<std::vector<PopulationPoint>> runs;
    std::string risk_title;
    std::vector<RiskBand> risk;
    std::vector<double> stable_age;     // empty when there is none
    std::vector<double> simulated_age;  // empty when unknown
    std::string age_title;
};

// The picture as an SVG document.
std::string plot_svg(const PlotInput& input);

}  // namespace apps
