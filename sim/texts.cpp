// SPDX-License-Identifier: MIT
#include "sim/texts.h"

namespace sim::texts {

namespace {
const ScreenTexts* current = &kHungarian;
}

const ScreenTexts& screen() {
    return *current;
}

void use_screen_texts(const ScreenTexts& texts) {
    // Only the address is kept, so the table must outlive later screen() calls.
    current = &texts;
}

}  // namespace sim::texts
