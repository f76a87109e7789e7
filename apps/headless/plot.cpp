#include "apps/headless/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "apps/headless/svg_writer.h"

namespace apps {

namespace {

constexpr double kWidth = 960;
constexpr double kHeight = 780;
constexpr double kTickSize = 12;
constexpr double kLabelSize = 13;
constexpr double kTitleSize = 15;
constexpr const char* kAxis = "#444";
constexpr const char* kGrid = "#e4e4e4";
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

// A legend's background.
Style panel_style() {
    Style style = filled("#ffffff", 0.85);
    style.stroke = "#cccccc";
    style.stroke_width = 1;
    return style;
}

struct Box {
    double left, top, right, bottom;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// The step of "round" ticks, 1, 2 or 5 times a power of ten, that puts at
// most `most` steps across `span` (> 0).
std::int64_t tick_step(std::int64_t span, std::int64_t most) {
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
        population({80, 100, 930, 400});
        risk({80, 500, 445, 720});
        ages({565, 500, 930, 720});
        return svg_.finish();
    }

  private:
    double x_of(const Box& box, double generation) const {
        return box.left + generation / input_.generations * box.width();
    }

    void generation_axis(const Box& box, const char* panel) {
        const std::int64_t step = tick_step(input_.generations, 8);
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

    void y_tick(const Box& box, double y, const char* panel, const std::string& value,
                const std::string& label) {
        PathData tick;
        tick.move_to(box.left - 5, y);
        tick.line_to(box.left, y);
        svg_.path(tick, stroked(kAxis, 1), attributes(panel, "y", value));
        svg_.text(box.left - 8, y + 4, label, kTickSize, Anchor::kEnd);
    }

    void legend_line(double x, double y, const char* colour, double width, const char* label) {
        PathData line;
        line.move_to(x, y - 4);
        line.line_to(x + 22, y - 4);
        svg_.path(line, stroked(colour, width));
        svg_.text(x + 28, y, label, kTickSize, Anchor::kStart);
    }

    void legend_box(double x, double y, const char* colour, double opacity, const char* label) {
        svg_.rectangle(x, y - 10, 22, 11, filled(colour, opacity));
        svg_.text(x + 28, y, label, kTickSize, Anchor::kStart);
    }

    // The log scale runs from 1 to the first power of ten at or above the
    // largest figure; 0 (a run that died out) has a row of its own below.
    void population(const Box& box) {
        svg_.begin_group("population");
        svg_.text(box.left, box.top - 14, "Notional population (log scale)", kTitleSize,
                  Anchor::kStart, "#111", true);
        double largest = 10;
        for (const PopulationBand& b : input_.population) {
            largest = std::max(largest, b.high);
        }
        for (const auto& run : input_.runs) {
            for (const PopulationPoint& p : run) {
                largest = std::max(largest, p.notional);
            }
        }
        int decades = 0;
        double power = 1;
        while (power < largest) {
            power *= 10;
            ++decades;
        }
        const double zero_y = box.bottom - 6;
        const double one_y = box.bottom - 30;
        const auto y_of = [&](double n) {
            if (!(n >= 1)) {
                return zero_y;
            }
            return one_y - std::log10(n) / decades * (one_y - box.top);
        };
        const int label_every = decades > 8 ? 2 : 1;
        power = 1;
        for (int k = 0; k <= decades; ++k, power *= 10) {
            const double y = one_y - static_cast<double>(k) / decades * (one_y - box.top);
            horizontal_grid(box, y);
            if (k % label_every == 0) {
                y_tick(box, y, "population", fixed_decimal(power, 0), power_label(k));
            }
        }
        y_tick(box, zero_y, "population", "0", "0");
        generation_axis(box, "population");
        svg_.text(box.left - 58, (box.top + box.bottom) / 2, "individuals", kLabelSize,
                  Anchor::kMiddle, "#222", false, true);

        if (!input_.population.empty()) {
            PathData band;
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
            svg_.path(line, stroked(kRunColours[colour++ % std::size(kRunColours)], 1.2),
                      "class=\"run\"");
        }
        PathData median;
        for (const PopulationBand& b : input_.population) {
            if (median.empty()) {
                median.move_to(x_of(box, b.generation), y_of(b.median));
            } else {
                median.line_to(x_of(box, b.generation), y_of(b.median));
            }
        }
        svg_.path(median, stroked(kMedian, 2.5), "class=\"median\"");
        frame(box);

        const double lx = box.left + 14;
        const double ly = box.top + 16;
        svg_.rectangle(lx - 6, ly - 14, 190, 64, panel_style());
        legend_line(lx, ly, kMedian, 2.5, "median");
        legend_box(lx, ly + 18, kBand, 0.6, "5 % to 95 % of the runs");
        legend_line(lx, ly + 36, kRunColours[0], 1.2, "single runs");
        svg_.text(box.left, box.bottom + 58, input_.population_note, kTickSize, Anchor::kStart,
                  "#555");
        svg_.end_group();
    }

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
        svg_.text(box.left, box.top - 14, input_.risk_title, kTitleSize, Anchor::kStart, "#111",
                  true);
        share_axis(box, "risk", 1, 5);
        generation_axis(box, "risk");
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
        frame(box);
        const double lx = box.left + 14;
        const double ly = box.top + 16;
        svg_.rectangle(lx - 6, ly - 14, 160, 46, panel_style());
        legend_line(lx, ly, kRisk, 2.5, "share of the runs");
        legend_box(lx, ly + 18, kRiskBand, 0.55, "95 % interval");
        svg_.end_group();
    }

    void ages(const Box& box) {
        svg_.begin_group("ages");
        svg_.text(box.left, box.top - 14, input_.age_title, kTitleSize, Anchor::kStart, "#111",
                  true);
        const std::size_t groups = std::max(input_.stable_age.size(), input_.simulated_age.size());
        double largest = 0;
        for (const double s : input_.stable_age) {
            largest = std::max(largest, s);
        }
        for (const double s : input_.simulated_age) {
            largest = std::isnan(s) ? largest : std::max(largest, s);
        }
        // Ticks every 5, 10 or 20 %, up to the first one at or above the
        // largest share, counted in hundredths so that they come out exact.
        const int step = largest <= 0.2 ? 5 : (largest <= 0.5 ? 10 : 20);
        int top = step;
        while (top < 100 && top < largest * 100) {
            top += step;
        }
        const double top_share = top / 100.0;
        share_axis(box, "ages", top_share, top / step);
        const double slot = groups > 0 ? box.width() / static_cast<double>(groups) : box.width();
        const double bar = slot * 0.36;
        const auto bars = [&](const std::vector<double>& shares, double offset, const char* colour,
                              const char* name) {
            for (std::size_t a = 0; a < shares.size(); ++a) {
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
        bars(input_.stable_age, slot * 0.13, kStable, "stable");
        bars(input_.simulated_age, slot * 0.51, kSimulated, "simulated");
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
        const double lx = box.right - 150;
        const double ly = box.top + 16;
        svg_.rectangle(lx - 6, ly - 14, 156, 46, panel_style());
        legend_box(lx, ly, kStable, 1, "stable (matrix)");
        legend_box(lx, ly + 18, kSimulated, 1, "simulated");
        svg_.end_group();
    }

    const PlotInput& input_;
    SvgWriter svg_;
};

}  // namespace

std::string plot_svg(const PlotInput& input) {
    return Picture(input).draw();
}

}  // namespace apps
