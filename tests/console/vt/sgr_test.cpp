// SPDX-License-Identifier: MIT
// The rendition change the renderer sends: each part that differs, or a
// reset and what the new rendition adds, whichever is shorter.
#include "console/vt/sgr.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct SgrCase {
    const char* name;
    Attribute from;
    Attribute to;
    std::string expected;
};

class SgrTest : public ::testing::TestWithParam<SgrCase> {};

TEST_P(SgrTest, IsTheShorterOfTheChangesAndAReset) {
    EXPECT_EQ(sgr(GetParam().from, GetParam().to), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Renditions, SgrTest,
    ::testing::Values(SgrCase{"Same", 0x07, 0x07, ""}, SgrCase{"Bright", 0x07, 0x0F, "\x1b[1m"},
                      // "22" takes five bytes, a reset three.
                      SgrCase{"BackToNormal", 0x0F, 0x07, "\x1b[m"},
                      // The attribute counts blue, green, red; the terminal red, green, blue.
                      SgrCase{"RedForeground", 0x07, 0x04, "\x1b[31m"},
                      SgrCase{"YellowForeground", 0x07, 0x06, "\x1b[33m"},
                      SgrCase{"BlueBackground", 0x07, 0x17, "\x1b[44m"},
                      SgrCase{"BrightBlueBackground", 0x07, 0x97, "\x1b[104m"},
                      // The terminal's own colours are its defaults, not fixed colours.
                      SgrCase{"DefaultColours", 0x1C, 0x0E, "\x1b[33;49m"},
                      SgrCase{"ResetAndWhatItAdds", 0x1F, 0x02, "\x1b[0;32m"}),
    [](const ::testing::TestParamInfo<SgrCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console
