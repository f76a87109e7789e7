// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/console.h"
#include "sim/parameter_source.h"
#include "sim/runtime_error.h"

namespace sim {

std::unique_ptr<FileSource> FileSource::open(const std::string& name, int* error) {
    if (error != nullptr) {
        *error = ENOENT;
    }
    if (name.empty()) {
        return nullptr;
    }
    int fd;
    do {
        // Opening a pipe waits for its writer.
        console::active().flush();
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error != nullptr) {
            *error = errno;
        }
        return nullptr;
    }
    // A directory opens on this system but cannot be read as text: it counts
    // as a name that cannot be opened.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        if (error != nullptr) {
            *error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        }
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(
        new FileSource(fd, S_ISREG(info.st_mode) ? Reading::kAtHand : Reading::kMayWait));
}

std::optional<int> FileSource::why_not_openable(const std::string& name) {
    if (name.empty()) {
        return ENOENT;
    }
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        return errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // A regular file opens at once and gives nothing up by being opened.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return std::nullopt;
}

FileSource::~FileSource() {
    if (fd_ >= 0) {
        ::close(fd_);  // only when unwinding from an error; nothing to report then
    }
}

void FileSource::fill(std::string& chunk) {
    if (fd_ < 0) {
        raise_runtime_error(kFileNotOpen);
    }
    char buffer[4096];
    ssize_t got;
    do {
        if (reading_ == Reading::kMayWait) {
            console::active().flush();
        }
        got = ::read(fd_, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        raise_runtime_error(kDiskReadError);
    }
    chunk.assign(buffer, static_cast<std::size_t>(got));
}

void FileSource::close() {
    if (fd_ < 0) {
        raise_runtime_error(kFileNotOpen);
    }
    const int fd = std::exchange(fd_, -1);
    // EINTR from close leaves the descriptor closed on this system, so it is
    // not retried; any failure is reported.
    if (::close(fd) != 0) {
        raise_runtime_error(kFileNotOpen);
    }
}

}  // namespace sim
