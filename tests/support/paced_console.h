// SPDX-License-Identifier: MIT
// A scripted console whose keys are down only at chosen polls, so that a key
// can be pressed in the middle of a run instead of before it starts.
#pragma once

#include <set>

#include "tests/support/scripted_console.h"

namespace testing_support {

class PacedConsole : public ScriptedConsole {
  public:
    std::set<int> pressed_at;  // 1-based numbers of the key_waiting() calls that see a key

    bool key_waiting() override {
        ScriptedConsole::key_waiting();
        return pressed_at.count(key_polls) > 0;
    }
};

}  // namespace testing_support
