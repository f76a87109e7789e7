// SPDX-License-Identifier: MIT
// The key side of the terminal console: waits for the terminal, reads what it
// sends into the input queue, and takes keys from the queue by its rule.
// Keys are read during every wait, so that each read keeps its own arrival.
//
// The keys taken in while the program draws and sleeps wait ahead of it,
// kTypeAheadKeys at most: pending() and take_in_until() drop those beyond.
// Keys that come while the program waits for a key or a line are taken as
// they come, so a pasted file name is taken whole.
#pragma once

#include <string>

#include "console/posix/display.h"
#include "console/posix/terminal.h"
#include "console/text/encoding.h"
#include "console/vt/input_queue.h"
#include "console/vt/key_decoder.h"

namespace console {

class TerminalKeys {
  public:
    // A wake-up while waiting (a comeback from a stop, a changed window)
    // refreshes `display` at once.
    TerminalKeys(Terminal& terminal, TerminalDisplay& display, const TerminalEncoding& encoding);

    // The next key, waiting for it as long as it takes (the display is
    // refreshed before the wait). False when the terminal is gone and no key
    // will ever come.
    bool next(TypedKey& key);
    // Whether a key can be read without waiting for the user: a key, or the
    // start of one (a lone Esc, say), or a terminal that is gone.
    bool pending();
    // Takes in the keys that come until `deadline`.
    void take_in_until(InputClock::time_point deadline);
    // Reads whatever the terminal has ready, without waiting.
    void drain();

    InputQueue& queue() { return queue_; }
    const TerminalEncoding& encoding() const { return encoding_; }
    // The terminal is gone: no byte will ever come.
    bool input_gone() const { return input_gone_; }

  private:
    enum class Fill { kBytes, kNothing, kGone };
    Fill fill(int timeout_ms);
    void bound();

    Terminal& terminal_;
    TerminalDisplay& display_;
    const TerminalEncoding& encoding_;
    InputQueue queue_;
    bool input_gone_ = false;
};

}  // namespace console
