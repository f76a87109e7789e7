// SPDX-License-Identifier: MIT
// A parameter source refused in a run without a screen, said in one line:
// the source, the line and the offending text, what the value was to be, and
// the runtime error's number, which is also the exit status.
#pragma once

#include <string>
#include <string_view>

#include "sim/runtime_error.h"

namespace apps {

// `source` as the user named it ("-" for standard input). Without the
// program's name, which the caller puts before it.
std::string parameter_error_message(std::string_view source, const sim::RuntimeError& error);

}  // namespace apps
