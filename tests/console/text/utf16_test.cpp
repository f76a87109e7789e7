// SPDX-License-Identifier: MIT
#include "console/text/utf16.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
    const std::string utf8 = "a\xC5\x91\xE2\x96\x92\xF0\x9F\x98\x80";  // a, ő, ▒, U+1F600
    const std::u16string utf16 = u"a\u0151\u2592\U0001F600";
    EXPECT_EQ(utf16_of_utf8(utf8), utf16);
    EXPECT_EQ(utf8_of_utf16(utf16), utf8);
}

TEST(Utf16, BrokenInputBecomesReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(utf8_of_utf16(u"x\xD83Dy"), "x" + replacement + "y");  // first half alone
    EXPECT_EQ(utf8_of_utf16(u"\xDE00"), replacement);                // second half alone
    EXPECT_EQ(utf16_of_utf8("x\xFFy"), u"x\uFFFDy");
    EXPECT_EQ(utf16_of_utf8("x\xE2\x96"), u"x\uFFFD");  // cut short at the end
}

}  // namespace
}  // namespace console
