// SPDX-License-Identifier: MIT
#include "sim/edition.h"

namespace sim {

namespace {
// Holds the defaults, a null advance_generation among them, until use_edition() overwrites it.
Edition current;
}

const Edition& edition() {
    return current;
}

void use_edition(const Edition& e) {
    current = e;
}

}  // namespace sim
