// SPDX-License-Identifier: MIT
// What the process's meeting with its system does the same on every system,
// over the seams its _posix and _windows files open.
#include "apps/process_io.h"

#include <cerrno>

namespace apps {

bool read_whole_file(const std::string& name, std::string& text) {
    std::FILE* file = open_for_reading(name);
    if (file == nullptr) {
        return false;
    }
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return !failed;
}

}  // namespace apps
