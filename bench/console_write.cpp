// SPDX-License-Identifier: MIT
// Ways of bringing the Windows console up to the program's screen, measured
// on the program's own frames:
//
//   cells  the changed runs of cells written with their attributes by
//          WriteConsoleOutputW, one call a run (what the program does);
//   block  the same cells in one WriteConsoleOutputW call a frame, the
//          smallest block that holds every changed cell;
//   vt     the virtual-terminal sequences the POSIX renderer makes for the
//          same frames, written with WriteConsoleW to a screen buffer that
//          processes them.
//
//   console_write_bench FILE FRAMES cells|block|vt
//
// Runs popsim on the parameter file FILE for FRAMES frames without waiting
// (every key wait answered at once), drawing each frame the way named, and
// prints one line: the way, the frames, the console calls and the cells or
// bytes they carried per frame, and the wall time those calls took per
// frame. Needs a console (Windows, or wine on a terminal).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "apps/editions.h"
#include "console/screen_model.h"
#include "console/text/code_page_852.h"
#include "console/text/utf16.h"
#include "console/vt/screen_update.h"
#include "console/windows/cell_runs.h"
#include "console/windows/display.h"
#include "console/windows/session.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/run_control.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Way { kCells, kBlock, kVt };

const char* name_of(Way way) {
    switch (way) {
        case Way::kCells:
            return "cells";
        case Way::kBlock:
            return "block";
        case Way::kVt:
            break;
    }
    return "vt";
}

// The program's screen, and at the end of each frame (its 50 ms pause) the
// console brought up to it, the time that takes counted.
class MeasuredConsole : public console::Console {
  public:
    MeasuredConsole(console::WindowsSession& session, Way way, std::string file, int frames)
        : session_(session),
          way_(way),
          file_(std::move(file)),
          frames_(frames),
          display_(session.screen(), console::model_size_for(session.window_size()),
                   session.initial_attribute()),
          update_(console::model_size_for(session.window_size()),
                  console::TerminalEncoding::utf8()) {}

    void clear_screen() override { model().clear_screen(); }
    void move_cursor(std::uint8_t column, std::uint8_t row) override {
        model().move_cursor(column, row);
    }
    void set_bright() override { model().set_bright(); }
    void set_normal() override { model().set_normal(); }
    void write(std::string_view cp852) override { model().write(cp852); }
    bool key_waiting() override { return shown_ >= frames_; }
    int read_key() override { return shown_ >= frames_ ? console::kEsc : ' '; }
    void sleep_ms(std::uint16_t ms) override {
        if (ms == 50) {
            draw();
        }
    }
    void flush() override {}
    std::string read_line() override { return file_; }
    bool read_cooked(std::string& out) override {
        out.clear();
        return true;
    }

    void report() const {
        const double frames = shown_ > 0 ? shown_ : 1;
        std::printf("%-5s %5d frames %8.1f calls %9.1f %s %9.1f us per frame\n", name_of(way_),
                    shown_, calls_ / frames, units_ / frames, way_ == Way::kVt ? "bytes" : "cells",
                    std::chrono::duration<double, std::micro>(spent_).count() / frames);
    }

  private:
    console::ScreenModel& model() {
        return way_ == Way::kCells ? display_.model() : update_.model();
    }

    void draw() {
        ++shown_;
        if (way_ == Way::kBlock) {
            draw_block();
            return;
        }
        if (way_ == Way::kCells) {
            // The same runs the display writes, counted before it writes them.
            const console::ScreenModel& m = display_.model();
            if (shown_ == 1) {
                calls_ += m.rows();
                units_ += static_cast<double>(m.rows()) * m.columns();
            } else {
                for (const console::CellRun& run : console::changed_runs(m, previous_)) {
                    ++calls_;
                    units_ += run.last - run.first + 1;
                }
            }
            keep(m);
            if (m.cursor_column() != cursor_.X || m.cursor_row() != cursor_.Y) {
                ++calls_;  // the display places the cursor when it moved
                cursor_ = COORD{static_cast<SHORT>(m.cursor_column()),
                                static_cast<SHORT>(m.cursor_row())};
            }
            const Clock::time_point start = Clock::now();
            display_.flush(false);
            spent_ += Clock::now() - start;
            return;
        }
        const std::string bytes = update_.catch_up(session_.window_size(), false, false);
        const std::u16string text = console::utf16_of_utf8(bytes);
        const std::wstring wide(text.begin(), text.end());
        const Clock::time_point start = Clock::now();
        DWORD written = 0;
        WriteConsoleW(session_.screen(), wide.data(), static_cast<DWORD>(wide.size()), &written,
                      nullptr);
        spent_ += Clock::now() - start;
        ++calls_;
        units_ += static_cast<double>(bytes.size());
    }

    // One call a frame: every cell of the smallest block that holds the
    // changed ones; and the cursor placed when it moved, as the display does.
    void draw_block() {
        const console::ScreenModel& m = update_.model();
        int top = 1;
        int bottom = m.rows();
        int left = 1;
        int right = m.columns();
        if (shown_ > 1) {
            const std::vector<console::CellRun> runs = console::changed_runs(m, previous_);
            if (runs.empty()) {
                return;
            }
            top = runs.front().row;
            bottom = runs.back().row;
            left = m.columns();
            right = 1;
            for (const console::CellRun& run : runs) {
                left = std::min(left, run.first);
                right = std::max(right, run.last);
            }
        }
        keep(m);
        const Clock::time_point start = Clock::now();
        block_.clear();
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                const console::Cell& cell = m.cell(column, row);
                CHAR_INFO out{};
                out.Char.UnicodeChar = static_cast<WCHAR>(console::cp852_to_unicode(cell.ch));
                out.Attributes = cell.attr;
                block_.push_back(out);
            }
        }
        SMALL_RECT region{static_cast<SHORT>(left - 1), static_cast<SHORT>(top - 1),
                          static_cast<SHORT>(right - 1), static_cast<SHORT>(bottom - 1)};
        WriteConsoleOutputW(
            session_.screen(), block_.data(),
            COORD{static_cast<SHORT>(right - left + 1), static_cast<SHORT>(bottom - top + 1)},
            COORD{0, 0}, &region);
        ++calls_;
        const COORD cursor{static_cast<SHORT>(std::min(m.cursor_column(), m.columns()) - 1),
                           static_cast<SHORT>(m.cursor_row() - 1)};
        if (cursor.X != cursor_.X || cursor.Y != cursor_.Y) {
            SetConsoleCursorPosition(session_.screen(), cursor);
            cursor_ = cursor;
            ++calls_;
        }
        spent_ += Clock::now() - start;
        units_ += static_cast<double>(block_.size());
    }

    void keep(const console::ScreenModel& m) {
        previous_.clear();
        for (int row = 1; row <= m.rows(); ++row) {
            for (int column = 1; column <= m.columns(); ++column) {
                previous_.push_back(m.cell(column, row));
            }
        }
    }

    console::WindowsSession& session_;
    Way way_;
    std::string file_;
    int frames_;
    console::WindowsDisplay display_;
    console::ScreenUpdate update_;
    std::vector<console::Cell> previous_;
    std::vector<CHAR_INFO> block_;
    COORD cursor_{-1, -1};
    int shown_ = 0;
    double calls_ = 0;
    double units_ = 0;
    Clock::duration spent_{};
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<Way> way;
    for (const Way each : {Way::kCells, Way::kBlock, Way::kVt}) {
        if (argc == 4 && std::strcmp(argv[3], name_of(each)) == 0) {
            way = each;
        }
    }
    if (!way) {
        std::fprintf(stderr, "usage: console_write_bench FILE FRAMES cells|block|vt\n");
        return 2;
    }
    std::string error;
    std::unique_ptr<console::WindowsSession> session = console::WindowsSession::open(error);
    if (session == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (*way == Way::kVt &&
        !SetConsoleMode(session->screen(),
                        ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        std::fprintf(stderr, "this console has no virtual-terminal processing\n");
        return 1;
    }
    MeasuredConsole screen(*session, *way, argv[1], std::atoi(argv[2]));
    const console::ActiveConsole active(screen);
    sim::reset_population();
    sim::reset_random();
    sim::run_program(apps::popsim_edition());
    session.reset();
    screen.report();
    return 0;
}
