// SPDX-License-Identifier: MIT
// How the process meets its system: its command-line arguments and its
// standard streams.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

// The arguments after the program's name, in the encoding the program keeps
// names in: the locale's on POSIX, UTF-8 on Windows (taken from the
// system's UTF-16 command line, so that any file name arrives as typed).
// Windows' own way of asking for help, /?, arrives there as --help.
std::vector<std::string> program_arguments(int argc, char** argv);

// For a run without a screen: an interrupt still ends it, but what it wrote
// is kept. On Windows, Ctrl+C, Ctrl+Break or the closing of the window
// flushes the standard streams and ends with 0xC000013A, Windows' own status
// for it; on POSIX the signal's default action stays, as a shell expects.
void keep_output_on_interrupt();

// Makes the standard streams carry bytes as they are: on Windows, no CR
// before every LF written and no end of input at byte 26, so that the
// output is the same on every system and reports keep their CR LF.
void use_binary_standard_streams();

// Writes text in that same encoding to `stream`. Where the stream is the
// Windows console, it is written as the characters they are, whatever the
// console's code page. False when it could not be written.
bool write_text(std::FILE* stream, std::string_view text);

// Writes text as write_text() does to standard output, and flushes it, so
// that a failure to write shows at once. False when it could not be written.
inline bool write_stdout(std::string_view text) {
    const bool written = write_text(stdout, text);
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

// Whether `stream` is a terminal (a console on Windows), where a line may
// be redrawn in place.
bool is_terminal(std::FILE* stream);

// The file named `name` (in the encoding names are kept in), opened to read
// its bytes as they are; null with errno set when it cannot be opened.
std::FILE* open_for_reading(const std::string& name);

// The file named `name`, created or emptied, opened to write bytes as they
// are; null with errno set when it cannot be opened.
std::FILE* open_for_writing(const std::string& name);

// The whole content of the file named `name`, opened as above; false with
// errno set when it cannot be opened or read.
bool read_whole_file(const std::string& name, std::string& text);

// One read of standard input, as it comes: `out` is empty at its end.
// False when the read failed.
bool read_standard_input(std::string& out);

}  // namespace apps
