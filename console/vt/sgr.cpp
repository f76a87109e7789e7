// SPDX-License-Identifier: MIT
#include "console/vt/sgr.h"

#include "console/screen_model.h"
#include "console/vt/sequences.h"

namespace console {

namespace {

// The attribute's colour bits are blue, green, red from the low bit up; the
// terminal's colour numbers count red, green, blue.
int ansi_colour(int bgr) {
    return ((bgr & 1) << 2) | (bgr & 2) | ((bgr & 4) >> 2);
}

// The SGR parameters that change the rendition `from` into `to`, each part
// that differs. Foreground 7 on background 0 is the terminal's own pair of
// colours, so those two go back to the defaults (39, 49) rather than to fixed
// colours.
std::string sgr_changes(Attribute from, Attribute to) {
    std::string params;
    const auto add = [&params](int n) {
        if (!params.empty()) {
            params += ';';
        }
        params += std::to_string(n);
    };
    if ((from ^ to) & kBrightForeground) {
        add((to & kBrightForeground) != 0 ? 1 : 22);
    }
    if ((from ^ to) & kForegroundColour) {
        const int fg = to & kForegroundColour;
        add(fg == 7 ? 39 : 30 + ansi_colour(fg));
    }
    if ((from ^ to) & kBackgroundBits) {
        const int bg = (to >> 4) & 7;
        const bool bright = (to & 0x80) != 0;
        add(!bright && bg == 0 ? 49 : (bright ? 100 : 40) + ansi_colour(bg));
    }
    return params;
}

}  // namespace

std::string sgr(Attribute from, Attribute to) {
    if (from == to) {
        return {};
    }
    std::string changes = std::string(vt::kCsi) + sgr_changes(from, to) + "m";
    const std::string added = sgr_changes(kInitialAttribute, to);
    std::string reset =
        added.empty() ? std::string(vt::kCsi) + "m" : std::string(vt::kCsi) + "0;" + added + "m";
    return reset.size() < changes.size() ? reset : changes;
}

}  // namespace console
