// SPDX-License-Identifier: MIT
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include "apps/process_io.h"
#include "console/text/utf16.h"

namespace apps {

std::vector<std::string> program_arguments(int, char**) {
    // The C library's own arguments are in the ANSI code page, which may
    // lack characters of a file name.
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; words != nullptr && i < count; ++i) {
        const std::wstring_view word(words[i]);
        if (word == L"/?") {
            arguments.emplace_back("--help");
            continue;
        }
        arguments.push_back(console::utf8_of_utf16(std::u16string(word.begin(), word.end())));
    }
    LocalFree(words);
    return arguments;
}

namespace {

// The status Windows gives a console program ended by Ctrl+C, Ctrl+Break or
// the closing of its window.
constexpr UINT kEndedByControlEvent = 0xC000013A;

BOOL WINAPI flush_and_end(DWORD) {
    // The handler runs on a thread of its own while the run goes on: the
    // streams' own locks keep the flush whole, and the process ends here.
    std::fflush(stdout);
    std::fflush(stderr);
    ExitProcess(kEndedByControlEvent);
}

}  // namespace

void keep_output_on_interrupt() {
    SetConsoleCtrlHandler(flush_and_end, TRUE);
}

void use_binary_standard_streams() {
    for (std::FILE* stream : {stdin, stdout, stderr}) {
        _setmode(_fileno(stream), _O_BINARY);
    }
}

bool write_text(std::FILE* stream, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    }
    std::fflush(stream);
    const std::u16string utf16 = console::utf16_of_utf8(text);
    const std::wstring wide(utf16.begin(), utf16.end());
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) !=
               0 &&
           written == wide.size();
}

bool is_terminal(std::FILE* stream) {
    // Not _isatty, which the NUL device passes too.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool read_standard_input(std::string& out) {
    char buffer[4096];
    const int got = _read(_fileno(stdin), buffer, sizeof buffer);
    if (got < 0) {
        return false;
    }
    out.assign(buffer, static_cast<std::size_t>(got));
    return true;
}

namespace {

std::wstring wide_name(const std::string& name) {
    const std::u16string utf16 = console::utf16_of_utf8(name);
    return std::wstring(utf16.begin(), utf16.end());
}

}  // namespace

std::FILE* open_for_reading(const std::string& name) {
    return _wfopen(wide_name(name).c_str(), L"rb");
}

std::FILE* open_for_writing(const std::string& name) {
    return _wfopen(wide_name(name).c_str(), L"wb");
}

}  // namespace apps
