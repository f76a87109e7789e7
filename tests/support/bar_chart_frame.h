// SPDX-License-Identifier: MIT
// A frame drawn into a screen model as the simulator draws one, for the
// renderer's tests and benchmark: a cleared screen, a bright centred heading,
// numbered bars of shade glyphs, group a in columns 3a + 4 to 3a + 6. Groups
// beyond the window's edge write wherever the cursor stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "sim/texts.h"

namespace testing_support {

// `figures`: what the heading shows after "(T:", such as "140, Max:1203, N:5710".
inline void draw_bar_chart_frame(console::ScreenModel& model, const std::string& figures,
                                 const std::vector<int>& heights) {
    model.clear_screen();
    model.set_bright();
    std::string heading(sim::texts::kFrameHeadingStart);
    heading += figures;
    heading += sim::texts::kFrameHeadingEnd;
    model.write(std::string(heading.size() / 2 + 40 - heading.size(), ' ') + heading + "\r\n");
    model.set_normal();
    for (int a = 1; a <= static_cast<int>(heights.size()); ++a) {
        model.move_cursor(static_cast<std::uint8_t>(3 * a + 4), 22);
        model.write(std::string(a < 10 ? " " : "") + std::to_string(a) + sim::texts::kShade);
        for (int j = 1; j <= heights[static_cast<std::size_t>(a - 1)]; ++j) {
            model.move_cursor(static_cast<std::uint8_t>(3 * a + 4),
                              static_cast<std::uint8_t>(22 - j));
            model.write(sim::texts::kBarPiece);
        }
    }
}

}  // namespace testing_support
