// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/text/utf16.h"
#include "sim/parameter_source.h"
#include "sim/runtime_error.h"

namespace sim {

namespace {

// The console's keyboard, opened as a file: the device CON.
bool is_console_input(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

// A path in double quotes, as Explorer's "Copy as path" gives it, stands
// for the path inside them: no Windows name holds a double quote, so no name
// that opens as it stands is taken for another.
std::string_view without_surrounding_quotes(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        return name.substr(1, name.size() - 2);
    }
    return name;
}

// Names are kept in UTF-8; the file system's are UTF-16, so that any name
// opens as typed, whatever the code pages.
std::wstring wide_name(std::string_view name) {
    const std::u16string utf16 = console::utf16_of_utf8(name);
    return std::wstring(utf16.begin(), utf16.end());
}

// Why a name did not open: the system refuses to open a directory with "no
// permission", which would mislead.
int open_failure(const std::wstring& wide) {
    const int error = errno;
    struct _stat64 info {};
    if (_wstat64(wide.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR) {
        return EISDIR;
    }
    return error;
}

}  // namespace

std::optional<int> FileSource::why_not_openable(const std::string& given_name) {
    const std::string_view name = without_surrounding_quotes(given_name);
    if (name.empty()) {
        return ENOENT;
    }
    // Opening a file or a device here takes nothing from it.
    const std::wstring wide = wide_name(name);
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        return open_failure(wide);
    }
    struct _stat64 info {};
    const bool directory = _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR;
    _close(fd);
    if (directory) {
        return EISDIR;
    }
    return std::nullopt;
}

std::unique_ptr<FileSource> FileSource::open(const std::string& given_name, int* error) {
    if (error != nullptr) {
        *error = ENOENT;
    }
    const std::string_view name = without_surrounding_quotes(given_name);
    if (name.empty()) {
        return nullptr;
    }
    const std::wstring wide = wide_name(name);
    console::active().flush();
    // Binary, so that CR LF and byte 26 reach the reader as they are.
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        if (error != nullptr) {
            *error = open_failure(wide);
        }
        return nullptr;
    }
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) == _S_IFDIR) {
        if (error != nullptr) {
            *error = (info.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : errno;
        }
        _close(fd);
        return nullptr;
    }
    Reading reading = Reading::kMayWait;
    if ((info.st_mode & _S_IFMT) == _S_IFREG) {
        reading = Reading::kAtHand;
    } else if (is_console_input(fd)) {
        reading = Reading::kKeyboard;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, reading));
}

FileSource::~FileSource() {
    if (fd_ >= 0) {
        _close(fd_);  // only when unwinding from an error; nothing to report then
    }
}

void FileSource::fill(std::string& chunk) {
    if (fd_ < 0) {
        raise_runtime_error(kFileNotOpen);
    }
    if (reading_ == Reading::kKeyboard) {
        if (!console::active().read_cooked(chunk)) {
            raise_runtime_error(kDiskReadError);
        }
        return;
    }
    if (reading_ == Reading::kMayWait) {
        console::active().flush();
    }
    char buffer[4096];
    const int got = _read(fd_, buffer, sizeof buffer);
    if (got < 0) {
        raise_runtime_error(kDiskReadError);
    }
    chunk.assign(buffer, static_cast<std::size_t>(got));
}

void FileSource::close() {
    if (fd_ < 0) {
        raise_runtime_error(kFileNotOpen);
    }
    if (_close(std::exchange(fd_, -1)) != 0) {
        raise_runtime_error(kFileNotOpen);
    }
}

}  // namespace sim
