// SPDX-License-Identifier: MIT
// The human texts of batch runs and the analysis as lines that fit an
// ordinary terminal: broken at blanks, and only between the phrases a caller
// keeps together, so that a figure stays beside what it counts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

// No line of those texts is wider than this.
inline constexpr std::size_t kTextWidth = 80;

// The phrases joined by blanks, as lines of at most kTextWidth columns broken
// only between phrases; a phrase too long for a line of its own is broken at
// its own blanks, and a word too long for one stays whole. The first line is
// indented by `first_indent` blanks, every other one by `indent`, and each
// ends in LF.
std::string wrapped(const std::vector<std::string>& phrases, std::size_t indent = 0,
                    std::size_t first_indent = 0);

// The text as lines broken at any blank (a run of blanks within a line is
// kept as it is), otherwise as above.
std::string wrapped(std::string_view text, std::size_t indent = 0, std::size_t first_indent = 0);

}  // namespace apps
