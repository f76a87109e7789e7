// SPDX-License-Identifier: MIT
#include "apps/headless/headless_output.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "apps/headless/share_text.h"
#include "apps/messages.h"
#include "apps/process_io.h"

namespace apps {

void write_or_stop(std::FILE* stream, std::string_view text) {
    // Cleared first, so that an older error is not taken for this one's reason; if it is still 0
    // on failure, report_write_failure() says "unknown error". std::ferror also catches an earlier
    // failure that the stream still remembers.
    errno = 0;
    if (!write_text(stream, text) || std::ferror(stream)) {
        throw WriteFailure{errno};
    }
}

void flush_or_stop(std::FILE* stream) {
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        throw WriteFailure{errno};
    }
}

int report_write_failure(std::string_view program, const WriteFailure& failure) {
    report(program, std::string("cannot write the results: ") +
                        (failure.error != 0 ? std::strerror(failure.error) : "unknown error"));
    return 1;
}

std::string progress_text(std::string_view program, std::int64_t done, std::int64_t total,
                          double elapsed_seconds) {
    std::string text = std::string(program) + ": " + std::to_string(done) + " of " +
                       counted(total, "replicate", "replicates") + ", " +
                       percent_text(total > 0 ? static_cast<double>(done) / total : 0);
    // With none done there is no pace to go by, and with all done nothing is left.
    if (done > 0 && done < total) {
        // Assumes the pace so far holds: 250 of 1000 done in 30 seconds leaves 30 * 750 / 250 =
        // 90, shown as 1:30.
        const auto left = static_cast<std::int64_t>(
            std::ceil(elapsed_seconds * static_cast<double>(total - done) / done));
        char clock[32];
        // Hours appear only from 3600 seconds on: 3725 gives 1:02:05.
        if (left >= 3600) {
            std::snprintf(
                clock, sizeof clock, "%lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
        } else {
            std::snprintf(clock, sizeof clock, "%lld:%02lld", static_cast<long long>(left / 60),
                          static_cast<long long>(left % 60));
        }
        text += ", about ";
        text += clock;
        text += " left";
    }
    return text;
}

// start_ is declared after clock_ and so initialised after it, which lets it call the member; the
// parameter has been moved from by then.
Progress::Progress(std::string_view program, std::int64_t total, bool shown, Write write,
                   Clock clock)
    : program_(program),
      total_(total),
      shown_(shown),
      write_(std::move(write)),
      clock_(std::move(clock)),
      start_(clock_()) {}

void Progress::update(std::int64_t done) {
    if (!shown_) {
        return;
    }
    const auto now = clock_();
    // The first update draws at once. One that comes too soon is dropped, not kept for later.
    if (drawn_once_ && now - last_drawn_ < kInterval) {
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string text = progress_text(program_, done, total_, elapsed);
    const std::size_t width = text.size();
    // Blanks over what a longer line before left behind.
    if (width < width_) {
        text.append(width_ - width, ' ');
    }
    write_("\r" + text);
    // The width without the padding, as the blanks have already covered the older text.
    width_ = width;
    last_drawn_ = now;
    drawn_once_ = true;
}

// The progress line stays away until the next update() that draws.
void Progress::line(std::string_view text) {
    erase();
    write_(text);
}

void Progress::finish() {
    erase();
}

void Progress::erase() {
    // Also the case when nothing is ever shown, so no control characters reach a file or pipe.
    if (width_ == 0) {
        return;
    }
    write_("\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
}

}  // namespace apps
