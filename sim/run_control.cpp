// SPDX-License-Identifier: MIT
#include "sim/run_control.h"

#include <cstdint>

#include "console/console.h"
#include "sim/parameter_input.h"
#include "sim/population.h"
#include "sim/screen_output.h"
#include "sim/texts.h"

namespace sim {

namespace {

// The generation counter goes up by one per frame. A frame-only run can go on
// for as long as the user leaves it, so the count wraps instead of overflowing.
void count_generation() {
    pop.generation = static_cast<std::int32_t>(static_cast<std::uint32_t>(pop.generation) + 1u);
}

void step(const Edition& e) {
    if (e.advance_generation != nullptr) {
        e.advance_generation();
    }
}

}  // namespace

bool keep_running() {
    console::Console& keyboard = console::active();
    if (!keyboard.key_waiting()) {
        return true;
    }
    // The pending key pauses the run; the next one decides. A key without a
    // character delivers its second code at once, so it passes straight on.
    keyboard.read_key();
    return keyboard.read_key() != console::kEsc;
}

void wait_key() {
    console::active().read_key();
}

int run_program(const Edition& e) {
    use_edition(e);

    show_heading(texts::screen().title, 0);
    read_parameters();

    pop.generation = 0;
    draw_frame();

    // The keyboard is polled first, so even a run that is already over makes
    // its key test; the end screen's reason does not depend on that key.
    while (keep_running() && pop.population > 0 && !pop.too_large) {
        if (e.step_before_count) {
            step(e);
            count_generation();
        } else {
            count_generation();
            step(e);
        }
        draw_frame();
    }

    // The last frame stays until a key is pressed.
    show_heading(texts::screen().end_heading, -1);
    console::Console& screen = console::active();
    screen.write(texts::kLineBreak);
    if (pop.population == 0) {
        screen.write(texts::screen().reason_extinction);
    } else if (pop.too_large) {
        screen.write(texts::screen().reason_overpopulation);
    } else {
        screen.write(texts::screen().reason_user_stop);
    }
    screen.write(texts::kLineBreak);
    wait_key();
    return 0;
}

}  // namespace sim
