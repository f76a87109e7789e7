// SPDX-License-Identifier: MIT
// The program's texts, held as code page 852 bytes, read as the Hungarian
// they must be; a mistyped escape shows up here.
#include "sim/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/text/encoding.h"

namespace {

// Checks the texts in two ways. The parameterised cases decode each code page 852 constant to
// UTF-8 and compare it with a readable literal, while the ScreenTexts tests walk a table of member
// pointers, so that one set of width limits applies to both the Hungarian and the English table.
// Decoding goes through the console's own UTF-8 encoder, so a failing case can come from that
// encoder as well as from a text.
std::string as_utf8(std::string_view cp852) {
    return console::TerminalEncoding::utf8().encode(cp852);
}

struct TextCase {
    std::string_view cp852;
    const char* utf8;
};

class Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Texts, ReadAsWritten) {
    EXPECT_EQ(as_utf8(GetParam().cp852), GetParam().utf8);
}

using namespace sim::texts;

// Each row becomes its own test, so a text is covered only once it has a row here. The bar piece
// shows why decoding is needed: its two glyphs are two bytes in code page 852 but six in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    All, Texts,
    ::testing::Values(TextCase{kTitle, "Demográfia"},
                      TextCase{kParametersHeading, "Demográfia -- paraméterek beolvasása"},
                      TextCase{kFileNamePrompt, "Fájlnév (ha \"\", akkor konzol):"},
                      TextCase{kKeyboardName, "CON"},
                      TextCase{kPopulationPrompt, "Induló létszám:"},
                      TextCase{kGroupsPrompt, "Korcsoport-szám:"},
                      TextCase{kDeathRatesPrompt, "Halálozási ráták:"},
                      TextCase{kBirthRatesPrompt, "Szülési ráták:"},
                      TextCase{kFrameHeadingStart, "Demográfia -- szimuláció (T:"},
                      TextCase{kFrameHeadingMax, ", Max:"}, TextCase{kFrameHeadingN, ", N:"},
                      TextCase{kFrameHeadingEnd, ")"}, TextCase{kTooLarge, "Túl nagy"},
                      TextCase{kOverpopulationNotice, "Túlnépesedés!"},
                      TextCase{kEndHeading, "Vége"}, TextCase{kReasonExtinction, "Kihalás."},
                      TextCase{kReasonOverpopulation, "Túlnépesedés."},
                      TextCase{kReasonUserStop, "Ráunás."}, TextCase{kBarPiece, "▒▒"}));

// Every text of a language's screens, with the room the layout gives it.
struct Room {
    // Printed with a failed check, since a member pointer cannot say which text it selects.
    std::string_view name;
    // Applied to either language table with .* to pick the same text from both.
    std::string_view sim::texts::ScreenTexts::*member;
    // An inclusive limit in bytes. Code page 852 uses one byte per character, so bytes equal
    // columns: "Demográfia" counts 10 here, though its UTF-8 form has 11.
    std::size_t most;
};

// A text left out of this list escapes the presence, ASCII and width checks. The limits follow
// from the layout: a notice that starts at column 65 of 80 has 80 - 65 + 1 = 16 columns.
std::vector<Room> rooms() {
    using T = sim::texts::ScreenTexts;
    // A heading is centred in 80 columns; the frame heading leaves room for
    // its figures; the thinning notice stands from column 65.
    return {{"title", &T::title, 78},
            {"parameters_heading", &T::parameters_heading, 78},
            {"file_name_prompt", &T::file_name_prompt, 60},
            {"population_prompt", &T::population_prompt, 60},
            {"groups_prompt", &T::groups_prompt, 60},
            {"death_rates_prompt", &T::death_rates_prompt, 80},
            {"birth_rates_prompt", &T::birth_rates_prompt, 80},
            {"frame_heading_start", &T::frame_heading_start, 30},
            {"frame_heading_max", &T::frame_heading_max, 8},
            {"frame_heading_n", &T::frame_heading_n, 8},
            {"frame_heading_end", &T::frame_heading_end, 2},
            {"too_large", &T::too_large, 12},
            {"overpopulation_notice", &T::overpopulation_notice, 16},
            {"end_heading", &T::end_heading, 78},
            {"reason_extinction", &T::reason_extinction, 80},
            {"reason_overpopulation", &T::reason_overpopulation, 80},
            {"reason_user_stop", &T::reason_user_stop, 80},
            {"population_out_of_range", &T::population_out_of_range, 70},
            {"groups_out_of_range", &T::groups_out_of_range, 70}};
}

// Addresses are compared, so a copy with identical texts would fail.
TEST(ScreenTexts, TheDefaultIsTheHungarianTable) {
    EXPECT_EQ(&sim::texts::screen(), &sim::texts::kHungarian);
}

// The expectations do not stop the loop, so one run reports each text that breaks a rule.
TEST(ScreenTexts, EveryEnglishTextIsThereInPlainAsciiAndFitsItsRoom) {
    for (const Room& room : rooms()) {
        const std::string_view english = sim::texts::kEnglish.*room.member;
        EXPECT_FALSE(english.empty()) << room.name;
        EXPECT_LE(english.size(), room.most) << room.name;
        // The Hungarian text is held to the width only, because its accented letters lie above
        // 127.
        EXPECT_LE((sim::texts::kHungarian.*room.member).size(), room.most) << room.name;
        for (const char c : english) {
            // Bytes above 127 fail whether char is signed or not: they are either negative, and so
            // below 0x20, or at least 0x80.
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << room.name;
        }
    }
}

}  // namespace
