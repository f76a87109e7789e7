// SPDX-License-Identifier: MIT
#include "console/windows/session.h"

namespace console {

namespace {

// The user's own line-editing preferences (insert mode, quick edit) stay as
// they were in every mode.
constexpr DWORD kUsersInputFlags =
    ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE;
// Ctrl+C stays a signal in both modes, and a change of the window's size is
// reported among the keys. No virtual-terminal input: keys come as events.
constexpr DWORD kRawInput = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
constexpr DWORD kCookedInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
// The console's echo of a typed line wraps at the right edge.
constexpr DWORD kScreenOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

// The status Windows gives a console program ended by Ctrl+C, Ctrl+Break or
// the closing of its window.
constexpr UINT kEndedByControlEvent = 0xC000013A;

// The session the control handler gives back, and the lock that keeps the
// handler's thread from giving the console back while the program changes a
// mode, and the program from changing one after it was given back.
// (A system lock, not a C++ one: the handler's thread is the system's.)
SRWLOCK session_lock = SRWLOCK_INIT;
const void* active_saved = nullptr;

class SessionLock {
  public:
    SessionLock() { AcquireSRWLockExclusive(&session_lock); }
    ~SessionLock() { ReleaseSRWLockExclusive(&session_lock); }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;
};

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::string system_message(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    for (DWORD i = 0; i < length; ++i) {
        // The messages are ASCII; anything else would need the console's code page.
        message += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    }
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

ConsoleCallError::ConsoleCallError(const char* call, DWORD error)
    : std::runtime_error(std::string(call) + ": " + system_message(error)) {}

std::unique_ptr<WindowsSession> WindowsSession::open(std::string& error) {
    Saved saved;
    saved.input = open_console(L"CONIN$");
    saved.user_screen = open_console(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (saved.input == INVALID_HANDLE_VALUE || saved.user_screen == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(saved.input, &saved.input_mode) ||
        !GetConsoleMode(saved.user_screen, &saved.user_screen_mode) ||
        !GetConsoleScreenBufferInfo(saved.user_screen, &info)) {
        error = "no console to draw on (CONIN$, CONOUT$: " + system_message(GetLastError()) + ")";
        for (HANDLE handle : {saved.input, saved.user_screen}) {
            if (handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
            }
        }
        return nullptr;
    }
    saved.code_page = GetConsoleCP();
    saved.output_code_page = GetConsoleOutputCP();

    const WindowSize window{info.srWindow.Right - info.srWindow.Left + 1,
                            info.srWindow.Bottom - info.srWindow.Top + 1};
    const auto attribute = static_cast<Attribute>(info.wAttributes & 0xFF);

    // The program's own screen, exactly the window's size, so that the
    // console's echo scrolls it as the model scrolls.
    HANDLE screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        CloseHandle(saved.input);
        CloseHandle(saved.user_screen);
        throw ConsoleCallError("CreateConsoleScreenBuffer", failure);
    }
    const SMALL_RECT whole{0, 0, static_cast<SHORT>(window.columns - 1),
                           static_cast<SHORT>(window.rows - 1)};
    // A buffer larger than the window first takes the window's place, then
    // its size; where either cannot be set, the screens are drawn in its
    // top left all the same.
    SetConsoleWindowInfo(screen, TRUE, &whole);
    SetConsoleScreenBufferSize(
        screen, COORD{static_cast<SHORT>(window.columns), static_cast<SHORT>(window.rows)});
    SetConsoleTextAttribute(screen, attribute);
    SetConsoleMode(screen, kScreenOutput);

    std::unique_ptr<WindowsSession> session(new WindowsSession(saved, screen, window, attribute));
    {
        const SessionLock lock;
        active_saved = &session->saved_;
    }
    if (!SetConsoleCtrlHandler(&WindowsSession::on_control, TRUE)) {
        throw ConsoleCallError("SetConsoleCtrlHandler", GetLastError());
    }
    if (!session->set_mode(Mode::kRaw)) {
        throw ConsoleCallError("SetConsoleMode", GetLastError());
    }
    // A look at the input, which changes nothing. (Wine's console on a
    // terminal starts reading the terminal's keys only at the first request
    // that waits for input or looks at it; until then the terminal keeps its
    // line mode and echoes whatever is typed over the screen.)
    INPUT_RECORD record;
    DWORD seen = 0;
    PeekConsoleInputW(session->input(), &record, 1, &seen);
    if (!SetConsoleActiveScreenBuffer(screen)) {
        throw ConsoleCallError("SetConsoleActiveScreenBuffer", GetLastError());
    }
    return session;
}

WindowsSession::WindowsSession(const Saved& saved, HANDLE screen, WindowSize window,
                               Attribute attribute)
    : saved_(saved),
      input_(saved.input),
      screen_(screen),
      window_(window),
      initial_attribute_(attribute) {}

WindowsSession::~WindowsSession() {
    {
        const SessionLock lock;
        give_back(saved_);
        active_saved = nullptr;
    }
    SetConsoleCtrlHandler(&WindowsSession::on_control, FALSE);
    CloseHandle(screen_);
    CloseHandle(saved_.user_screen);
    CloseHandle(saved_.input);
}

void WindowsSession::give_back(const Saved& saved) {
    SetConsoleActiveScreenBuffer(saved.user_screen);
    SetConsoleMode(saved.input, saved.input_mode);
    SetConsoleMode(saved.user_screen, saved.user_screen_mode);
    if (GetConsoleCP() != saved.code_page) {
        SetConsoleCP(saved.code_page);
    }
    if (GetConsoleOutputCP() != saved.output_code_page) {
        SetConsoleOutputCP(saved.output_code_page);
    }
}

bool WindowsSession::set_mode(Mode mode) {
    const SessionLock lock;
    if (active_saved == nullptr) {
        return true;  // given back already: the program is ending
    }
    const DWORD wanted = mode == Mode::kRaw ? kRawInput : kCookedInput;
    return SetConsoleMode(input_, wanted | (saved_.input_mode & kUsersInputFlags)) != 0;
}

// Runs on a thread of its own. The console is given back under the lock, and
// the process ends while still holding it, so that the program's thread
// cannot change a mode afterwards. It ends at once: its other thread may be
// anywhere, holding any lock the library's clean-up would wait for.
BOOL WINAPI WindowsSession::on_control(DWORD) {
    AcquireSRWLockExclusive(&session_lock);
    if (active_saved != nullptr) {
        give_back(*static_cast<const Saved*>(active_saved));
    }
    TerminateProcess(GetCurrentProcess(), kEndedByControlEvent);
    return TRUE;
}

}  // namespace console
