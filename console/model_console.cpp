// SPDX-License-Identifier: MIT
#include "console/model_console.h"

#include <chrono>
#include <utility>

#include "console/line_editor.h"

namespace console {

void ModelConsole::clear_screen() {
    model().clear_screen();
}

void ModelConsole::move_cursor(std::uint8_t column, std::uint8_t row) {
    model().move_cursor(column, row);
}

void ModelConsole::set_bright() {
    model().set_bright();
}

void ModelConsole::set_normal() {
    model().set_normal();
}

void ModelConsole::write(std::string_view cp852) {
    model().write(cp852);
}

bool ModelConsole::key_waiting() {
    if (pending_extended_ >= 0) {
        return true;
    }
    show(false);
    return keys_pending();
}

int ModelConsole::read_key() {
    if (pending_extended_ >= 0) {
        return std::exchange(pending_extended_, -1);
    }
    show(false);
    TypedKey key;
    if (!next_key(key)) {
        // The keyboard is gone: Esc ends whatever waits for the user.
        return kEsc;
    }
    if (key.decoded.code == 0) {
        pending_extended_ = key.decoded.extended;
    }
    return key.decoded.code;
}

void ModelConsole::sleep_ms(std::uint16_t ms) {
    show(false);
    // Keys are taken in as they come, so that two keys pressed apart are not
    // mistaken for one sent together, and a wake-up (a comeback from a stop,
    // a changed window) repaints at once.
    take_in_keys_until(InputClock::now() + std::chrono::milliseconds(ms));
}

void ModelConsole::flush() {
    show(false);
}

std::string ModelConsole::read_line() {
    LineEditor editor(model(), line_encoding());
    show(true);
    TypedKey key;
    while (next_key(key)) {
        if (editor.take(key.decoded, key.bytes)) {
            break;
        }
    }
    show(false);
    return editor.line();
}

}  // namespace console
