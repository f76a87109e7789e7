// SPDX-License-Identifier: MIT
#include "apps/headless/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "apps/headless/svg_writer.h"

namespace apps {

namespace {

// Draws the results of a batch of runs as one SVG picture: a wide population panel on a log scale,
// and below it a risk panel and an age-structure panel. plot_svg hands the input to a Picture,
// whose draw() lays out the three boxes and returns the finished text. Each panel method opens a
// group, works out its scale, draws grid and axes, then the data, then the legend, and closes the
// group. The order matters because SVG paints later shapes over earlier ones. All of them append
// to the one shared SvgWriter.
constexpr double kWidth = 960;
constexpr double kHeight = 800;
constexpr double kTickSize = 12;
constexpr double kLabelSize = 13;
constexpr double kTitleSize = 15;
constexpr const char* kAxis = "#444";
constexpr const char* kGrid = "#e4e4e4";
constexpr const char* kMinorGrid = "#f3f3f3";
constexpr const char* kBand = "#9ecae1";
constexpr const char* kMedian = "#08519c";
constexpr const char* kRisk = "#d94801";
constexpr const char* kRiskBand = "#fdae6b";
constexpr const char* kStable = "#4d4d4d";
constexpr const char* kSimulated = "#41ab5d";
constexpr const char* kRunColours[] = {"#c994c7", "#bcbddc", "#a1d99b", "#fdd0a2", "#d9d9d9"};

Style stroked(const char* colour, double width) {
    Style style;
    style.stroke = colour;
    style.stroke_width = width;
    return style;
}

Style filled(const char* colour, double opacity = 1) {
    Style style;
    style.fill = colour;
    style.opacity = opacity;
    return style;
}

// Coordinates follow SVG, where y grows downwards, so top is the smaller number and a larger
// figure is drawn at a smaller y. The members are filled by position: left, top, right, bottom.
struct Box {
    double left, top, right, bottom;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// The step of "round" ticks, 1, 2 or 5 times a power of ten, that puts at
// most `most` steps across `span` (> 0).
std::int64_t tick_step(std::int64_t span, std::int64_t most) {
    // Tries 1, 2, 5, 10, 20, 50 and so on until `most` steps cover the span. For a span of 1000
    // and at most 8 steps, 100 covers only 800, so the answer is 200.
    std::int64_t power = 1;
    for (;;) {
        for (const std::int64_t factor : {1, 2, 5}) {
            if (span <= most * factor * power) {
                return factor * power;
            }
        }
        power *= 10;
    }
}

// The value goes between the quotes unescaped, so callers must pass text free of quotes and
// markup; here it is always digits or a formatted decimal.
std::string attributes(const char* panel, const char* axis, const std::string& value) {
    return std::string("class=\"tick\" data-panel=\"") + panel + "\" data-axis=\"" + axis +
           "\" data-value=\"" + value + "\"";
}

class Picture {
  public:
    explicit Picture(const PlotInput& input) : input_(input), svg_(kWidth, kHeight, input.title) {}

    std::string draw() {
        svg_.rectangle(0, 0, kWidth, kHeight, filled("#ffffff"));
        svg_.text(kWidth / 2, 30, input_.title, 18, Anchor::kMiddle, "#111", true);
        svg_.text(kWidth / 2, 52, input_.subtitle, kLabelSize, Anchor::kMiddle, "#555");
        // The panels also draw outside their boxes: titles 30 above, axis names 38 below, and the
        // population note 58 below. The note therefore sits at 400 + 58 = 458, clear of the lower
        // titles at 530 - 30 = 500. Keep such gaps when moving a box.
        population({80, 110, 930, 400});
        risk({80, 530, 445, 740});
        ages({565, 530, 930, 740});
        return svg_.finish();
    }

  private:
    // Puts generation 0 on the left edge and the last one on the right. The division is in
    // floating point because `generation` is a double; input_.generations must be above 0.
    double x_of(const Box& box, double generation) const {
        return box.left + generation / input_.generations * box.width();
    }

    void generation_axis(const Box& box, const char* panel) {
        const std::int64_t step = tick_step(input_.generations, 8);
        // The last tick can fall short of the right edge: 130 generations give a step of 20 and
        // ticks up to 120, while the axis itself still ends at 130.
        for (std::int64_t t = 0; t <= input_.generations; t += step) {
            const double x = x_of(box, static_cast<double>(t));
            PathData tick;
            tick.move_to(x, box.bottom);
            tick.line_to(x, box.bottom + 5);
            svg_.path(tick, stroked(kAxis, 1), attributes(panel, "x", std::to_string(t)));
            svg_.text(x, box.bottom + 19, std::to_string(t), kTickSize, Anchor::kMiddle);
        }
        svg_.text((box.left + box.right) / 2, box.bottom + 38, "generation", kLabelSize,
                  Anchor::kMiddle);
    }

    void frame(const Box& box) {
        PathData axes;
        axes.move_to(box.left, box.top);
        axes.line_to(box.left, box.bottom);
        axes.line_to(box.right, box.bottom);
        svg_.path(axes, stroked(kAxis, 1));
    }

    void horizontal_grid(const Box& box, double y) {
        PathData line;
        line.move_to(box.left, y);
        line.line_to(box.right, y);
        svg_.path(line, stroked(kGrid, 1));
    }

    // `value` is the plain number stored in the data-value attribute, `label` the text the reader
    // sees; they differ where the label is a percentage or a power of ten. The 4 units added to y
    // bring the text's baseline down so that it looks centred on the tick.
    void y_tick(const Box& box, double y, const char* panel, const std::string& value,
                const std::string& label) {
        PathData tick;
        tick.move_to(box.left - 5, y);
        tick.line_to(box.left, y);
        svg_.path(tick, stroked(kAxis, 1), attributes(panel, "y", value));
        svg_.text(box.left - 8, y + 4, label, kTickSize, Anchor::kEnd);
    }

    struct LegendItem {
        const char* colour;
        bool line;      // a stroke, else a filled swatch
        double weight;  // the stroke's width, or the swatch's opacity
        const char* label;
    };

    // One row of swatches and labels above the panel, ending at its right
    // edge, where no figure can be hidden under it. A label is taken as 6.5
    // units a character wide, about what a 12-unit sans-serif font needs.
    void legend(const Box& box, std::initializer_list<LegendItem> items) {
        double width = 0;
        for (const LegendItem& item : items) {
            width += 28 + 6.5 * static_cast<double>(std::string_view(item.label).size()) + 18;
        }
        // Each item's width includes a gap of 18 after it, and adding 18 here takes back the last
        // one. In the risk panel the items need 78.5 and 130.5 units, so the row starts at 445 -
        // 209 + 18 = 254 and its last label ends at 445. The drawing loop must advance x by the
        // same formula.
        double x = box.right - width + 18;
        const double y = box.top - 10;
        for (const LegendItem& item : items) {
            if (item.line) {
                PathData line;
                line.move_to(x, y - 4);
                line.line_to(x + 22, y - 4);
                svg_.path(line, stroked(item.colour, item.weight));
            } else {
                svg_.rectangle(x, y - 10, 22, 11, filled(item.colour, item.weight));
            }
            svg_.text(x + 28, y, item.label, kTickSize, Anchor::kStart);
            x += 28 + 6.5 * static_cast<double>(std::string_view(item.label).size()) + 18;
        }
    }

    // The log scale runs from 1 to the first power of ten at or above the
    // largest figure; 0 (a run that died out) has a row of its own below.
    void population(const Box& box) {
        svg_.begin_group("population");
        svg_.text(box.left, box.top - 30, "Notional population (log scale)", kTitleSize,
                  Anchor::kStart, "#111", true);
        // The decades from the one holding the smallest figure above 0 to
        // the one holding the largest; a figure of 0 gets a row below them.
        double largest = 0;
        double smallest = 0;
        bool zero = false;
        // A NaN fails the comparison too and counts as zero, which matches y_of below: whatever is
        // drawn in the zero row has also reserved it.
        const auto see = [&](double n) {
            if (n > 0) {
                largest = std::max(largest, n);
                smallest = smallest > 0 ? std::min(smallest, n) : n;
            } else {
                zero = true;
            }
        };
        for (const PopulationBand& b : input_.population) {
            see(b.low);
            see(b.median);
            see(b.high);
        }
        for (const auto& run : input_.runs) {
            for (const PopulationPoint& p : run) {
                see(p.notional);
            }
        }
        // Multiplying up instead of rounding a logarithm keeps exact powers in their own decade:
        // 250 gives first = 2, and 1000 gives 3. With no figure above 0, smallest stays 0 and the
        // scale starts at 1.
        int first = 0;
        double bottom_power = 1;
        while (bottom_power * 10 <= smallest) {
            bottom_power *= 10;
            ++first;
        }
        int last = first;
        double top_power = bottom_power;
        // The second condition forces at least one decade, since `decades` is a divisor below.
        // With figures from 250 to 42000 the scale runs from 100 to 100000, three decades; with
        // 100 alone it runs from 100 to 1000.
        while (top_power < largest || last == first) {
            top_power *= 10;
            ++last;
        }
        const int decades = last - first;
        const double zero_y = box.bottom - 6;
        // When a zero row is needed the log scale ends 30 units above the frame's bottom, leaving
        // 24 units between its lowest line and the zero row, so that 0 is not read as a point on
        // the scale.
        const double lowest_y = zero ? box.bottom - 30 : box.bottom;
        const double log_bottom = first;
        const auto y_of = [&](double n) {
            if (!(n > 0)) {
                return zero_y;
            }
            // With first = 2, three decades and no zero row, 1000 lies one third of the way up:
            // 400 - 1/3 * 290, about 303.3.
            return lowest_y - (std::log10(n) - log_bottom) / decades * (lowest_y - box.top);
        };
        // Above 8 decades only every second one is labelled, counted from the lowest; the grid
        // lines are still drawn for each.
        const int label_every = decades > 8 ? 2 : 1;
        for (int k = first; k <= last; ++k) {
            const double y =
                lowest_y - static_cast<double>(k - first) / decades * (lowest_y - box.top);
            // Without a zero row the lowest decade lies on the frame's bottom line and needs no
            // grid line of its own.
            if (k > first || zero) {
                horizontal_grid(box, y);
            }
            if ((k - first) % label_every == 0) {
                // The value is spelled out as a 1 and k zeros, so it stays a plain integer even
                // where the label switches to a superscript.
                y_tick(box, y, "population", "1" + std::string(static_cast<std::size_t>(k), '0'),
                       power_label(k));
            }
        }
        // Within few decades, the steps between them too: 2 to 9 times the
        // power of ten, 2 and 5 labelled.
        if (decades <= 3) {
            // Stops before `last`, because the steps above the top decade would lie outside the
            // box.
            for (int k = first; k < last; ++k) {
                for (int m = 2; m <= 9; ++m) {
                    const double y = lowest_y - (static_cast<double>(k - first) + std::log10(m)) /
                                                    decades * (lowest_y - box.top);
                    PathData grid;
                    grid.move_to(box.left, y);
                    grid.line_to(box.right, y);
                    svg_.path(grid, stroked(kMinorGrid, 1));
                    // The grid lines appear for up to three decades but their labels only for up
                    // to two, where there is room. For k = 4 the label is 20000; from k = 5 on it
                    // takes the form 2×10⁵.
                    if (decades <= 2 && (m == 2 || m == 5)) {
                        const std::string value =
                            std::to_string(m) + std::string(static_cast<std::size_t>(k), '0');
                        y_tick(box, y, "population", value,
                               k <= 4 ? value : std::to_string(m) + "\u00d7" + power_label(k));
                    }
                }
            }
        }
        if (zero) {
            y_tick(box, zero_y, "population", "0", "0");
        }
        generation_axis(box, "population");
        svg_.text(box.left - 58, (box.top + box.bottom) / 2, "individuals", kLabelSize,
                  Anchor::kMiddle, "#222", false, true);
        frame(box);

        if (!input_.population.empty()) {
            PathData band;
            // The outline runs forwards along the high edge and back along the low one, so that
            // closing it encloses the area between them. The loop repeats this first point, which
            // adds no area.
            band.move_to(x_of(box, input_.population.front().generation),
                         y_of(input_.population.front().high));
            for (const PopulationBand& b : input_.population) {
                band.line_to(x_of(box, b.generation), y_of(b.high));
            }
            for (auto b = input_.population.rbegin(); b != input_.population.rend(); ++b) {
                band.line_to(x_of(box, b->generation), y_of(b->low));
            }
            band.close();
            svg_.path(band, filled(kBand, 0.6), "class=\"band\"");
        }
        std::size_t colour = 0;
        for (const auto& run : input_.runs) {
            PathData line;
            for (const PopulationPoint& p : run) {
                if (line.empty()) {
                    line.move_to(x_of(box, p.generation), y_of(p.notional));
                } else {
                    line.line_to(x_of(box, p.generation), y_of(p.notional));
                }
            }
            // The colours repeat after the fifth run. The legend shows the first of them on behalf
            // of all the runs.
            svg_.path(line, stroked(kRunColours[colour++ % std::size(kRunColours)], 1.2),
                      "class=\"run\"");
        }
        // Drawn after the band and the single runs so that the median stays visible on top of
        // them.
        PathData median;
        for (const PopulationBand& b : input_.population) {
            if (median.empty()) {
                median.move_to(x_of(box, b.generation), y_of(b.median));
            } else {
                median.line_to(x_of(box, b.generation), y_of(b.median));
            }
        }
        svg_.path(median, stroked(kMedian, 2.5), "class=\"median\"");

        legend(box, {{kMedian, true, 2.5, "median"},
                     {kBand, false, 0.6, "5 % to 95 % of the runs"},
                     {kRunColours[0], true, 1.2, "single runs"}});
        svg_.text(box.left, box.bottom + 58, input_.population_note, kTickSize, Anchor::kStart,
                  "#555");
        svg_.end_group();
    }

    // Writes up to 10000 in full and larger powers with superscript digits, mapped one at a time:
    // 12 becomes 10¹². k must not be negative, as a minus sign would index outside the table; the
    // scale never starts below 0.
    static std::string power_label(int k) {
        if (k <= 4) {
            std::string text = "1";
            text.append(static_cast<std::size_t>(k), '0');
            return text;
        }
        static const char* const kSuperscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                    "\u2074", "\u2075", "\u2076", "\u2077",
                                                    "\u2078", "\u2079"};
        std::string text = "10";
        for (const char digit : std::to_string(k)) {
            text += kSuperscripts[digit - '0'];
        }
        return text;
    }

    // Draws ticks + 1 evenly spaced lines from 0 to top_share, which must be above 0. Call it
    // before frame(), so that the axis covers the grid line at 0.
    void share_axis(const Box& box, const char* panel, double top_share, int ticks) {
        for (int i = 0; i <= ticks; ++i) {
            const double share = top_share * i / ticks;
            const double y = box.bottom - share / top_share * box.height();
            horizontal_grid(box, y);
            const std::string percent = fixed_decimal(share * 100, 1);
            y_tick(box, y, panel, fixed_decimal(share, 4), percent + " %");
        }
    }

    void risk(const Box& box) {
        svg_.begin_group("risk");
        svg_.text(box.left, box.top - 30, input_.risk_title, kTitleSize, Anchor::kStart, "#111",
                  true);
        share_axis(box, "risk", 1, 5);
        generation_axis(box, "risk");
        frame(box);
        // The whole box height stands for a share of 1, matching the top_share of 1 given to
        // share_axis above; change both together.
        const auto y_of = [&](double share) { return box.bottom - share * box.height(); };
        if (!input_.risk.empty()) {
            PathData band;
            band.move_to(x_of(box, input_.risk.front().generation), y_of(input_.risk.front().high));
            for (const RiskBand& r : input_.risk) {
                band.line_to(x_of(box, r.generation), y_of(r.high));
            }
            for (auto r = input_.risk.rbegin(); r != input_.risk.rend(); ++r) {
                band.line_to(x_of(box, r->generation), y_of(r->low));
            }
            band.close();
            svg_.path(band, filled(kRiskBand, 0.55), "class=\"band\"");
            PathData line;
            for (const RiskBand& r : input_.risk) {
                if (line.empty()) {
                    line.move_to(x_of(box, r.generation), y_of(r.share));
                } else {
                    line.line_to(x_of(box, r.generation), y_of(r.share));
                }
            }
            svg_.path(line, stroked(kRisk, 2.5), "class=\"share\"");
        }
        legend(box, {{kRisk, true, 2.5, "share"}, {kRiskBand, false, 0.55, "95 % interval"}});
        svg_.end_group();
    }

    void ages(const Box& box) {
        svg_.begin_group("ages");
        svg_.text(box.left, box.top - 30, input_.age_title, kTitleSize, Anchor::kStart, "#111",
                  true);
        // Either list may be empty or shorter, so the slots are counted from the longer one and
        // both sets of bars share the same group positions.
        const std::size_t groups = std::max(input_.stable_age.size(), input_.simulated_age.size());
        double largest = 0;
        for (const double s : input_.stable_age) {
            largest = std::max(largest, s);
        }
        for (const double s : input_.simulated_age) {
            // A NaN share is passed over, so that the scale rests on real numbers only.
            largest = std::isnan(s) ? largest : std::max(largest, s);
        }
        // Ticks every 5, 10 or 20 %, up to the first one at or above the
        // largest share, counted in hundredths so that they come out exact.
        const int step = largest <= 0.2 ? 5 : (largest <= 0.5 ? 10 : 20);
        int top = step;
        // A little room above the tallest bar.
        while (top < 100 && top < largest * 104) {
            top += step;
        }
        const double top_share = top / 100.0;
        share_axis(box, "ages", top_share, top / step);
        // With no groups at all the whole width serves as one slot, which avoids dividing by zero.
        const double slot = groups > 0 ? box.width() / static_cast<double>(groups) : box.width();
        const double bar = slot * 0.36;
        const auto bars = [&](const std::vector<double>& shares, double offset, const char* colour,
                              const char* name) {
            for (std::size_t a = 0; a < shares.size(); ++a) {
                // Written this way round to skip NaN shares as well as zeros; neither has a bar to
                // draw.
                if (!(shares[a] > 0)) {
                    continue;
                }
                const double height = std::min(shares[a], top_share) / top_share * box.height();
                const std::string id = std::string("class=\"") + name + "\" data-group=\"" +
                                       std::to_string(a + 1) + "\"";
                svg_.rectangle(box.left + slot * static_cast<double>(a) + offset,
                               box.bottom - height, bar, height, filled(colour), id);
            }
        };
        // Within a slot the bars cover 0.13 to 0.49 and 0.51 to 0.87 of the width, a pair centred
        // on 0.5, where the group's number is written. A new bar width means new offsets.
        bars(input_.stable_age, slot * 0.13, kStable, "stable");
        bars(input_.simulated_age, slot * 0.51, kSimulated, "simulated");
        // Reached with largest = 0 exactly when neither list had a share above 0, so the text
        // never overlaps a bar.
        if (!(largest > 0)) {
            svg_.text((box.left + box.right) / 2, (box.top + box.bottom) / 2,
                      "nobody is left, and no stable structure exists", kLabelSize, Anchor::kMiddle,
                      "#555");
        }
        // Thins the numbers out as the slots get narrow: 50 groups show 5, 10, 15 and so on, 20
        // groups show the even ones, and up to 12 show each one.
        const std::size_t label_every = groups > 25 ? 5 : (groups > 12 ? 2 : 1);
        for (std::size_t a = 0; a < groups; ++a) {
            if ((a + 1) % label_every == 0 || label_every == 1) {
                svg_.text(box.left + slot * (static_cast<double>(a) + 0.5), box.bottom + 19,
                          std::to_string(a + 1), kTickSize, Anchor::kMiddle);
            }
        }
        svg_.text((box.left + box.right) / 2, box.bottom + 38, "age group", kLabelSize,
                  Anchor::kMiddle);
        frame(box);
        legend(box, {{kStable, false, 1, "stable"}, {kSimulated, false, 1, "simulated"}});
        svg_.end_group();
    }

    // Only a reference, so the input must outlive the Picture. In plot_svg the Picture is a
    // temporary that ends with the call.
    const PlotInput& input_;
    SvgWriter svg_;
};

}  // namespace

// Builds a new Picture for each call, because draw() appends to the writer inside it and is meant
// to run once per object.
std::string plot_svg(const PlotInput& input) {
    return Picture(input).draw();
}

}  // namespace apps
