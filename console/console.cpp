// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <cassert>

namespace console {

namespace {
// Holds the pointer behind active() without owning the console; nested ActiveConsole scopes must
// end in reverse order, or a later one restores a stale pointer.
Console* current = nullptr;
}

Console& active() {
    assert(current != nullptr && "set_active() must come first");
    return *current;
}

void set_active(Console& console) {
    current = &console;
}

ActiveConsole::ActiveConsole(Console& console) : previous_(current) {
    current = &console;
}

ActiveConsole::~ActiveConsole() {
    current = previous_;
}

}  // namespace console
