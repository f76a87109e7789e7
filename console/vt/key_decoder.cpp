// SPDX-License-Identifier: MIT
#include "console/vt/key_decoder.h"

#include <optional>
#include <vector>

#include "console/pc_keys.h"

// Terminals announce the keys that have no character with escape sequences
// in a few families: ESC [ ... final (CSI) and ESC O final (SS3) with the
// modifiers as a parameter 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8), the VT220
// numbers ESC [ n ~, and the rxvt and Linux console variants. Every family
// is reduced here to a key and its modifiers, and the PC's table
// (console/pc_keys.h) gives the extended code for each.

namespace console {

namespace {

constexpr char kEscByte = '\x1b';

using Key = PcKey;
using enum PcKey;

// Modifier bits as the terminals number them (the parameter minus one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// Keys named by the final byte of ESC [ ... and ESC O ... .
struct LetterKey {
    char final;
    Key key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp},     {'B', kDown}, {'C', kRight},   {'D', kLeft}, {'E', kCenter},
    {'G', kCenter}, {'H', kHome}, {'F', kEnd},     {'P', kF1},   {'Q', kF2},
    {'R', kF3},     {'S', kF4},   {'Z', kBackTab},
};

// Keys named by the number of ESC [ n ~. rxvt sends Shift+F3..F10 as 25..34
// (the numbers of F13..F20 elsewhere).
struct NumberKey {
    int number;
    Key key;
    int modifiers;
};
constexpr NumberKey kNumberKeys[] = {
    {1, kHome, 0},     {2, kInsert, 0},   {3, kDelete, 0},    {4, kEnd, 0},      {5, kPageUp, 0},
    {6, kPageDown, 0}, {7, kHome, 0},     {8, kEnd, 0},       {11, kF1, 0},      {12, kF2, 0},
    {13, kF3, 0},      {14, kF4, 0},      {15, kF5, 0},       {17, kF6, 0},      {18, kF7, 0},
    {19, kF8, 0},      {20, kF9, 0},      {21, kF10, 0},      {23, kF11, 0},     {24, kF12, 0},
    {25, kF3, kShift}, {26, kF4, kShift}, {28, kF5, kShift},  {29, kF6, kShift}, {31, kF7, kShift},
    {32, kF8, kShift}, {33, kF9, kShift}, {34, kF10, kShift},
};

// rxvt tells the modifiers of ESC [ n ~ by its final byte.
struct NumberFinal {
    char final;
    int modifiers;
};
constexpr NumberFinal kNumberFinals[] = {
    {'~', 0},
    {'$', kShift},
    {'^', kCtrl},
    {'@', kCtrl | kShift},
};

// rxvt: Shift+arrows as ESC [ a..d, Ctrl+arrows as ESC O a..d.
constexpr Key kRxvtArrows[] = {kUp, kDown, kRight, kLeft};

// The keypad in application mode: ESC O j .. ESC O y.
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789";

// Alt+key sends ESC and the key's character, whose PC code follows the key.
std::uint8_t alt_code(std::uint8_t ch) {
    return pc_alt_code(static_cast<char>(ch));
}

// Sequences longer than this without a final byte are taken as garbage.
constexpr std::size_t kLongestSequence = 32;

DecodedKey character(std::size_t consumed, int code) {
    return DecodedKey{consumed, code, 0};
}

DecodedKey extended(std::size_t consumed, std::uint8_t code) {
    if (code == 0) {
        return DecodedKey{consumed, -1, 0};  // the PC has no such key
    }
    return DecodedKey{consumed, 0, code};
}

DecodedKey ignored(std::size_t consumed) {
    return DecodedKey{consumed, -1, 0};
}

DecodedKey incomplete() {
    return DecodedKey{0, -1, 0};
}

std::uint8_t code_of(Key key, int modifiers) {
    int held = 0;
    if ((modifiers & (kAlt | kMeta)) != 0) {
        held |= kAltHeld;
    }
    if ((modifiers & kCtrl) != 0) {
        held |= kCtrlHeld;
    }
    if ((modifiers & kShift) != 0) {
        held |= kShiftHeld;
    }
    return pc_extended_code(key, held);
}

// The modifier bits of a parameter 1 + bits; 0 or absent means none.
int modifier_bits(int parameter) {
    return parameter > 1 ? parameter - 1 : 0;
}

// Numeric parameters separated by ';' (an empty one is 0); nothing for any
// other parameter byte (private markers such as '?' or '<').
std::optional<std::vector<int>> parse_parameters(std::string_view text) {
    std::vector<int> values;
    if (text.empty()) {
        return values;
    }
    values.push_back(0);
    for (const char c : text) {
        if (c == ';') {
            values.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (values.back() > 9999) {
                return std::nullopt;
            }
            values.back() = values.back() * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    return values;
}

std::optional<Key> letter_key(char final) {
    for (const LetterKey& entry : kLetterKeys) {
        if (entry.final == final) {
            return entry.key;
        }
    }
    return std::nullopt;
}

// A key named by a letter, with no parameters, or 1;m (or m alone, as some
// terminals send SS3 forms).
DecodedKey letter_sequence(std::size_t consumed, Key key, const std::vector<int>& parameters,
                           int modifiers) {
    if (parameters.size() == 2 && parameters[0] <= 1) {
        modifiers |= modifier_bits(parameters[1]);
    } else if (parameters.size() == 1) {
        modifiers |= modifier_bits(parameters[0]);
    } else if (!parameters.empty()) {
        return ignored(consumed);
    }
    return extended(consumed, code_of(key, modifiers));
}

DecodedKey number_sequence(std::size_t consumed, char final, const std::vector<int>& parameters,
                           int outer_modifiers) {
    int modifiers = -1;
    for (const NumberFinal& entry : kNumberFinals) {
        if (entry.final == final) {
            modifiers = entry.modifiers;
        }
    }
    if (modifiers < 0 || parameters.empty() || parameters.size() > 2) {
        return ignored(consumed);
    }
    modifiers |= outer_modifiers;
    if (parameters.size() == 2) {
        modifiers |= modifier_bits(parameters[1]);
    }
    for (const NumberKey& entry : kNumberKeys) {
        if (entry.number == parameters[0]) {
            return extended(consumed, code_of(entry.key, modifiers | entry.modifiers));
        }
    }
    return ignored(consumed);
}

// ESC [ ... : input starts with ESC [. `modifiers` come from an Esc before
// it (rxvt's Meta).
DecodedKey decode_csi(std::string_view input, bool final, int modifiers) {
    if (input.size() == 2) {
        // Alt+[ when nothing follows.
        return final ? extended(2, alt_code('[')) : incomplete();
    }
    if (input[2] == '[') {
        // Linux console: ESC [ [ A .. ESC [ [ E are F1..F5.
        if (input.size() == 3) {
            return final ? ignored(3) : incomplete();
        }
        const char c = input[3];
        if (c >= 'A' && c <= 'E') {
            return extended(
                4, code_of(static_cast<Key>(static_cast<int>(kF1) + (c - 'A')), modifiers));
        }
        return ignored(c >= 0x20 && c < 0x7F ? 4 : 3);
    }
    std::size_t end = 2;
    while (end < input.size() && input[end] >= 0x30 && input[end] <= 0x3F) {
        ++end;
    }
    const std::string_view parameter_text = input.substr(2, end - 2);
    // rxvt's '$' ends a sequence; elsewhere it would be an intermediate byte.
    if (end < input.size() && input[end] != '$') {
        while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x2F) {
            ++end;
        }
    }
    if (end >= input.size()) {
        if (end >= kLongestSequence) {
            return ignored(end);
        }
        return final ? ignored(end) : incomplete();
    }
    const char last = input[end];
    const std::size_t consumed = end + 1;
    if (last != '$' && (last < 0x40 || last > 0x7E)) {
        // Broken off by a byte that belongs to no sequence: drop what came
        // before it, and let that byte start the next key.
        return ignored(end);
    }
    if (consumed - 2 != parameter_text.size() + 1) {
        return ignored(consumed);  // intermediate bytes: no key has them
    }
    const auto parameters = parse_parameters(parameter_text);
    if (!parameters) {
        return ignored(consumed);
    }
    if (const auto key = letter_key(last)) {
        return letter_sequence(consumed, *key, *parameters, modifiers);
    }
    if (last >= 'a' && last <= 'd' && parameters->empty()) {
        return extended(consumed, code_of(kRxvtArrows[last - 'a'], kShift | modifiers));
    }
    return number_sequence(consumed, last, *parameters, modifiers);
}

// ESC O ... : input starts with ESC O.
DecodedKey decode_ss3(std::string_view input, bool final, int modifiers) {
    if (input.size() == 2) {
        // Alt+O when nothing follows.
        return final ? extended(2, alt_code('O')) : incomplete();
    }
    std::size_t end = 2;
    while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) {
        ++end;
    }
    if (end >= input.size()) {
        if (end >= kLongestSequence) {
            return ignored(end);
        }
        return final ? ignored(end) : incomplete();
    }
    const char last = input[end];
    const std::size_t consumed = end + 1;
    if (last < 0x40 || last > 0x7E) {
        return ignored(end);
    }
    const auto parameters = parse_parameters(input.substr(2, end - 2));
    if (!parameters) {
        return ignored(consumed);
    }
    if (const auto key = letter_key(last)) {
        return letter_sequence(consumed, *key, *parameters, modifiers);
    }
    if (!parameters->empty()) {
        return ignored(consumed);
    }
    if (last >= 'a' && last <= 'd') {
        return extended(consumed, code_of(kRxvtArrows[last - 'a'], kCtrl | modifiers));
    }
    if (last == 'M') {
        return character(consumed, '\r');  // keypad Enter
    }
    if (last >= 'j' && last <= 'y') {
        return character(consumed, kKeypadCharacters[static_cast<std::size_t>(last - 'j')]);
    }
    return ignored(consumed);
}

DecodedKey decode_escape(std::string_view input, bool final) {
    if (input.size() == 1) {
        return final ? character(1, 27) : incomplete();
    }
    const auto next = static_cast<std::uint8_t>(input[1]);
    if (next == '[') {
        return decode_csi(input, final, 0);
    }
    if (next == 'O') {
        return decode_ss3(input, final, 0);
    }
    if (next == static_cast<std::uint8_t>(kEscByte) && input.size() == 2 && !final) {
        // The start of Meta+key's own sequence (ESC ESC [ ...), whose rest a
        // slow line may bring a moment later, as it may bring ESC [ ... .
        return incomplete();
    }
    if (next == static_cast<std::uint8_t>(kEscByte) && input.size() >= 3 &&
        (input[2] == '[' || input[2] == 'O')) {
        // rxvt sends Meta+key as an Esc before the key's own sequence; a key
        // without a character is never taken apart into an Esc and the key.
        const std::string_view rest = input.substr(1);
        DecodedKey key =
            input[2] == '[' ? decode_csi(rest, final, kAlt) : decode_ss3(rest, final, kAlt);
        if (key.consumed > 0) {
            ++key.consumed;
        }
        return key;
    }
    if (const std::uint8_t code = alt_code(next); code != 0) {
        return extended(2, code);
    }
    // ESC ESC, or ESC before a key the PC has no Alt code for: the Esc key,
    // and the next byte starts the next key.
    return character(1, 27);
}

}  // namespace

DecodedKey decode_key(std::string_view input, bool final, const TerminalEncoding& encoding) {
    if (input.empty()) {
        return incomplete();
    }
    const auto first = static_cast<std::uint8_t>(input[0]);
    if (first == static_cast<std::uint8_t>(kEscByte)) {
        return decode_escape(input, final);
    }
    if (first == 0) {
        return extended(1, 3);  // Ctrl+@ (Ctrl+Space)
    }
    if (first == 0x7F) {
        return character(1, '\b');  // Backspace, as most terminals send it
    }
    if (first < 0x80) {
        return character(1, first);
    }
    char32_t ch = 0;
    const std::size_t length = encoding.decode_one(input, ch);
    if (length == 0) {
        // The start of a character whose rest has not come: wait for it, or
        // once nothing more comes, take the fragment as one unknown character.
        return final ? character(input.size(), '?') : incomplete();
    }
    const auto cp852 = unicode_to_cp852(ch);
    return character(length, cp852 && *cp852 >= 0x20 ? *cp852 : '?');
}

}  // namespace console
