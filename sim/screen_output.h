// SPDX-License-Identifier: MIT
// The screens: centred bright headings and the per-generation bar chart.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

// wait < 0: wait for a key first; otherwise pause wait x 100 ms. Then a
// cleared screen and `text` bright and centred on column 40 of row 1.
void show_heading(std::string_view text, std::int16_t wait);

// The frame of the current generation: heading with T, Max and N, one bar per
// age group scaled so the fullest reaches 20 rows, then a 50 ms pause.
void draw_frame();

}  // namespace sim
