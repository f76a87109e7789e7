// SPDX-License-Identifier: MIT
#include "apps/headless/analysis_report.h"
#include "apps/messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "apps/headless/batch_summary.h"
#include "apps/headless/replicate_statistics.h"
#include "apps/headless/share_text.h"
#include "apps/headless/wrapped_text.h"

namespace apps {

namespace {

// Turns a filled AnalysisResults into text, neither printing it nor changing the results. One path
// is for a reader: small helpers make cells out of numbers, laid_out() sizes the columns around
// them, and analysis_table() stacks the tables with their wrapped notes. The other,
// analysis_tsv(), writes the bare numbers, one named value to a line. Both take the extinction
// share from extinction_share() and read the vectors by age through at_or_nan(), so a figure that
// is missing shows as "-" in the table and as a NaN in the lines. The two paths keep no state
// between calls and can run in either order.
constexpr int kFigureDecimals = 5;
// For reproductive values and matrix entries this is the exact number of decimals. A share may be
// given a different number by share_text(), see shown_share().
constexpr int kShareDecimals = 4;

// Widths count bytes, which equal printed columns as long as the text is plain ASCII. Text already
// as wide as asked comes back whole, never cut.
std::string padded_left(std::string text, std::size_t width) {
    // The sizes are unsigned: without this test a text longer than the width would make the
    // subtraction wrap round to a huge count.
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string padded_right(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// A column of a table: figures aligned on their right, or words on their
// left.
struct Column {
    // The tables fill these fields by position, so their order matters: {"95 % interval", 0, true,
    // 3} is a column of words with no least width and three blanks before it.
    std::string heading;
    std::size_t width = 0;  // the least; a wider cell widens the whole column
    bool left = false;
    std::size_t before = 0;  // blanks always written before it
};

// A row of a table and what its figures need said, if anything.
struct Row {
    // May be shorter than the list of columns: the cells left out are printed blank, and a cell
    // past the last column is ignored.
    std::vector<std::string> cells;
    std::vector<std::string> note;  // phrases, kept together where they fit
};

// The headings and the rows under them. Each column is as wide as its widest
// cell needs (one blank after words, two before figures), so that a long
// label or figure moves its whole column, never its row alone. A row's note
// follows it, wrapped, under the first column of figures.
std::string laid_out(std::vector<Column> columns, const std::vector<Row>& rows) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Column& column = columns[c];
        // A first column of figures needs no margin, having nothing on its left to be kept apart
        // from. The label "died out by generation 100" has 26 characters and is a column of words,
        // so it needs 27 and widens a column set to 26.
        const std::size_t margin = column.left ? 1 : c == 0 ? 0 : 2;
        column.width = std::max(column.width, column.heading.size() + margin);
        for (const Row& row : rows) {
            if (c < row.cells.size()) {
                column.width = std::max(column.width, row.cells[c].size() + margin);
            }
        }
    }
    const auto line = [&columns](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A short row is filled up with empty cells, so that the same code writes the
            // headings, full rows and rows such as "R0" that have one figure.
            const std::string cell = c < cells.size() ? cells[c] : std::string();
            text.append(columns[c].before, ' ');
            text += columns[c].left ? padded_right(cell, columns[c].width)
                                    : padded_left(cell, columns[c].width);
        }
        // Takes off the blanks that padding left at the end. On a line of nothing but blanks the
        // search gives npos, and npos + 1 is 0, so the whole line is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text + "\n";
    };
    std::vector<std::string> headings;
    for (const Column& column : columns) {
        headings.push_back(column.heading);
    }
    std::string text = line(headings);
    std::size_t note_indent = columns[0].width;
    // The figures stand at the right of their column, so the note starts where the heading's text
    // does, not at the column's edge. With a first column of 26 and "asymptotic", 10 characters in
    // a column of 12, the indent is 26 + 12 - 10 = 28. Where the second column holds words, the
    // note starts at the end of the first.
    if (columns.size() > 1 && !columns[1].left) {
        note_indent += columns[1].before + columns[1].width - columns[1].heading.size();
    }
    for (const Row& row : rows) {
        text += line(row.cells);
        if (!row.note.empty()) {
            text += wrapped(row.note, note_indent, note_indent);
        }
    }
    return text;
}

// A figure for the table: fixed decimals, "-" where it is undefined.
std::string shown(double value, int decimals) {
    // NaN and the infinities are taken out before printf formatting, whose spelling of them can
    // differ between C libraries.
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

// The bounds are inclusive: 2 and 2 give "age group 2", 2 and 4 give "age groups 2 to 4".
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

// A plain count treats every replicate as watched to the end. Once one was censored that no longer
// holds, so the share is then read off the risk curve of the extinctions at the last generation.
// The table and the lines for scripts both call this, which keeps them on the same estimate.
ExtinctionShare extinction_share(const SimulatedFigures& sim, std::int32_t generations) {
    ExtinctionShare result;
    result.censored = !sim.censored_at.empty();
    if (result.censored) {
        const RiskRow row = risk_row_at(risk_curve(sim.extinction, generations), generations);
        result.share = row.share;
        result.interval = row.interval;
    } else {
        // The cast makes this a floating-point division: 3 of 8 gives 0.375, where whole numbers
        // would give 0.
        result.share = static_cast<double>(sim.extinct) / sim.replicates;
        result.interval = wilson_interval(sim.extinct, sim.replicates);
    }
    return result;
}

// Lets the loops over the age groups run to the full number of groups even where a vector is
// shorter or empty. The NaN then marks the figure as undefined instead of reading past the end.
double at_or_nan(const std::vector<double>& values, std::size_t i) {
    return i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN();
}

// The wording follows the kind of figure the analysis chose. At lambda = 1 the net reproduction R0
// is 1 as well, so the usual ratio would be 0 / 0 and its limit stands in. The undefined kind
// leaves the switch for the last return, which also gives the function a result for a value
// outside the enumeration.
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

// The periodic case is tested first because its ratio is an ordinary 1, which the general wording
// would pass off as slow settling. An infinite ratio means that lambda2 is 0; the number of
// generations then comes from the length of the stable age vector.
std::string damping_note(const LeslieAnalysis& m) {
    if (m.period > 1) {
        return "periodic: |lambda2| = lambda, the structure never settles";
    }
    if (std::isinf(m.damping_ratio)) {
        return "no other eigenvalue but 0: the structure is stable within " +
               counted(static_cast<std::int64_t>(m.stable_age.size()), "generation", "generations");
    }
    return "lambda / |lambda2|, per generation";
}

// What an entry of the matrix stands for.
std::string entry_meaning(const EntrySensitivity& entry) {
    // Row 1 of a Leslie matrix holds the births and the entries below the diagonal hold the
    // survival into the next group. In both the column is the group the rate belongs to: a(1,3) is
    // the fertility of group 3, a(4,3) its survival.
    return (entry.row == 1 ? "fertility of group " : "survival of group ") +
           std::to_string(entry.column);
}

std::string sensitivity_table(const LeslieAnalysis& m) {
    // With no entries the whole block goes, its leading blank line included, so the caller can
    // append the result without a test.
    if (m.sensitivities.empty()) {
        return {};
    }
    std::vector<Row> rows;
    for (const EntrySensitivity& entry : m.sensitivities) {
        rows.push_back(
            {{"a(" + std::to_string(entry.row) + "," + std::to_string(entry.column) + ")",
              entry_meaning(entry), shown(entry.value, kShareDecimals),
              shown(entry.sensitivity, kFigureDecimals), shown(entry.elasticity, kFigureDecimals)},
             {}});
    }
    return "\n" +
           laid_out({{"entry", 12, true},
                     {"meaning", 22, true},
                     {"value", 10},
                     {"sensitivity", 14},
                     {"elasticity", 14}},
                    rows) +
           wrapped(
               "sensitivity: d lambda / d a(i,j); elasticity: the share of lambda's "
               "proportional change, (a / lambda) d lambda / d a, summing to 1 over the "
               "entries.");
}

// A template so that whole numbers stay whole: period 1 is written as 1, and doubles go through
// the floating-point overload.
template <typename Number>
void tsv_line(std::string& out, std::string_view name, Number value) {
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // and it ignores the locale, so the decimal sign is a point everywhere. It writes no
    // terminating null, hence the append up to the returned end. 64 characters are ample for a
    // double or a 64-bit integer.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out += name;
    out += '\t';
    out.append(text, end);
    out += '\n';
}

}  // namespace

// Adding kRows - 1 before dividing rounds up: 12 generations give 3, 5, 8, 10 and 12. The last
// step always lands on the number asked for itself. The result rises strictly, which the running
// totals in analysis_table() depend on.
std::vector<std::int32_t> risk_table_generations(std::int32_t generations) {
    constexpr std::int64_t kRows = 5;
    std::vector<std::int32_t> shown_at;
    for (std::int64_t k = 1; k <= kRows; ++k) {
        // The 64-bit k makes the product 64-bit too, so five times a large number of generations
        // does not overflow.
        const auto g = static_cast<std::int32_t>((generations * k + kRows - 1) / kRows);
        // Few generations give the same value twice: 3 yields 1, 2, 2, 3, 3, of which 1, 2 and 3
        // are kept.
        if (shown_at.empty() || g > shown_at.back()) {
            shown_at.push_back(g);
        }
    }
    return shown_at;
}

// Builds the report from top to bottom: the heading, the main figures, the shares by age, the
// sensitivities, the stochastic growth where there is one, the explanations and last the risk
// table. Notes that apply to some runs only are added under their own conditions.
std::string analysis_table(const AnalysisResults& results) {
    const LeslieAnalysis& m = results.matrix;
    const SimulatedFigures& sim = results.simulated;
    // The generation the simulated figures were taken in, which can lie before the last one. The
    // growth and the age shares refer to it, while extinction and risk go on to the last.
    const std::int32_t at = sim.at_generation;
    const std::string last = std::to_string(results.generations);

    std::string text =
        wrapped("Leslie matrix of " + results.file + ": " +
                    counted(results.groups, "age group", "age groups"),
                2) +
        "Start: " + counted(results.starting_population, "individual", "individuals") +
        " in group 1\n";
    // Seeds count up by one per replicate: seed 5 with 10 replicates ends at 14. The sum is taken
    // in 64 bits, so it does not wrap in the width of the seed.
    const std::string last_seed = std::to_string(std::int64_t{results.seed} + sim.replicates - 1);
    text += wrapped({"Replicates: " + std::to_string(sim.replicates) + " of " +
                         counted(results.generations, "generation", "generations") + ",",
                     sim.replicates == 1
                         ? "seed " + last_seed
                         : "seeds " + std::to_string(results.seed) + " to " + last_seed},
                    2) +
            "\n";

    const ExtinctionShare extinct = extinction_share(sim, results.generations);
    // Given as separate phrases so that a line break falls between them and not inside an
    // interval, where they fit.
    std::vector<std::string> extinct_note;
    if (extinct.censored) {
        extinct_note = {"Kaplan-Meier,",
                        "95 % interval " + shown_share(extinct.interval.low) + " to " +
                            shown_share(extinct.interval.high),
                        "(Wilson on the Greenwood effective size);",
                        std::to_string(sim.censored_at.size()) + " censored"};
    } else {
        extinct_note = {"95 % Wilson interval " + shown_share(extinct.interval.low) + " to " +
                        shown_share(extinct.interval.high)};
    }
    // The growth is a mean over the window that ends at the generation of the figures: 200 with a
    // window of 50 reads "150 to 200". Rows with one figure leave the other columns blank, while
    // the extinction row puts "-" there to say that no such figure exists.
    text += laid_out(
        {{"", 26, true}, {"asymptotic", 12}, {"expected", 12}, {"simulated", 12}},
        {{{"growth per generation", shown(m.lambda, kFigureDecimals),
           shown(results.expected.growth, kFigureDecimals), shown(sim.growth(), kFigureDecimals)},
          {"lambda;", "mean over generations " + std::to_string(at - sim.window) + " to " +
                          std::to_string(at)}},
         {{"r = ln lambda", shown(m.r, kFigureDecimals)}, {}},
         {{"R0", shown(m.r0, kFigureDecimals)}, {}},
         {{"generation time", shown(m.generation_time, kFigureDecimals)},
          {generation_time_note(m)}},
         {{"damping ratio", shown(m.damping_ratio, kFigureDecimals)}, {damping_note(m)}},
         {{"died out by generation " + last, "-", "-", shown_share(extinct.share)}, extinct_note}});

    text += "\n";
    std::vector<Row> ages;
    // The vectors start at 0 and the age groups at 1, so element a belongs to group a + 1.
    for (std::size_t a = 0; a < static_cast<std::size_t>(results.groups); ++a) {
        ages.push_back({{std::to_string(a + 1), shown_share(at_or_nan(m.stable_age, a)),
                         shown_share(at_or_nan(results.expected.age_share, a)),
                         shown_share(at_or_nan(sim.age_share, a)),
                         shown(at_or_nan(m.reproductive_value, a), kShareDecimals)},
                        {}});
    }
    text += laid_out({{"age group", 9},
                      {"stable share", 14},
                      {"expected share", 16},
                      {"simulated share", 17},
                      {"reproductive value", 20}},
                     ages);

    text += sensitivity_table(m);
    if (results.stochastic) {
        text += "\n" + stochastic_growth_text(*results.stochastic);
    }

    text += "\n";
    // 12 is the length of "asymptotic: "; the other two labels are filled up with blanks to the
    // same length, so the explanations line up.
    text += wrapped("asymptotic: the matrix's dominant eigenvalue and stable age structure.", 12);
    text += wrapped("expected:   the matrix's projection of the starting table to generation " +
                        std::to_string(at) + ", which the mean of the replicates estimates.",
                    12);
    text += wrapped(
        "simulated:  the mean over the replicates of the notional populations, those that died "
        "out counted as 0.",
        12);
    // Comes before the test of the period, so that a population without births gets the one note
    // that applies to it. The comparison is exact: a tiny positive lambda does not count as no
    // births.
    if (m.lambda == 0) {
        text += wrapped("Nobody is ever born: every population dies out within " +
                        counted(results.groups, "generation", "generations") + ".");
    } else if (m.period > 1) {
        text += wrapped("Newborns come only at ages that are multiples of " +
                        counted(m.period, "generation", "generations") +
                        ": the matrix is periodic, and the age structure oscillates instead of "
                        "settling to the stable one.");
    }
    if (at < results.generations) {
        text += wrapped("A replicate grew too large for the sample in generation " +
                        std::to_string(at) + ": the growth and the shares are taken there.");
    }
    if (!sim.censored_at.empty()) {
        text += wrapped("Censored: " + censoring_text(sim.censored_at) + ";") +
                "the shares count each only up to there.\n";
    }

    const RiskCurve& risk = results.risk;
    text +=
        "\n" +
        wrapped({"Risk of falling to " + shown(risk.criterion.threshold, 0) + " or below",
                 "(notional population of " + groups_text(risk.criterion) + "),", "Kaplan-Meier,",
                 "with its 95 % interval", "(Wilson on the Greenwood effective size):"});
    // The rows of the curve are per generation, while the table shows totals up to a generation.
    // Both lists rise, so one walk through the curve is enough and each of its rows is added once.
    // If generations 3 and 5 saw 1 and 2 fall, the totals read 1 at generation 3 and 3 at
    // generation 5.
    std::vector<Row> risk_rows;
    std::int64_t fallen = 0;
    std::int64_t censored = 0;
    // This name hides the function counted() for the rest of the function.
    std::size_t counted = 0;  // rows added up so far
    for (const std::int32_t g : risk_table_generations(results.generations)) {
        for (; counted < risk.rows.size() && risk.rows[counted].generation <= g; ++counted) {
            fallen += risk.rows[counted].reached;
            censored += risk.rows[counted].censored;
        }
        const RiskRow row = risk_row_at(risk, g);
        risk_rows.push_back(
            {{std::to_string(g), std::to_string(row.at_risk), std::to_string(fallen),
              std::to_string(censored), shown_share(row.share),
              shown_share(row.interval.low) + " to " + shown_share(row.interval.high)},
             {}});
    }
    // The interval is a column of words, which gets no margin on its left; the three blanks before
    // it keep it off the risk.
    text += laid_out({{"generation", 12},
                      {"at risk", 10},
                      {"fallen", 10},
                      {"censored", 10},
                      {"risk", 12},
                      {"95 % interval", 0, true, 3}},
                     risk_rows);
    text += wrapped(
        "at risk: the replicates not yet fallen and still watched as the generation began; "
        "fallen and censored: those counted so far.");
    return text;
}

// Scripts read these names, so a renamed line breaks them. Numbers are written in full and not
// rounded as in the table.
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
    // Two loops over the same entries, so that all the sensitivities come before the first
    // elasticity.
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
    // These lines are left out altogether when the rates do not vary, so a script has to look for
    // the name and not count lines.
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
