// Every text the program shows, as code page 852 bytes. The screens are
// Hungarian and must stay byte-exact, so they live here and nowhere else;
// each is shown as it reads above its bytes.
#pragma once

#include <string_view>

namespace sim::texts {

// The line break written to the screen.
inline constexpr std::string_view kLineBreak = "\r\n";

// The shade glyph that draws the bars.
inline constexpr char kShade = '\xB1';
inline constexpr std::string_view kBarPiece = "\xB1\xB1";

// The title screen.
// "Demográfia"
inline constexpr std::string_view kTitle =
    "Demogr\xA0"
    "fia";

// The parameter screen.
// "Demográfia -- paraméterek beolvasása"
inline constexpr std::string_view kParametersHeading =
    "Demogr\xA0"
    "fia -- param\x82terek beolvas\xA0sa";
// "Fájlnév (ha "", akkor konzol):"
inline constexpr std::string_view kFileNamePrompt = "F\xA0jln\x82v (ha \"\", akkor konzol):";

// The name that selects the keyboard.
// "CON"
inline constexpr std::string_view kKeyboardName = "CON";
// "Induló létszám:"
inline constexpr std::string_view kPopulationPrompt = "Indul\xA2 l\x82tsz\xA0m:";
// "Korcsoport-szám:"
inline constexpr std::string_view kGroupsPrompt = "Korcsoport-sz\xA0m:";
// "Halálozási ráták:"
inline constexpr std::string_view kDeathRatesPrompt = "Hal\xA0loz\xA0si r\xA0t\xA0k:";
// "Szülési ráták:"
inline constexpr std::string_view kBirthRatesPrompt = "Sz\x81l\x82si r\xA0t\xA0k:";

// The frame heading: start, T, Max, N, end.
// "Demográfia -- szimuláció (T:"
inline constexpr std::string_view kFrameHeadingStart =
    "Demogr\xA0"
    "fia -- szimul\xA0"
    "ci\xA2 (T:";
// ", Max:"
inline constexpr std::string_view kFrameHeadingMax = ", Max:";
// ", N:"
inline constexpr std::string_view kFrameHeadingN = ", N:";
// ")"
inline constexpr std::string_view kFrameHeadingEnd = ")";

// N once the sample no longer stands for the population.
// "Túl nagy"
inline constexpr std::string_view kTooLarge = "T\xA3l nagy";

// The notice before a thinning.
// "Túlnépesedés!"
inline constexpr std::string_view kOverpopulationNotice = "T\xA3ln\x82pesed\x82s!";

// The end screen and its reasons.
// "Vége"
inline constexpr std::string_view kEndHeading = "V\x82ge";
// "Kihalás."
inline constexpr std::string_view kReasonExtinction = "Kihal\xA0s.";
// "Túlnépesedés."
inline constexpr std::string_view kReasonOverpopulation = "T\xA3ln\x82pesed\x82s.";
// "Ráunás."
inline constexpr std::string_view kReasonUserStop = "R\xA0un\xA0s.";

// Refused values: the message, then the value as read.
// "Az induló létszám a megengedett 0..50000 tartományon kívül esik: "
inline constexpr std::string_view kPopulationOutOfRange =
    "Az indul\xA2 l\x82tsz\xA0m a megengedett 0..50000 tartom\xA0nyon k\xA1v\x81l esik: ";
// "A korcsoport-szám a megengedett 1..50 tartományon kívül esik: "
inline constexpr std::string_view kGroupsOutOfRange =
    "A korcsoport-sz\xA0m a megengedett 1..50 tartom\xA0nyon k\xA1v\x81l esik: ";

}  // namespace sim::texts
