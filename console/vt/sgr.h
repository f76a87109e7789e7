// SPDX-License-Identifier: MIT
// SGR, the control that sets the terminal's graphic rendition: the shortest
// one that turns one attribute into another.
#pragma once

#include <string>

#include "console/console.h"

namespace console {

// The parts of an attribute a cell shows on the terminal: a blank shows only
// its background, so its foreground and brightness do not matter.
inline constexpr Attribute kBackgroundBits = 0xF0;
inline constexpr Attribute kForegroundColour = 0x07;

// The SGR sequence that changes the rendition `from` into `to`: the parts
// that differ, or a reset to the terminal's own rendition and what `to` adds
// to it, whichever is shorter (back from bright to normal, a reset is 3 bytes
// where "22" takes 5). Empty when they are the same.
std::string sgr(Attribute from, Attribute to);

}  // namespace console
