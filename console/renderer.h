// Turns the screen model into the bytes that bring the terminal up to date,
// sending only the cells that changed since the last render.
#pragma once

#include <string>
#include <vector>

#include "console/encoding.h"
#include "console/screen_model.h"

namespace console {

class Renderer {
public:
    explicit Renderer(TerminalEncoding encoding);

    // Bytes that turn the terminal's screen, as the previous render left it,
    // into `model`, ending with the terminal's cursor on the model's cursor
    // (the column clamped to the last one). The first render, and the first
    // after invalidate(), repaints the whole window.
    std::string render(const ScreenModel& model);

    // The terminal's screen is unknown (at start, after a resume from a
    // stop): the next render repaints everything.
    void invalidate();

    const TerminalEncoding& encoding() const { return encoding_; }

private:
    TerminalEncoding encoding_;
    // implementation state: what the terminal is known to show
};

}  // namespace console
