// SPDX-License-Identifier: MIT
// The analysis written out: the matrix's figures beside what its projection
// expects and what the replicates show, as an aligned table for reading or
// as name<TAB>value lines for scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/headless/leslie_matrix.h"
#include "apps/headless/replicate_figures.h"
#include "apps/headless/risk_curve.h"
#include "apps/headless/stochastic_growth.h"

namespace apps {

struct AnalysisResults {
    std::string file;
    int groups = 0;
    std::uint16_t starting_population = 0;
    std::uint32_t seed = 0;
    std::int32_t generations = 0;
    LeslieAnalysis matrix;
    // The projection of the starting table to simulated.at_generation.
    Projection expected;
    SimulatedFigures simulated;
    // The risk curve of the criterion over the generations asked for.
    RiskCurve risk;
    // log lambda_s where the rates vary from year to year.
    std::optional<StochasticGrowth> stochastic;
};

// The generations the analysis shows the risk curve at: a fifth of the
// generations asked for, two fifths, ..., all of them, rounded up.
std::vector<std::int32_t> risk_table_generations(std::int32_t generations);

std::string analysis_table(const AnalysisResults& results);

// lambda, r, R0, generation_time, period, damping_ratio, lambda2_modulus,
// stable_age_K, reproductive_value_K, sensitivity_I_J and then
// elasticity_I_J for the non-zero entries (row by row), expected_growth,
// expected_age_K, sim_generation, sim_growth, sim_age_K, sim_extinct,
// sim_extinct_low, sim_extinct_high (Kaplan-Meier where runs were censored),
// sim_censored, and risk, risk_low and risk_high by the last generation;
// under environmental variation then log_lambda_s, log_lambda_s_low,
// log_lambda_s_high, log_lambda_s_approx, log_lambda_s_approx_low,
// log_lambda_s_approx_high and stochastic_years;
// counts as whole numbers, every other value in the shortest text that reads
// back as the same double ("nan" where a figure is undefined, "inf" or
// "-inf" where it is infinite).
std::string analysis_tsv(const AnalysisResults& results);

}  // namespace apps
