// SPDX-License-Identifier: MIT
// The key side of the Windows console: waits on the console's input, reads
// its events, and keeps the keys they give until the program takes them.
//
// Like a PC's keyboard buffer, at most kTypeAheadKeys keys wait ahead of the
// program while it draws and sleeps: pending() and take_in_until() drop
// those beyond. Keys that come while the program waits for a key or a line
// are taken as they come.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "console/keys.h"
#include "console/windows/display.h"
#include "console/windows/key_event.h"
#include "console/windows/session.h"

namespace console {

class WindowsKeys {
  public:
    // A change of the window's size while waiting refreshes `display`.
    WindowsKeys(WindowsSession& session, WindowsDisplay& display);

    // The next key, waiting for it as long as it takes (the display is
    // refreshed before the wait). False when the console's input is gone and
    // no key will ever come.
    bool next(TypedKey& key);
    // Whether a key can be read without waiting for the user (or the input
    // is gone).
    bool pending();
    // Takes in the keys that come until `deadline`.
    void take_in_until(InputClock::time_point deadline);
    // Before the console reads a line by itself: the keys taken in and not
    // yet used go back to its input, ahead of any that came since, so that
    // its line editing sees every key in the order typed.
    void give_back();

    // The console's input is gone: no key will ever come.
    bool input_gone() const { return input_gone_; }

  private:
    struct Waiting {
        TypedKey key;
        std::vector<KeyEvent> events;  // what the console reported for it
    };
    // Reads what the console holds, waiting up to `timeout_ms` (INFINITE:
    // as long as it takes) for the first event; returns how many it read.
    DWORD read_events(DWORD timeout_ms);
    void take(const INPUT_RECORD& record);
    void bound();

    WindowsSession& session_;
    WindowsDisplay& display_;
    KeyEventReader reader_;
    std::deque<Waiting> waiting_;
    std::vector<KeyEvent> first_half_;  // of a character outside the basic plane
    bool input_gone_ = false;
};

}  // namespace console
