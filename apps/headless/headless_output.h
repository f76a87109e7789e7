// SPDX-License-Identifier: MIT
// The standard streams of a run without a terminal: a write that fails ends
// the run at once, and a progress line on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace apps {

// A write to standard output or error failed; `error` is its errno.
struct WriteFailure {
    int error = 0;
};

// Writes all of `text` to `stream` or throws WriteFailure: a run whose
// results can no longer be written has no reason to go on.
void write_or_stop(std::FILE* stream, std::string_view text);

// Flushes `stream` or throws WriteFailure.
void flush_or_stop(std::FILE* stream);

// The message of a failed write, "PROGRAM: cannot write the results: REASON",
// written to standard error if it still can be; returns the exit status 1.
int report_write_failure(std::string_view program, const WriteFailure& failure);

// "replicates done of all, the share, the time left", redrawn in place on
// one line at most a few times a second, and erased at the end. Lines
// written through line() appear above it. Where the stream is not a
// terminal (shown false) nothing is drawn and line() writes straight on.
class Progress {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Write = std::function<void(std::string_view)>;

    Progress(std::string_view program, std::int64_t total, bool shown, Write write,
             Clock clock = &std::chrono::steady_clock::now);

    // `done` replicates of the total are done.
    void update(std::int64_t done);
    // A line of text, ending in LF.
    void line(std::string_view text);
    // Takes the progress line away.
    void finish();

    // The shortest time between two drawings.
    static constexpr std::chrono::milliseconds kInterval{250};

  private:
    void erase();

    std::string program_;
    std::int64_t total_;
    bool shown_;
    Write write_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_drawn_;
    bool drawn_once_ = false;
    std::size_t width_ = 0;  // of the line now on the screen, 0 for none
};

// The text of the progress line: "popsim: 123 of 1000 replicates, 12.3 %,
// about 1:05 left" (the time left only once it can be estimated).
std::string progress_text(std::string_view program, std::int64_t done, std::int64_t total,
                          double elapsed_seconds);

}  // namespace apps
