// The program's texts, held as code page 852 bytes, read as the Hungarian
// they must be; a mistyped escape shows up here.
#include "sim/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/text/encoding.h"

namespace {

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

}  // namespace
