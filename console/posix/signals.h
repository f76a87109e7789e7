// SPDX-License-Identifier: MIT
// The signal handlers that give the terminal back however the program ends,
// hand it over around a stop (Ctrl-Z) and report a comeback or a changed
// window. A handler may only use what is safe in a handler, so everything it
// needs is prepared here beforehand, in plain storage.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace console {

// Terminal modes as the handlers re-enter them after a stop: the settings and
// the escape sequences that bring the screen back.
struct Reentry {
    termios settings{};
    std::string_view screen;
};

// What the handlers need to know of the terminal.
struct Handover {
    int fd = -1;
    termios saved{};         // the user's settings, given back
    std::string_view leave;  // the bytes that give the user's screen back
    Reentry reentry;         // what a comeback from a stop re-enters
    int wake_write = -1;     // a pipe that gets a byte after each comeback and window change
};

// Installs the handlers for one terminal; only one at a time. Call within a
// HandlerBlock.
void install_terminal_handlers(const Handover& handover);
// What a comeback from a stop re-enters from now on. Call within a
// HandlerBlock.
void set_reentry(const Reentry& reentry);
// Gives the terminal back (settings first, then the user's screen) and puts
// the handlers back as they were before. Call within a HandlerBlock.
void remove_terminal_handlers();
// Puts the handlers back as they were before, leaving the terminal as it is
// (it was never taken over). Call within a HandlerBlock.
void abandon_terminal_handlers();
// Whether the handlers are in place: a terminal is taken over.
bool terminal_handlers_installed();
// True once after each comeback from a stop or change of the window.
bool take_resumed();

// Keeps the handlers out while the state they read changes.
class HandlerBlock {
  public:
    HandlerBlock();
    ~HandlerBlock();
    HandlerBlock(const HandlerBlock&) = delete;
    HandlerBlock& operator=(const HandlerBlock&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace console
