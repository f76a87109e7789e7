// SPDX-License-Identifier: MIT
#include "sim/screen_output.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "sim/edition.h"
#include "sim/model_arithmetic.h"
#include "sim/number_text.h"
#include "sim/population.h"
#include "sim/texts.h"

namespace sim {

namespace {

constexpr int kNumberRow = 22;  // the row of the group numbers; bars grow up from the one above

// Leftmost column of age group a: its number, its bar above it, then a separator.
constexpr int group_column(int a) {
    return 3 * a + 4;
}

// Columns and rows beyond the 8-bit range are handed on as the console's
// 8-bit coordinates wrap them; the console then ignores those outside the window.
void move_to(int column, int row) {
    console::active().move_cursor(static_cast<std::uint8_t>(column),
                                  static_cast<std::uint8_t>(row));
}

// The groups actually held in the tables: a count that slipped past the
// input's checks must not read beyond them.
int groups_in_tables() {
    return std::min<int>(pop.groups, MAX_GROUPS);
}

}  // namespace

void show_heading(std::string_view text, std::int16_t wait) {
    console::Console& screen = console::active();
    if (wait < 0) {
        screen.read_key();
    } else {
        // The pause is 16-bit: a wait beyond 655 would wrap to a short one,
        // so it is held at the longest pause there is.
        screen.sleep_ms(static_cast<std::uint16_t>(std::min(wait * 100, 0xFFFF)));
    }
    screen.clear_screen();
    screen.set_bright();
    // Right-aligned in (length div 2) + 40 puts the middle of the text on column 40.
    const std::size_t field = text.size() / 2 + 40;
    if (text.size() < field) {
        screen.write(std::string(field - text.size(), ' '));
    }
    screen.write(text);
    screen.write(texts::kLineBreak);
    screen.set_normal();
}

void draw_frame() {
    const Edition& e = edition();
    const int groups = groups_in_tables();

    const std::string t = whole_text(pop.generation);

    std::int32_t m = pop.per_group[1];
    for (int a = 2; a <= groups; ++a) {
        if (m < pop.per_group[a]) {
            m = pop.per_group[a];
        }
    }
    // With nobody left there is nothing to scale to; the last scale stays.
    if (m > 0) {
        pop.bar_scale = bar_scale_for(m);
    }

    std::string n;
    if (pop.sample_factor > kSmallestSampleFactor) {
        n = fixed_text(notional(pop.population, pop.sample_factor), e.population_width, 0);
    } else {
        n = texts::screen().too_large;
        pop.too_large = true;
    }

    const std::string max =
        e.notional_max ? fixed_text(notional(m, pop.sample_factor), 0, 0) : whole_text(m);

    std::string heading;
    heading += texts::screen().frame_heading_start;
    heading += t;
    heading += texts::screen().frame_heading_max;
    heading += max;
    heading += texts::screen().frame_heading_n;
    heading += n;
    heading += texts::screen().frame_heading_end;
    show_heading(heading, 0);

    console::Console& screen = console::active();
    for (int a = 1; a <= groups; ++a) {
        move_to(group_column(a), kNumberRow);
        std::string label = whole_text(a, 2);
        label += texts::kShade;
        screen.write(label);
        const std::int32_t h = bar_height(pop.per_group[a], pop.bar_scale);
        for (std::int32_t j = 1; j <= h; ++j) {
            move_to(group_column(a), kNumberRow - j);
            screen.write(texts::kBarPiece);
        }
    }

    screen.sleep_ms(50);
}

}  // namespace sim
