// SPDX-License-Identifier: MIT
#include "tests/support/scripted_console.h"

#include "tests/support/trimmed.h"

namespace testing_support {

// Plays the user for a program under test: input comes from the front of the script's queues and
// output lands in the screen model. Each blocking call records its event first and only then looks
// for input, so the snapshot shows the screen before any echo, and a wait that throws
// ScriptExhausted is still the last event.
ScriptedConsole::ScriptedConsole(int columns, int rows) : model_(columns, rows) {}

std::string ScriptedConsole::trimmed_row(int r) const {
    return trimmed(row(r));
}

// With snapshots off the event is still added, but its rows stay empty.
void ScriptedConsole::record(Wait wait, int ms) {
    Event event{wait, ms, {}};
    if (snapshots) {
        for (int r = 1; r <= model_.rows(); ++r) {
            event.rows.push_back(model_.row_text(r));
        }
    }
    events.push_back(std::move(event));
}

// Polling is counted but is no event. PacedConsole calls this for the count alone and ignores the
// result.
bool ScriptedConsole::key_waiting() {
    ++key_polls;
    return !keys.empty();
}

int ScriptedConsole::read_key() {
    record(Wait::kKey);
    if (keys.empty()) {
        throw ScriptExhausted("read_key() with no key left in the script");
    }
    const int key = keys.front();
    keys.pop_front();
    return key;
}

void ScriptedConsole::sleep_ms(std::uint16_t ms) {
    record(Wait::kSleep, ms);
}

std::string ScriptedConsole::read_line() {
    record(Wait::kLine);
    if (lines.empty()) {
        throw ScriptExhausted("read_line() with no line left in the script");
    }
    std::string line = lines.front();
    lines.pop_front();
    model_.write(line);
    model_.write("\r\n");
    return line;
}

// A failed read returns false, leaving out and the queue untouched. An empty chunk returns true
// with out empty, while an empty queue throws.
bool ScriptedConsole::read_cooked(std::string& out) {
    record(Wait::kCooked);
    if (fail_cooked) {
        return false;
    }
    if (cooked.empty()) {
        throw ScriptExhausted("read_cooked() with no input left in the script");
    }
    out = cooked.front();
    cooked.pop_front();
    // The terminal echoes what was typed; Enter shows as CR LF.
    for (const char c : out) {
        if (c == '\n') {
            model_.echo("\r\n");
        } else {
            model_.echo(std::string_view(&c, 1));
        }
    }
    return true;
}

}  // namespace testing_support
