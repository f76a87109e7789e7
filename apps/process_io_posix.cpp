// SPDX-License-Identifier: MIT
#include "apps/process_io.h"

#include <unistd.h>

#include <cerrno>

namespace apps {

std::vector<std::string> program_arguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip: both ends are then argv and the list is empty,
    // where argv + 1 would start past the end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void keep_output_on_interrupt() {
    // SIGINT keeps its default action, so the shell sees the signal.
}

void use_binary_standard_streams() {
    // POSIX streams carry bytes as they are.
}

bool write_text(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

bool read_standard_input(std::string& out) {
    char buffer[4096];
    ssize_t got;
    // A signal that arrives before any data makes read fail with EINTR; the input itself is
    // intact, so the read is repeated.
    do {
        got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return false;
    }
    out.assign(buffer, static_cast<std::size_t>(got));
    return true;
}

std::FILE* open_for_reading(const std::string& name) {
    return std::fopen(name.c_str(), "rb");
}

std::FILE* open_for_writing(const std::string& name) {
    return std::fopen(name.c_str(), "wb");
}

}  // namespace apps
