// SPDX-License-Identifier: MIT
// The console of a run without a terminal: nothing is shown and no key is
// ever pending, but the keyboard as a text source is standard input. The
// file-name prompt gets an empty line, which selects that keyboard.
#pragma once

#include <string>

#include "console/null_console.h"

namespace apps {

class QuietConsole : public console::NullConsole {
  public:
    // One read of standard input; empty at its end, false when it failed.
    bool read_cooked(std::string& out) override;
};

}  // namespace apps
