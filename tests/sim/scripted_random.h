// SPDX-License-Identifier: MIT
// A stand-in for the program's random stream, linked into tests that must
// decide every draw themselves.
#pragma once

#include <functional>

namespace scripted_random {

// The value of each draw, by its number since reset_random() (from 0).
extern std::function<double(long)> source;
// Draws taken since reset_random().
extern long draws;

}  // namespace scripted_random
