// SPDX-License-Identifier: MIT
#include "console/posix/keys.h"

namespace console {

// Moves bytes from the terminal into a queue, stamped with their time of arrival, and takes
// decoded keys off its front. Reading goes through fill(), which also refreshes the display on a
// wake-up and remembers for good that the input has ended or failed. first_key() then tells
// whether the front is complete or how long to wait for its rest.
TerminalKeys::TerminalKeys(Terminal& terminal, TerminalDisplay& display,
                           const TerminalEncoding& encoding)
    : terminal_(terminal), display_(display), encoding_(encoding) {}

TerminalKeys::Fill TerminalKeys::fill(int timeout_ms) {
    if (input_gone_) {
        return Fill::kGone;
    }
    const Terminal::Ready ready = terminal_.wait(timeout_ms);
    // One wait can report both a wake-up and input, so neither test excludes the other.
    if (ready.woken) {
        display_.refresh();
    }
    if (!ready.input) {
        return Fill::kNothing;
    }
    std::string bytes;
    switch (terminal_.read_input(bytes)) {
        case Terminal::Read::kBytes:
            queue_.add(bytes, InputClock::now());
            return Fill::kBytes;
        case Terminal::Read::kInterrupted:
            return Fill::kNothing;
        case Terminal::Read::kEnd:
        case Terminal::Read::kFailed:
            break;
    }
    input_gone_ = true;
    return Fill::kGone;
}

void TerminalKeys::drain() {
    while (fill(0) == Fill::kBytes) {
    }
}

bool TerminalKeys::next(TypedKey& key) {
    for (;;) {
        // Once the input is gone, no rest of a key can come. The latest possible time puts every
        // deadline in the past, so a partial key is decided now.
        const InputClock::time_point now =
            input_gone_ ? InputClock::time_point::max() : InputClock::now();
        const KeyStep step = first_key(queue_.view(), now, encoding_);
        if (step.key.consumed > 0) {
            key.decoded = step.key;
            key.bytes = queue_.bytes().substr(0, step.key.consumed);
            queue_.take(step.key.consumed);
            // A negative code marks bytes that were used up without giving a key, so the search
            // goes on behind them.
            if (step.key.code >= 0) {
                return true;
            }
            continue;
        }
        if (!queue_.empty()) {
            // The start of a key: its rest comes at once or never.
            fill(milliseconds_until(step.decide_at));
            continue;
        }
        if (input_gone_) {
            return false;
        }
        display_.refresh();
        fill(-1);
    }
}

void TerminalKeys::bound() {
    bound_type_ahead(queue_, kTypeAheadKeys, InputClock::now(), encoding_);
}

bool TerminalKeys::pending() {
    drain();
    bound();
    while (!queue_.empty()) {
        const KeyStep step = first_key(queue_.view(), InputClock::now(), encoding_);
        // Nothing consumed from a non-empty queue means a key has started, which next() settles
        // without waiting for the user.
        if (step.key.consumed == 0 || step.key.code >= 0) {
            return true;
        }
        // Bytes that give no key are dropped here; reported as pending, they would leave next()
        // waiting for a real one.
        queue_.take(step.key.consumed);
    }
    // A lost terminal counts as pending because next() then returns false at once.
    return input_gone_;
}

void TerminalKeys::take_in_until(InputClock::time_point deadline) {
    // The time left is worked out anew each round, since fill() returns early on bytes or a
    // wake-up. After the input is gone it returns immediately, and the wait below keeps the loop
    // from spinning.
    for (int left = milliseconds_until(deadline); left > 0; left = milliseconds_until(deadline)) {
        const Fill got = fill(left);
        if (got == Fill::kBytes) {
            bound();
        } else if (got == Fill::kGone) {
            // Nothing more to read, but a comeback from a stop still repaints.
            if (terminal_.wait(left, false).woken) {
                display_.refresh();
            }
        }
    }
}

}  // namespace console
