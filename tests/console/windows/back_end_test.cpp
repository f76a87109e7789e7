// SPDX-License-Identifier: MIT
// The Windows console back end on a console of its own: keys put into the
// console's input as Windows reports them, cells read back from the screen
// buffer, and the console's state before and after. These need a console,
// so they run on a pseudo-terminal (under wine, through the end-to-end
// harness), with standard output to a file.
#include "console/windows/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace console {
namespace {

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The console's input and its active screen buffer, as the program finds them.
class OnTheConsole : public ::testing::Test {
  protected:
    void SetUp() override {
        input_ = open_console(L"CONIN$");
        ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "no console";
        FlushConsoleInputBuffer(input_);
    }
    void TearDown() override {
        if (input_ != INVALID_HANDLE_VALUE) {
            CloseHandle(input_);
        }
    }

    std::unique_ptr<WindowsConsole> open() {
        std::string error;
        std::unique_ptr<WindowsConsole> console = WindowsConsole::open(error);
        EXPECT_NE(console, nullptr) << error;
        return console;
    }

    // A key going down and up, as the console reports a key typed.
    void press(WORD virtual_key, WORD scan, wchar_t ch, DWORD state = 0, WORD repeat = 1) {
        INPUT_RECORD records[2]{};
        for (int i = 0; i < 2; ++i) {
            records[i].EventType = KEY_EVENT;
            KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            key.bKeyDown = i == 0;
            key.wRepeatCount = i == 0 ? repeat : 1;
            key.wVirtualKeyCode = virtual_key;
            key.wVirtualScanCode = scan;
            key.uChar.UnicodeChar = ch;
            key.dwControlKeyState = state;
        }
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(input_, records, 2, &written));
        ASSERT_EQ(written, 2u);
    }
    void type(const std::wstring& text) {
        for (const wchar_t ch : text) {
            press(ch == L'\r' ? VK_RETURN : 0, 0, ch);
        }
    }

    HANDLE input_ = INVALID_HANDLE_VALUE;
};

TEST_F(OnTheConsole, TheUsersScreenModesAndCodePagesComeBack) {
    HANDLE users = open_console(L"CONOUT$");
    ASSERT_NE(users, INVALID_HANDLE_VALUE);
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    ASSERT_TRUE(GetConsoleMode(input_, &input_mode));
    ASSERT_TRUE(GetConsoleMode(users, &output_mode));
    const UINT code_page = GetConsoleCP();
    const UINT output_code_page = GetConsoleOutputCP();
    {
        const auto console = open();
        ASSERT_NE(console, nullptr);
        // Its own screen is the active one, and keys come one by one.
        HANDLE active = open_console(L"CONOUT$");
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(active, &info));
        EXPECT_EQ(info.dwSize.X, 80);
        EXPECT_EQ(info.dwSize.Y, 25);
        CloseHandle(active);
        DWORD raw = 0;
        ASSERT_TRUE(GetConsoleMode(input_, &raw));
        EXPECT_EQ(raw & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
        EXPECT_NE(raw & ENABLE_PROCESSED_INPUT, 0u) << "Ctrl+C must stay a signal";
        // Something the program calls may change a code page.
        SetConsoleOutputCP(852);
        console->write("x");
        console->flush();
    }
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_EQ(mode, input_mode);
    ASSERT_TRUE(GetConsoleMode(users, &mode));
    EXPECT_EQ(mode, output_mode);
    EXPECT_EQ(GetConsoleCP(), code_page);
    EXPECT_EQ(GetConsoleOutputCP(), output_code_page);
    // The user's buffer is the active one again: what it shows is what the
    // user's handle shows.
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleOutputCharacterW(users, L"mine", 4, COORD{0, 24}, &written));
    HANDLE active = open_console(L"CONOUT$");
    wchar_t back[5] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, back, 4, COORD{0, 24}, &read));
    EXPECT_EQ(std::wstring(back, read), L"mine");
    CloseHandle(active);
    CloseHandle(users);
}

TEST_F(OnTheConsole, CellsGoToItsScreenWithTheirAttributes) {
    const auto console = open();
    ASSERT_NE(console, nullptr);
    console->clear_screen();
    console->move_cursor(3, 2);
    console->set_bright();
    console->write("\xA0\xB1");  // á and the shade, in code page 852
    console->set_normal();
    console->write("b");
    console->flush();

    HANDLE active = open_console(L"CONOUT$");
    CHAR_INFO cells[4]{};
    SMALL_RECT region{1, 1, 4, 1};
    ASSERT_TRUE(ReadConsoleOutputW(active, cells, COORD{4, 1}, COORD{0, 0}, &region));
    EXPECT_EQ(cells[0].Char.UnicodeChar, L' ');
    EXPECT_EQ(cells[1].Char.UnicodeChar, L'\u00E1');
    EXPECT_EQ(cells[2].Char.UnicodeChar, L'\u2592');
    EXPECT_EQ(cells[3].Char.UnicodeChar, L'b');
    const WORD bright = cells[1].Attributes & 0xFF;
    EXPECT_EQ(bright & FOREGROUND_INTENSITY, FOREGROUND_INTENSITY);
    EXPECT_EQ(cells[2].Attributes & 0xFF, bright);
    EXPECT_EQ(cells[3].Attributes & 0xFF, bright & 0x77);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(active, &info));
    EXPECT_EQ(info.dwCursorPosition.X, 5);
    EXPECT_EQ(info.dwCursorPosition.Y, 1);
    CloseHandle(active);
}

struct KeyCase {
    const char* name;
    WORD virtual_key;
    WORD scan;
    wchar_t ch;
    DWORD state;
    std::vector<int> codes;  // what read_key() returns, in order
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class Keys : public OnTheConsole, public ::testing::WithParamInterface<KeyCase> {};

// Each key is followed by a letter, so that a key that gives nothing shows
// as the letter coming first.
TEST_P(Keys, GiveTheirPcCodes) {
    const auto console = open();
    ASSERT_NE(console, nullptr);
    const KeyCase& c = GetParam();
    press(c.virtual_key, c.scan, c.ch, c.state);
    press('Z', 0x2C, L'z');
    std::vector<int> codes;
    for (std::size_t i = 0; i <= c.codes.size(); ++i) {
        codes.push_back(console->read_key());
    }
    std::vector<int> expected = c.codes;
    expected.push_back('z');
    EXPECT_EQ(codes, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(KeyCase{"Letter", 'A', 0x1E, L'a', 0, {'a'}},
                      KeyCase{"Esc", VK_ESCAPE, 0x01, 27, 0, {27}},
                      KeyCase{"Up", VK_UP, 0x48, 0, ENHANCED_KEY, {0, 72}},
                      KeyCase{"AltQ", 'Q', 0x10, L'q', LEFT_ALT_PRESSED, {0, 16}},
                      KeyCase{"HungarianLetter", 0xDB, 0x1A, L'\u0151', 0, {0x8B}},
                      KeyCase{"ShiftAlone", VK_SHIFT, 0x2A, 0, SHIFT_PRESSED, {}},
                      KeyCase{"CapsLockAlone", VK_CAPITAL, 0x3A, 0, CAPSLOCK_ON, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(OnTheConsole, AKeyHeldDownCountsEveryRepeat) {
    const auto console = open();
    ASSERT_NE(console, nullptr);
    press('A', 0x1E, L'a', 0, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(console->key_waiting());
        EXPECT_EQ(console->read_key(), 'a');
    }
    EXPECT_FALSE(console->key_waiting());
}

TEST_F(OnTheConsole, AtMostFifteenKeysWaitAheadOfTheRun) {
    const auto console = open();
    ASSERT_NE(console, nullptr);
    for (int i = 0; i < 20; ++i) {
        press('A' + i, 0, static_cast<wchar_t>(L'a' + i));
    }
    console->sleep_ms(50);
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(console->key_waiting()) << "key " << i;
        EXPECT_EQ(console->read_key(), 'a' + i);
    }
    EXPECT_FALSE(console->key_waiting());
}

TEST_F(OnTheConsole, KeysTakenInGoBackToTheConsolesLineEditing) {
    const auto console = open();
    ASSERT_NE(console, nullptr);
    console->write("? ");
    type(L"31");
    press(VK_BACK, 0x0E, L'\b');
    type(L"0\r7\r");
    ASSERT_TRUE(console->key_waiting());  // the keys are taken in
    std::string line;
    ASSERT_TRUE(console->read_cooked(line));
    EXPECT_EQ(line, "30\r\n");
    ASSERT_TRUE(console->read_cooked(line));
    EXPECT_EQ(line, "7\r\n");
    // The model took the console's echo: the next line goes below it.
    console->write("!");
    console->flush();
    HANDLE active = open_console(L"CONOUT$");
    wchar_t shown[5] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, shown, 4, COORD{0, 0}, &read));
    EXPECT_EQ(std::wstring(shown, read), L"? 30");
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, shown, 2, COORD{0, 1}, &read));
    EXPECT_EQ(std::wstring(shown, read), L"7 ");
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, shown, 1, COORD{0, 2}, &read));
    EXPECT_EQ(std::wstring(shown, read), L"!");
    CloseHandle(active);
}

TEST_F(OnTheConsole, TheFileNameLineKeepsWhatWasTypedInUtf8) {
    const auto console = open();
    ASSERT_NE(console, nullptr);
    type(L"a\u0151\u20AC\r");  // a, ő, and € (which code page 852 lacks)
    EXPECT_EQ(console->read_line(), "a\xC5\x91\xE2\x82\xAC");
}

}  // namespace
}  // namespace console
