// SPDX-License-Identifier: MIT
#include "apps/headless/share_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace apps {

namespace {

// The decimals that show two significant digits of `distance`, when it is
// positive and below the last of `decimals`.
int decimals_for(double distance, int decimals) {
    if (!(distance > 0) || distance >= std::pow(10.0, -decimals)) {
        return decimals;
    }
    return std::max(decimals, 1 - static_cast<int>(std::floor(std::log10(distance))));
}

}  // namespace

std::string share_text(double value, int decimals, double whole) {
    if (std::isfinite(value)) {
        decimals = std::max(decimals_for(value, decimals), decimals_for(whole - value, decimals));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string percent_text(double share) {
    return share_text(100 * share, 1, 100) + " %";
}

}  // namespace apps
