// SPDX-License-Identifier: MIT
#include "apps/headless/analysis_report.h"
#include "apps/messages.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "apps/headless/batch_summary.h"
#include "apps/headless/replicate_statistics.h"
#include "apps/headless/share_text.h"

namespace apps {

namespace {

constexpr int kLabelWidth = 26;
constexpr int kColumnWidth = 12;
constexpr std::size_t kColumns = 3;  // asymptotic, expected, simulated
constexpr int kFigureDecimals = 5;
constexpr int kShareDecimals = 4;

std::string padded_left(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string padded_right(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.append(static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// A figure for the table: fixed decimals, "-" where it is undefined.
std::string shown(double value, int decimals) {
    if (std::isnan(value)) {
        return "-";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A share for the table: as many decimals as it takes to tell it from 0
// and from 1.
std::string shown_share(double value) {
    return std::isnan(value) ? "-" : share_text(value, kShareDecimals, 1);
}

std::string groups_text(const RiskCriterion& c) {
    return c.first_group == c.last_group ? "age group " + std::to_string(c.first_group)
                                         : "age groups " + std::to_string(c.first_group) + " to " +
                                               std::to_string(c.last_group);
}

// The extinction share by the last generation, Kaplan-Meier where runs were
// censored before, where it is no longer a count of those that died out.
struct ExtinctionShare {
    double share = 0;
    Interval interval;
    bool censored = false;
};

ExtinctionShare extinction_share(const SimulatedFigures& sim, std::int32_t generations) {
    ExtinctionShare result;
    result.censored = !sim.censored_at.empty();
    if (result.censored) {
        const RiskRow row = risk_row_at(risk_curve(sim.extinction, generations), generations);
        result.share = row.share;
        result.interval = row.interval;
    } else {
        result.share = static_cast<double>(sim.extinct) / sim.replicates;
        result.interval = wilson_interval(sim.extinct, sim.replicates);
    }
    return result;
}

double at_or_nan(const std::vector<double>& values, std::size_t i) {
    return i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN();
}

std::string table_row(std::string_view label, const std::vector<std::string>& cells,
                      std::string_view note = {}) {
    std::string row = padded_right(std::string(label), kLabelWidth);
    for (std::size_t c = 0; c < kColumns; ++c) {
        row += padded_left(c < cells.size() ? cells[c] : std::string(), kColumnWidth);
    }
    if (!note.empty()) {
        row += "   ";
        row += note;
    }
    row.erase(row.find_last_not_of(' ') + 1);
    return row + "\n";
}

std::string generation_time_note(const LeslieAnalysis& m) {
    switch (m.generation_time_kind) {
        case GenerationTime::kRatio:
            return "ln R0 / ln lambda";
        case GenerationTime::kMeanAgeOfParents:
            return "lambda = 1: the mean age of the parents, the limit of ln R0 / ln lambda";
        case GenerationTime::kUndefined:
            break;
    }
    return "undefined: nobody is ever born (R0 = 0)";
}

std::string damping_note(const LeslieAnalysis& m) {
    if (m.period > 1) {
        return "periodic: |lambda2| = lambda, the structure never settles";
    }
    if (std::isinf(m.damping_ratio)) {
        return "no other eigenvalue but 0: the structure is stable within " +
               std::to_string(m.stable_age.size()) + " generations";
    }
    return "lambda / |lambda2|, per generation";
}

// What an entry of the matrix stands for.
std::string entry_meaning(const EntrySensitivity& entry) {
    return (entry.row == 1 ? "fertility of group " : "survival of group ") +
           std::to_string(entry.column);
}

std::string sensitivity_table(const LeslieAnalysis& m) {
    if (m.sensitivities.empty()) {
        return {};
    }
    std::string text = "\n";
    text += padded_right("entry", 12) + padded_right("meaning", 22) + padded_left("value", 10) +
            padded_left("sensitivity", 14) + padded_left("elasticity", 14) + "\n";
    for (const EntrySensitivity& entry : m.sensitivities) {
        text +=
            padded_right(
                "a(" + std::to_string(entry.row) + "," + std::to_string(entry.column) + ")", 12) +
            padded_right(entry_meaning(entry), 22) +
            padded_left(shown(entry.value, kShareDecimals), 10) +
            padded_left(shown(entry.sensitivity, kFigureDecimals), 14) +
            padded_left(shown(entry.elasticity, kFigureDecimals), 14) + "\n";
    }
    text +=
        "sensitivity: d lambda / d a(i,j); elasticity: the share of lambda's proportional\n"
        "change, (a / lambda) d lambda / d a, summing to 1 over the entries.\n";
    return text;
}

template <typename Number>
void tsv_line(std::string& out, std::string_view name, Number value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out += name;
    out += '\t';
    out.append(text, end);
    out += '\n';
}

}  // namespace

std::vector<std::int32_t> risk_table_generations(std::int32_t generations) {
    constexpr std::int64_t kRows = 5;
    std::vector<std::int32_t> shown_at;
    for (std::int64_t k = 1; k <= kRows; ++k) {
        const auto g = static_cast<std::int32_t>((generations * k + kRows - 1) / kRows);
        if (shown_at.empty() || g > shown_at.back()) {
            shown_at.push_back(g);
        }
    }
    return shown_at;
}

std::string analysis_table(const AnalysisResults& results) {
    const LeslieAnalysis& m = results.matrix;
    const SimulatedFigures& sim = results.simulated;
    const std::int32_t at = sim.at_generation;
    const std::string last = std::to_string(results.generations);

    std::string text = "Leslie matrix of " + results.file + ": " +
                       counted(results.groups, "age group", "age groups") + ", " +
                       counted(results.starting_population, "individual", "individuals") +
                       " in group 1 at the start\n";
    const std::string last_seed = std::to_string(std::int64_t{results.seed} + sim.replicates - 1);
    text += "Replicates: " + std::to_string(sim.replicates) + " of " +
            counted(results.generations, "generation", "generations") +
            (sim.replicates == 1 ? ", seed " + last_seed
                                 : ", seeds " + std::to_string(results.seed) + " to " + last_seed) +
            "\n\n";

    text += table_row("", {"asymptotic", "expected", "simulated"});
    text += table_row(
        "growth per generation",
        {shown(m.lambda, kFigureDecimals), shown(results.expected.growth, kFigureDecimals),
         shown(sim.growth(), kFigureDecimals)},
        "lambda; mean over generations " + std::to_string(at - sim.window) + " to " +
            std::to_string(at));
    text += table_row("r = ln lambda", {shown(m.r, kFigureDecimals)});
    text += table_row("R0", {shown(m.r0, kFigureDecimals)});
    text += table_row("generation time", {shown(m.generation_time, kFigureDecimals)},
                      generation_time_note(m));
    text += table_row("damping ratio", {shown(m.damping_ratio, kFigureDecimals)}, damping_note(m));
    const ExtinctionShare extinct = extinction_share(sim, results.generations);
    text += table_row(
        "died out by generation " + last, {"-", "-", shown_share(extinct.share)},
        (extinct.censored ? "Kaplan-Meier, 95 % interval " : "95 % Wilson interval ") +
            shown_share(extinct.interval.low) + " to " + shown_share(extinct.interval.high) +
            (extinct.censored ? " (Wilson on the Greenwood effective size); " +
                                    std::to_string(sim.censored_at.size()) + " censored"
                              : std::string()));
    text += "\n";
    text += padded_right("age group", 12) + padded_left("stable share", 16) +
            padded_left("expected share", 16) + padded_left("simulated share", 17) +
            padded_left("reproductive value", 20) + "\n";
    for (std::size_t a = 0; a < static_cast<std::size_t>(results.groups); ++a) {
        text += padded_left(std::to_string(a + 1), 9) + "   " +
                padded_left(shown_share(at_or_nan(m.stable_age, a)), 16) +
                padded_left(shown_share(at_or_nan(results.expected.age_share, a)), 16) +
                padded_left(shown_share(at_or_nan(sim.age_share, a)), 17) +
                padded_left(shown(at_or_nan(m.reproductive_value, a), kShareDecimals), 20) + "\n";
    }

    text += sensitivity_table(m);
    if (results.stochastic) {
        text += "\n" + stochastic_growth_text(*results.stochastic);
    }

    text += "\n";
    text +=
        "asymptotic: the matrix's dominant eigenvalue and stable age structure.\n"
        "expected:   the matrix's projection of the starting table to generation " +
        std::to_string(at) +
        ",\n"
        "            which the mean of the replicates estimates.\n"
        "simulated:  the mean over the replicates of the notional populations, those\n"
        "            that died out counted as 0.\n";
    if (m.lambda == 0) {
        text += "Nobody is ever born: every population dies out within " +
                counted(results.groups, "generation", "generations") + ".\n";
    } else if (m.period > 1) {
        text += "Newborns come only at ages that are multiples of " + std::to_string(m.period) +
                " generations: the matrix is periodic, and the age structure oscillates\n"
                "instead of settling to the stable one.\n";
    }
    if (at < results.generations) {
        text += "A replicate grew too large for the sample in generation " + std::to_string(at) +
                ": the growth and the shares are taken there.\n";
    }
    if (!sim.censored_at.empty()) {
        text += "Censored: " + censoring_text(sim.censored_at) +
                ";\nthe shares count each only up to there.\n";
    }

    const RiskCurve& risk = results.risk;
    text += "\nRisk of falling to " + shown(risk.criterion.threshold, 0) +
            " or below (notional population of " + groups_text(risk.criterion) +
            "), Kaplan-Meier,\nwith its 95 % interval (Wilson on the Greenwood effective size):\n";
    text += padded_left("generation", 12) + padded_left("at risk", 10) + padded_left("fallen", 10) +
            padded_left("censored", 10) + padded_left("risk", 12) + "   95 % interval\n";
    std::int64_t fallen = 0;
    std::int64_t censored = 0;
    std::size_t counted = 0;  // rows added up so far
    for (const std::int32_t g : risk_table_generations(results.generations)) {
        for (; counted < risk.rows.size() && risk.rows[counted].generation <= g; ++counted) {
            fallen += risk.rows[counted].reached;
            censored += risk.rows[counted].censored;
        }
        const RiskRow row = risk_row_at(risk, g);
        text += padded_left(std::to_string(g), 12) + padded_left(std::to_string(row.at_risk), 10) +
                padded_left(std::to_string(fallen), 10) +
                padded_left(std::to_string(censored), 10) +
                padded_left(shown_share(row.share), 12) + "   " + shown_share(row.interval.low) +
                " to " + shown_share(row.interval.high) + "\n";
    }
    text +=
        "at risk: the replicates not yet fallen and still watched as the generation began;\n"
        "fallen and censored: those counted so far.\n";
    return text;
}

std::string analysis_tsv(const AnalysisResults& results) {
    const LeslieAnalysis& m = results.matrix;
    const SimulatedFigures& sim = results.simulated;
    const auto groups = static_cast<std::size_t>(results.groups);
    std::string out;
    tsv_line(out, "lambda", m.lambda);
    tsv_line(out, "r", m.r);
    tsv_line(out, "R0", m.r0);
    tsv_line(out, "generation_time", m.generation_time);
    tsv_line(out, "period", m.period);
    tsv_line(out, "damping_ratio", m.damping_ratio);
    tsv_line(out, "lambda2_modulus", m.second_modulus);
    for (std::size_t a = 0; a < groups; ++a) {
        tsv_line(out, "stable_age_" + std::to_string(a + 1), at_or_nan(m.stable_age, a));
    }
    for (std::size_t a = 0; a < groups; ++a) {
        tsv_line(out, "reproductive_value_" + std::to_string(a + 1),
                 at_or_nan(m.reproductive_value, a));
    }
    for (const EntrySensitivity& entry : m.sensitivities) {
        tsv_line(out,
                 "sensitivity_" + std::to_string(entry.row) + "_" + std::to_string(entry.column),
                 entry.sensitivity);
    }
    for (const EntrySensitivity& entry : m.sensitivities) {
        tsv_line(out,
                 "elasticity_" + std::to_string(entry.row) + "_" + std::to_string(entry.column),
                 entry.elasticity);
    }
    tsv_line(out, "expected_growth", results.expected.growth);
    for (std::size_t a = 0; a < groups; ++a) {
        tsv_line(out, "expected_age_" + std::to_string(a + 1),
                 at_or_nan(results.expected.age_share, a));
    }
    tsv_line(out, "sim_generation", sim.at_generation);
    tsv_line(out, "sim_growth", sim.growth());
    for (std::size_t a = 0; a < groups; ++a) {
        tsv_line(out, "sim_age_" + std::to_string(a + 1), at_or_nan(sim.age_share, a));
    }
    const ExtinctionShare extinct = extinction_share(sim, results.generations);
    tsv_line(out, "sim_extinct", extinct.share);
    tsv_line(out, "sim_extinct_low", extinct.interval.low);
    tsv_line(out, "sim_extinct_high", extinct.interval.high);
    tsv_line(out, "sim_censored", static_cast<std::int64_t>(sim.censored_at.size()));
    const RiskRow risk = risk_row_at(results.risk, results.generations);
    tsv_line(out, "risk", risk.share);
    tsv_line(out, "risk_low", risk.interval.low);
    tsv_line(out, "risk_high", risk.interval.high);
    if (const auto& s = results.stochastic) {
        tsv_line(out, "log_lambda_s", s->simulated.value);
        tsv_line(out, "log_lambda_s_low", s->simulated.interval.low);
        tsv_line(out, "log_lambda_s_high", s->simulated.interval.high);
        tsv_line(out, "log_lambda_s_approx", s->approximation.value);
        tsv_line(out, "log_lambda_s_approx_low", s->approximation.interval.low);
        tsv_line(out, "log_lambda_s_approx_high", s->approximation.interval.high);
        tsv_line(out, "stochastic_years", s->years);
    }
    return out;
}

}  // namespace apps
