#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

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

}  // namespace

std::unique_ptr<FileSource> FileSource::open(const std::string& given_name) {
    const std::string_view name = without_surrounding_quotes(given_name);
    if (name.empty()) {
        return nullptr;
    }
    // Names are kept in UTF-8; the file system's are UTF-16, so that any
    // name opens as typed, whatever the code pages.
    const std::u16string utf16 = console::utf16_of_utf8(name);
    const std::wstring wide(utf16.begin(), utf16.end());
    console::active().flush();
    // Binary, so that CR LF and byte 26 reach the reader as they are.
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        return nullptr;
    }
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) == _S_IFDIR) {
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
