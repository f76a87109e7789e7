// SPDX-License-Identifier: MIT
// An independent model of what a run must show: the population followed
// individual by individual with its own generator, and each screen as rows of
// UTF-8 text, to hold the program's screens against.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sim/extended/extended.h"
#include "sim/texts.h"

namespace e2e {

// Code page 852 text (the program's own constants) as UTF-8. Only the
// characters the program's texts use are known; any other byte throws.
std::string utf8(std::string_view cp852);

struct Parameters {
    std::uint32_t population = 0;
    int groups = 0;
    std::vector<double> death;  // [1..groups], death[groups] = 1
    std::vector<double> birth;  // [1..groups], birth[groups] = 0
};

// A parameter file of plain decimal values, the first word of each line.
Parameters parse_parameters(const std::string& file);

using Screen = std::vector<std::string>;  // 25 rows, trailing blanks trimmed

// A character grid written the way the program writes: no wrap, CR LF.
class ScreenWriter {
  public:
    ScreenWriter();
    void move(int column, int row);
    void write(std::string_view text_utf8);
    void line_break();
    // The title line of every screen: centred on column 40 of row 1.
    void heading(std::string_view text_utf8);
    Screen rows() const;

  private:
    std::vector<std::u32string> grid_;
    int column_ = 1;
    int row_ = 1;
};

enum class Build { kSimulator, kFrame };

class ReferenceRun {
  public:
    // The frames are drawn with `texts`, the screens' language.
    ReferenceRun(const Parameters& p, Build build,
                 const sim::texts::ScreenTexts& texts = sim::texts::kHungarian);

    // Advances and draws until the frame of generation t has been drawn, or
    // the run has stopped before it. Returns whether frame t exists.
    bool run_to(int t);
    // Runs until the loop of the run ends (extinction or overpopulation).
    void run_to_end(int limit = 100000);
    // Whether the run goes on after the frame just drawn.
    bool goes_on() const { return population_ > 0 && !too_large_; }

    int generation() const { return generation_; }
    std::uint32_t population() const { return population_; }
    int thinnings() const { return static_cast<int>(notices_.size()); }
    int largest_population() const { return largest_; }

    const Screen& frame(int t) const { return frames_.at(t); }
    bool has_frame(int t) const { return frames_.count(t) != 0; }
    // The screen while each thinning notice waits for its key, and the
    // generation whose frame stands under it.
    struct Notice {
        int under_generation;
        Screen screen;
    };
    const std::vector<Notice>& notices() const { return notices_; }

  private:
    double uniform();
    void advance_generation();
    void compact();
    void relieve();
    void draw_frame();

    Parameters p_;
    Build build_;
    const sim::texts::ScreenTexts& texts_;
    std::mt19937 rng_{0u};
    std::vector<std::uint8_t> ages_;  // [1..population]
    std::vector<std::int32_t> per_group_;
    std::uint32_t population_ = 0;
    int generation_ = 0;
    double bar_scale_ = 1;
    double sample_factor_ = 1;
    bool too_large_ = false;
    int largest_ = 0;
    Screen last_frame_;
    std::map<int, Screen> frames_;
    std::vector<Notice> notices_;
};

// The heading of the frame, as text: "...(T:t, Max:m, N:n)".
std::string frame_heading(int t, const std::string& max, const std::string& n,
                          const sim::texts::ScreenTexts& texts = sim::texts::kHungarian);

// A real written right-aligned in `width` with `decimals` decimals, the way the
// program writes its numbers (a tie in the decimal text rounds away from zero).
std::string number_text(sim::Extended value, int width, int decimals);

// The end screen: "Vége" and the reason below an empty row.
Screen end_screen(std::string_view reason_cp852,
                  const sim::texts::ScreenTexts& texts = sim::texts::kHungarian);

// Rows that differ, for failure messages.
std::string difference(const Screen& expected, const Screen& actual);

}  // namespace e2e
