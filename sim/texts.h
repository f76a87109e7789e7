// SPDX-License-Identifier: MIT
// Every text the program shows, as code page 852 bytes. The screens are
// Hungarian and must stay byte-exact, so they live here and nowhere else;
// each is shown as it reads above its bytes. Beside them, the one table of
// the screens' English texts, which a run may ask for instead.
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

// The texts of one language's screens. The line break, the bars and the
// name that selects the keyboard are the same in every language.
struct ScreenTexts {
    std::string_view title;
    std::string_view parameters_heading;
    std::string_view file_name_prompt;
    std::string_view population_prompt;
    std::string_view groups_prompt;
    std::string_view death_rates_prompt;
    std::string_view birth_rates_prompt;
    std::string_view frame_heading_start;
    std::string_view frame_heading_max;
    std::string_view frame_heading_n;
    std::string_view frame_heading_end;
    std::string_view too_large;
    std::string_view overpopulation_notice;
    std::string_view end_heading;
    std::string_view reason_extinction;
    std::string_view reason_overpopulation;
    std::string_view reason_user_stop;
    std::string_view population_out_of_range;
    std::string_view groups_out_of_range;
};

// The program's own screens, the default whatever the locale.
inline constexpr ScreenTexts kHungarian{
    .title = kTitle,
    .parameters_heading = kParametersHeading,
    .file_name_prompt = kFileNamePrompt,
    .population_prompt = kPopulationPrompt,
    .groups_prompt = kGroupsPrompt,
    .death_rates_prompt = kDeathRatesPrompt,
    .birth_rates_prompt = kBirthRatesPrompt,
    .frame_heading_start = kFrameHeadingStart,
    .frame_heading_max = kFrameHeadingMax,
    .frame_heading_n = kFrameHeadingN,
    .frame_heading_end = kFrameHeadingEnd,
    .too_large = kTooLarge,
    .overpopulation_notice = kOverpopulationNotice,
    .end_heading = kEndHeading,
    .reason_extinction = kReasonExtinction,
    .reason_overpopulation = kReasonOverpopulation,
    .reason_user_stop = kReasonUserStop,
    .population_out_of_range = kPopulationOutOfRange,
    .groups_out_of_range = kGroupsOutOfRange,
};

// The same screens in English, every text plain ASCII. The thinning notice
// still fits between column 65 and the 80th.
inline constexpr ScreenTexts kEnglish{
    .title = "Demography",
    .parameters_heading = "Demography -- reading the parameters",
    .file_name_prompt = "File name (\"\" for the console):",
    .population_prompt = "Initial population:",
    .groups_prompt = "Number of age groups:",
    .death_rates_prompt = "Death rates:",
    .birth_rates_prompt = "Birth rates:",
    .frame_heading_start = "Demography -- simulation (T:",
    .frame_heading_max = ", Max:",
    .frame_heading_n = ", N:",
    .frame_heading_end = ")",
    .too_large = "Too large",
    .overpopulation_notice = "Overpopulation!",
    .end_heading = "End",
    .reason_extinction = "Extinction.",
    .reason_overpopulation = "Overpopulation.",
    .reason_user_stop = "Stopped by the user.",
    .population_out_of_range = "The initial population lies outside the allowed range 0..50000: ",
    .groups_out_of_range = "The number of age groups lies outside the allowed range 1..50: ",
};

// The screens' texts in force: Hungarian until the program entry chooses.
const ScreenTexts& screen();
void use_screen_texts(const ScreenTexts& texts);

}  // namespace sim::texts
