// SPDX-License-Identifier: MIT
#include "console/windows/keys.h"

#include <chrono>

namespace console {

namespace {

static_assert(kRightAltPressed == RIGHT_ALT_PRESSED && kLeftAltPressed == LEFT_ALT_PRESSED &&
              kRightCtrlPressed == RIGHT_CTRL_PRESSED && kLeftCtrlPressed == LEFT_CTRL_PRESSED &&
              kShiftPressed == SHIFT_PRESSED);
static_assert(vk::kEscape == VK_ESCAPE && vk::kMenu == VK_MENU && vk::kF1 == VK_F1 &&
              vk::kNumpad0 == VK_NUMPAD0 && vk::kClear == VK_CLEAR && vk::kPrior == VK_PRIOR);

constexpr DWORD kRecordsAtOnce = 64;

KeyEvent key_event_of(const KEY_EVENT_RECORD& record) {
    return KeyEvent{record.bKeyDown != 0,
                    record.wRepeatCount,
                    record.wVirtualKeyCode,
                    record.wVirtualScanCode,
                    static_cast<char16_t>(record.uChar.UnicodeChar),
                    record.dwControlKeyState};
}

INPUT_RECORD record_of(const KeyEvent& event) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    key.bKeyDown = event.key_down ? TRUE : FALSE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = event.virtual_key;
    key.wVirtualScanCode = event.scan_code;
    key.uChar.UnicodeChar = static_cast<WCHAR>(event.character);
    key.dwControlKeyState = event.control_state;
    return record;
}

}  // namespace

WindowsKeys::WindowsKeys(WindowsSession& session, WindowsDisplay& display)
    : session_(session), display_(display) {}

void WindowsKeys::take(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        // The console may have moved or cut the cells: the screen is drawn
        // whole again.
        display_.repaint_whole();
        display_.refresh();
        return;
    }
    if (record.EventType != KEY_EVENT) {
        return;  // focus, menu and mouse events
    }
    KeyEvent event = key_event_of(record.Event.KeyEvent);
    const std::optional<TypedKey> key = reader_.take(event);
    if (event.key_down && event.character >= 0xD800 && event.character <= 0xDBFF) {
        first_half_.assign(1, event);
    }
    if (!key) {
        return;
    }
    std::vector<KeyEvent> events = std::move(first_half_);
    first_half_.clear();
    event.repeat_count = 1;
    events.push_back(event);
    // A key held down comes once with the number of its repeats.
    for (int i = 0; i < std::max<int>(1, record.Event.KeyEvent.wRepeatCount); ++i) {
        waiting_.push_back(Waiting{*key, events});
    }
}

DWORD WindowsKeys::read_events(DWORD timeout_ms) {
    if (input_gone_) {
        return 0;
    }
    const DWORD waited = WaitForSingleObject(session_.input(), timeout_ms);
    if (waited == WAIT_TIMEOUT) {
        return 0;
    }
    if (waited != WAIT_OBJECT_0) {
        input_gone_ = true;
        return 0;
    }
    // Only what is there already: reading more would wait for the user.
    // The events are counted by looking at them. (A count asked for on its
    // own, GetNumberOfConsoleInputEvents, is answered with none by wine's
    // console as long as nothing has waited for the input or looked at it.)
    INPUT_RECORD records[kRecordsAtOnce];
    DWORD there = 0;
    if (!PeekConsoleInputW(session_.input(), records, kRecordsAtOnce, &there)) {
        input_gone_ = true;
        return 0;
    }
    if (there == 0) {
        // Signalled with nothing to read: a moment passes, so that the wait
        // never turns into a busy loop.
        Sleep(1);
        return 0;
    }
    DWORD got = 0;
    if (!ReadConsoleInputW(session_.input(), records, there, &got)) {
        input_gone_ = true;
        return 0;
    }
    for (DWORD i = 0; i < got; ++i) {
        take(records[i]);
    }
    return got;
}

void WindowsKeys::bound() {
    while (waiting_.size() > kTypeAheadKeys) {
        waiting_.pop_back();
    }
}

bool WindowsKeys::next(TypedKey& key) {
    while (waiting_.empty()) {
        if (input_gone_) {
            return false;
        }
        display_.refresh();
        read_events(INFINITE);
    }
    key = std::move(waiting_.front().key);
    waiting_.pop_front();
    return true;
}

bool WindowsKeys::pending() {
    while (read_events(0) > 0) {
        bound();
    }
    return !waiting_.empty() || input_gone_;
}

void WindowsKeys::take_in_until(InputClock::time_point deadline) {
    for (int left = milliseconds_until(deadline); left > 0; left = milliseconds_until(deadline)) {
        if (input_gone_) {
            Sleep(static_cast<DWORD>(left));
            return;
        }
        read_events(static_cast<DWORD>(left));
        bound();
    }
}

void WindowsKeys::give_back() {
    // Everything the console holds now comes after the keys taken in.
    while (read_events(0) > 0) {
    }
    std::vector<INPUT_RECORD> records;
    for (const Waiting& waiting : waiting_) {
        for (const KeyEvent& event : waiting.events) {
            records.push_back(record_of(event));
        }
    }
    waiting_.clear();
    DWORD written = 0;
    if (!records.empty()) {
        WriteConsoleInputW(session_.input(), records.data(), static_cast<DWORD>(records.size()),
                           &written);
    }
}

}  // namespace console
