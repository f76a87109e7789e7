// SPDX-License-Identifier: MIT
// What the terminal's own echo shows of typed bytes, applied to the screen
// model, so that the model agrees with the terminal after a line the terminal
// read and echoed by itself.
#pragma once

#include <string_view>

#include "console/screen_model.h"
#include "console/text/encoding.h"

namespace console {

// `typed` is in the terminal's encoding. `carets`: the echo shows control
// characters as ^X. A character code page 852 lacks shows as '?'.
void apply_terminal_echo(ScreenModel& model, std::string_view typed,
                         const TerminalEncoding& encoding, bool carets);

}  // namespace console
