// SPDX-License-Identifier: MIT
// The renderer's output fed to a terminal emulator must leave the emulator's
// screen exactly as the model: every glyph, its brightness and colours, and
// the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "console/screen_model.h"
#include "console/text/encoding.h"
#include "console/vt/renderer.h"
#include "console/vt/screen_update.h"
#include "console/vt/terminal_capabilities.h"
#include "sim/texts.h"
#include "tests/support/bar_chart_frame.h"
#include "tests/support/terminal_emulator.h"

namespace {

using console::Attribute;
using console::CursorAfter;
using console::Renderer;
using console::RenderOptions;
using console::ScreenModel;
using console::TerminalCapabilities;
using console::TerminalEncoding;

// What the terminal back end sends before drawing: autowrap off.
constexpr std::string_view kStartup = "\x1b[?7l";

// The sets of controls a terminal may have, each of which the renderer must
// draw every screen with.
struct Capabilities {
    const char* name;
    TerminalCapabilities has;
};

void PrintTo(const Capabilities& set, std::ostream* os) {
    *os << set.name;
}

TerminalCapabilities without(std::initializer_list<bool TerminalCapabilities::*> missing) {
    TerminalCapabilities out;
    for (const auto control : missing) {
        out.*control = false;
    }
    return out;
}

using T = TerminalCapabilities;
const Capabilities kAll{"All", console::kEveryCapability};
const Capabilities kCapabilitySets[] = {
    kAll,
    {"NoIchDch", without({&T::insert_columns, &T::insert_one_column, &T::delete_columns,
                          &T::delete_one_column})},
    // ICH and DCH of one column only, as some terminals of old have them.
    {"OneColumnShifts", without({&T::insert_columns, &T::delete_columns})},
    {"NoChaVpa", without({&T::move_to_column, &T::move_to_row})},
    // As its description has it: EL, and none of the others.
    {"Vt100",
     without({&T::insert_columns, &T::insert_one_column, &T::delete_columns, &T::delete_one_column,
              &T::move_to_column, &T::move_to_row, &T::alternate_screen, &T::cursor_visibility})},
    {"NoneOfThem", without({&T::insert_columns, &T::insert_one_column, &T::delete_columns,
                            &T::delete_one_column, &T::move_to_column, &T::move_to_row,
                            &T::erase_line, &T::alternate_screen, &T::cursor_visibility})},
};

// Whether a terminal with `has` takes the control sequence CSI `params`
// `final` (no intermediate bytes).
bool takes(const TerminalCapabilities& has, std::string_view params, char final) {
    const bool one = params.empty() || params == "1";
    switch (final) {
        case '@':
            return has.insert_columns || (one && has.insert_one_column);
        case 'P':
            return has.delete_columns || (one && has.delete_one_column);
        case 'G':
            return has.move_to_column;
        case 'd':
            return has.move_to_row;
        case 'K':
            return has.erase_line;
        case 'h':
        case 'l':
            if (params == "?1049") {
                return has.alternate_screen;
            }
            if (params == "?25") {
                return has.cursor_visibility;
            }
            return true;
        default:
            return true;
    }
}

// An emulator in the state the terminal back end leaves before drawing, of a
// terminal that has only the controls `has` names: it ignores the others, as
// such a terminal would, and keeps them to tell.
class Emulator : public testing_support::TerminalEmulator {
  public:
    Emulator(int columns, int rows, TerminalCapabilities has = console::kEveryCapability)
        : TerminalEmulator(columns, rows), has_(has) {
        feed(kStartup);
    }

    // What a render sends, as the terminal gets it: where the renderer may
    // not take an LF for a move straight down, the terminal's output
    // settings turn each into CR LF, as they do on the way to a real one.
    void feed_render(std::string_view bytes, const RenderOptions& options) {
        std::string taken;
        for (std::size_t at = 0; at < bytes.size();) {
            if (bytes.substr(at, 2) == "\x1b[") {
                std::size_t end = at + 2;
                while (end < bytes.size() &&
                       (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 ||
                        bytes[end] == ';' || bytes[end] == '?')) {
                    ++end;
                }
                const std::string_view sequence = bytes.substr(at, end + 1 - at);
                if (end < bytes.size() &&
                    !takes(has_, bytes.substr(at + 2, end - at - 2), bytes[end])) {
                    refused_ += testing::PrintToString(std::string(sequence)) + " ";
                } else {
                    taken += sequence;
                }
                at = end + 1;
                continue;
            }
            const char c = bytes[at++];
            taken += c == '\n' && !options.line_feed_keeps_column ? std::string("\r\n")
                                                                  : std::string(1, c);
        }
        feed(taken);
    }

    // The controls sent that the terminal does not have.
    const std::string& refused() const { return refused_; }

  private:
    TerminalCapabilities has_;
    std::string refused_;
};

// A terminal exactly as large as the model.
console::WindowSize whole(const ScreenModel& model) {
    return {model.columns(), model.rows()};
}

// The glyph a cell holding `byte` shows: control bytes are drawn as '?'.
char32_t glyph(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F) {
        return U'?';
    }
    return console::cp852_to_unicode(byte);
}

int ansi_colour(int bgr) {
    return ((bgr & 1) << 2) | (bgr & 2) | ((bgr & 4) >> 2);
}

// Compares the whole screen; returns a description of the first difference.
// `glyphs_only`: the characters and the cursor, not the colours. Where the
// emulator is smaller than the model it shows the model's top left corner;
// where it is larger, blanks beyond.
// `cursor_placed`: the render was to leave the cursor on the model's.
std::string difference(const ScreenModel& model, const Emulator& emulator, bool glyphs_only = false,
                       bool cursor_placed = true) {
    if (!emulator.refused().empty()) {
        return "sent controls the terminal does not have: " + emulator.refused();
    }
    const console::Cell blank{' ', console::kInitialAttribute};
    for (int row = 1; row <= emulator.rows(); ++row) {
        for (int column = 1; column <= emulator.columns(); ++column) {
            const bool in_model = column <= model.columns() && row <= model.rows();
            const console::Cell& want = in_model ? model.cell(column, row) : blank;
            const VTermScreenCell got = emulator.cell(column, row);
            const char32_t got_char = got.chars[0] == 0 ? U' ' : got.chars[0];
            const auto where = [&] {
                return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
            };
            if (got_char != glyph(want.ch)) {
                return where() + ": shows " +
                       testing::PrintToString(static_cast<unsigned>(got_char)) + ", model byte " +
                       std::to_string(want.ch);
            }
            if (got.width != 1) {
                return where() + ": width " + std::to_string(got.width);
            }
            if (glyphs_only) {
                continue;
            }
            // The background shows on every cell.
            const int bg = (want.attr >> 4) & 0x0F;
            if (bg == 0) {
                if (!VTERM_COLOR_IS_DEFAULT_BG(&got.bg)) {
                    return where() + ": background not the default";
                }
            } else if (!VTERM_COLOR_IS_INDEXED(&got.bg) ||
                       got.bg.indexed.idx != ansi_colour(bg & 7) + ((bg & 8) != 0 ? 8 : 0)) {
                return where() + ": wrong background";
            }
            // Foreground and brightness show only on a glyph.
            if (want.ch == ' ') {
                continue;
            }
            if (static_cast<bool>(got.attrs.bold) != ((want.attr & 0x08) != 0)) {
                return where() + ": brightness differs";
            }
            const int fg = want.attr & 0x07;
            if (fg == 7) {
                if (!VTERM_COLOR_IS_DEFAULT_FG(&got.fg)) {
                    return where() + ": foreground not the default";
                }
            } else if (!VTERM_COLOR_IS_INDEXED(&got.fg) || got.fg.indexed.idx != ansi_colour(fg)) {
                return where() + ": wrong foreground";
            }
        }
    }
    if (!cursor_placed) {
        return {};
    }
    const auto [column, row] = emulator.cursor();
    const int want_column = std::min({model.cursor_column(), model.columns(), emulator.columns()});
    const int want_row = std::min(model.cursor_row(), emulator.rows());
    if (column != want_column || row != want_row) {
        return "cursor at (" + std::to_string(column) + ", " + std::to_string(row) + "), model (" +
               std::to_string(want_column) + ", " + std::to_string(want_row) + ")";
    }
    return {};
}

// Both screens side by side, for a failure message.
std::string screens(const ScreenModel& model, const Emulator& emulator) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    std::string text = "\nmodel | emulator\n";
    for (int row = 1; row <= std::min(model.rows(), emulator.rows()); ++row) {
        text += utf8.encode(model.row_text(row)) + " | ";
        for (int column = 1; column <= emulator.columns(); ++column) {
            const char32_t ch = emulator.cell(column, row).chars[0];
            const auto byte = console::unicode_to_cp852(ch == 0 ? U' ' : ch);
            text += utf8.encode(byte.value_or('?'));
        }
        text += "\n";
    }
    return text;
}

std::string random_text(std::mt19937& rng, int columns) {
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> length(0, columns + 20);
    std::uniform_int_distribution<int> any_byte(0x20, 0xFF);
    std::string text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        const int k = kind(rng);
        if (k < 4) {
            text += "\r\n";
        } else if (k < 6) {
            text += '\r';
        } else if (k < 8) {
            text += '\n';
        } else if (k < 9) {
            text += '\b';
        } else if (k < 10) {
            text += '\a';
        } else if (k < 30) {
            text += sim::texts::kShade;
        } else if (k < 40) {
            text += ' ';
        } else {
            text += static_cast<char>(any_byte(rng));
        }
    }
    return text;
}

// What a terminal echoes of a typed line: characters, and CR LF for Enter.
std::string typed_line(std::mt19937& rng, int columns) {
    std::uniform_int_distribution<int> length(0, 2 * columns + 5);
    std::uniform_int_distribution<int> any_byte(0x20, 0xFF);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text;
    for (int n = length(rng); n > 0; --n) {
        if (percent(rng) < 3) {
            text += "\r\n";
        } else {
            const int byte = any_byte(rng);
            text += static_cast<char>(byte == 0x7F ? 'x' : byte);
        }
    }
    return text;
}

// One random console operation on the model.
void random_operation(std::mt19937& rng, ScreenModel& model) {
    std::uniform_int_distribution<int> op(0, 99);
    std::uniform_int_distribution<int> column(0, model.columns() + 3);
    std::uniform_int_distribution<int> row(0, model.rows() + 3);
    const int k = op(rng);
    if (k < 3) {
        model.clear_screen();
    } else if (k < 30) {
        model.move_cursor(column(rng), row(rng));
    } else if (k < 40) {
        model.set_bright();
    } else if (k < 50) {
        model.set_normal();
    } else if (k < 58) {
        // A burst of line breaks from the bottom: the rows scroll.
        model.move_cursor(1, model.rows());
        model.write(std::string(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(1, model.rows() + 2)(rng)),
            '\n'));
    } else if (k < 65) {
        model.echo(random_text(rng, model.columns()));
    } else {
        model.write(random_text(rng, model.columns()));
    }
}

struct Size {
    int columns;
    int rows;
    Attribute initial;
    int sequences;
};

void PrintTo(const Size& size, std::ostream* os) {
    *os << size.columns << "x" << size.rows << " attribute " << int{size.initial};
}

// Each case runs with every set of controls.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<std::tuple<Case, Capabilities>>& info,
                      std::string (*name)(const Case&)) {
    return name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

class RandomSequences : public ::testing::TestWithParam<std::tuple<Size, Capabilities>> {};

TEST_P(RandomSequences, EmulatorScreenEqualsModelAfterEveryRender) {
    const Size size = std::get<0>(GetParam());
    const TerminalCapabilities has = std::get<1>(GetParam()).has;
    std::mt19937 rng(20261220u + static_cast<unsigned>(size.columns * 100 + size.rows));
    std::uniform_int_distribution<int> ops_per_sequence(1, 200);
    std::uniform_int_distribution<int> ops_per_render(1, 5);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int sequence = 0; sequence < size.sequences; ++sequence) {
        ScreenModel model(size.columns, size.rows, size.initial);
        Emulator emulator(size.columns, size.rows, has);
        const TerminalEncoding utf8 = TerminalEncoding::utf8();
        Renderer renderer(utf8, has);
        // Half the sequences with LF a move straight down, half with LF made
        // CR LF on the way; the cursor left anywhere at every other render.
        RenderOptions options;
        options.line_feed_keeps_column = sequence % 2 == 0;
        emulator.feed_render(renderer.render(model, whole(model), options), options);
        ASSERT_EQ(difference(model, emulator), "") << "sequence " << sequence << " at start";
        const int ops = ops_per_sequence(rng);
        int done = 0;
        while (done < ops) {
            for (int n = ops_per_render(rng); n > 0 && done < ops; --n, ++done) {
                random_operation(rng, model);
            }
            // Input the terminal echoes by itself, with autowrap as the
            // terminal has it then. The model's echo must put every character
            // and the cursor where the terminal did; the colours are the
            // terminal's own, so the next render repaints whole. (Not with the
            // cursor past the edge: the terminal's own cursor stands on the
            // last column then, so its echo would not wrap first.)
            if (percent(rng) < 5 && model.cursor_column() <= model.columns()) {
                options.cursor = CursorAfter::kOnModelCursor;
                emulator.feed_render(renderer.render(model, whole(model), options), options);
                const std::string typed = typed_line(rng, model.columns());
                std::string echoed = "\x1b[?7h";
                for (const char c : typed) {
                    echoed += c == '\r' || c == '\n' ? std::string(1, c)
                                                     : utf8.encode(static_cast<std::uint8_t>(c));
                }
                emulator.feed(echoed + "\x1b[?7l");
                model.echo(typed);
                ASSERT_EQ(difference(model, emulator, true), "")
                    << "sequence " << sequence << " after the terminal's echo of "
                    << testing::PrintToString(typed) << screens(model, emulator);
                renderer.invalidate();
            }
            if (percent(rng) < 3) {
                // The terminal was drawn on behind our back (a stop and a
                // resume): after invalidate() the next render repaints.
                emulator.feed("\x1b[31;1m\x1b[3;3Hjunk\x1b[44m\x1b[2J");
                renderer.invalidate();
            }
            options.cursor =
                percent(rng) < 50 ? CursorAfter::kAnywhere : CursorAfter::kOnModelCursor;
            emulator.feed_render(renderer.render(model, whole(model), options), options);
            ASSERT_EQ(
                difference(model, emulator, false, options.cursor == CursorAfter::kOnModelCursor),
                "")
                << "sequence " << sequence << " after op " << done << screens(model, emulator);
        }
        // The cursor placed, and then nothing changed: nothing to send.
        options.cursor = CursorAfter::kOnModelCursor;
        emulator.feed_render(renderer.render(model, whole(model), options), options);
        ASSERT_EQ(difference(model, emulator), "") << "sequence " << sequence << " at the end";
        EXPECT_EQ(renderer.render(model, whole(model), options), "") << "sequence " << sequence;
    }
}

std::string size_name(const Size& size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows) + "_attr" +
           std::to_string(size.initial);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RandomSequences,
    ::testing::Combine(::testing::Values(Size{80, 25, 0x07, 300}, Size{40, 10, 0x07, 60},
                                         Size{132, 43, 0x07, 30}, Size{1, 1, 0x07, 40},
                                         Size{3, 2, 0x07, 60}, Size{80, 25, 0x1E, 30},
                                         Size{20, 6, 0xF0, 30}),
                       ::testing::ValuesIn(kCapabilitySets)),
    [](const auto& info) { return case_name(info, size_name); });

// A terminal whose window is not the model's size, or changes between
// renders: it shows what fits of the model, nothing beyond its edge, and a
// change of its size repaints it whole.
struct Resized {
    const char* name;
    std::vector<console::WindowSize> windows;  // the terminal's size at each render, in turn
};

void PrintTo(const Resized& c, std::ostream* os) {
    *os << c.name;
}

class TerminalOfAnotherSize : public ::testing::TestWithParam<std::tuple<Resized, Capabilities>> {};

TEST_P(TerminalOfAnotherSize, ShowsWhatFitsOfTheModel) {
    const Resized& resized = std::get<0>(GetParam());
    const TerminalCapabilities has = std::get<1>(GetParam()).has;
    std::mt19937 rng(7u);
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    for (int sequence = 0; sequence < 30; ++sequence) {
        ScreenModel model(80, 25);
        Renderer renderer(utf8, has);
        std::unique_ptr<Emulator> emulator;
        console::WindowSize window{};
        for (std::size_t step = 0; step < 3 * resized.windows.size(); ++step) {
            const console::WindowSize now = resized.windows[step % resized.windows.size()];
            if (emulator == nullptr || now != window) {
                // A new size: the terminal's old contents are of no use any more.
                window = now;
                emulator = std::make_unique<Emulator>(window.columns, window.rows, has);
                emulator->feed("\x1b[31;1mjunk\x1b[44m");
            }
            for (int n = 0; n < 10; ++n) {
                random_operation(rng, model);
            }
            RenderOptions options;
            options.line_feed_keeps_column = sequence % 2 == 0;
            emulator->feed_render(renderer.render(model, window, options), options);
            ASSERT_EQ(difference(model, *emulator), "")
                << "sequence " << sequence << " at " << window.columns << "x" << window.rows
                << screens(model, *emulator);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TerminalOfAnotherSize,
    ::testing::Combine(
        ::testing::Values(Resized{"Smaller", {{60, 20}}}, Resized{"Larger", {{100, 30}}},
                          Resized{"NarrowerAndTaller", {{40, 30}}},
                          Resized{"ShrinksAndGrowsBack", {{80, 25}, {60, 20}, {80, 25}, {30, 8}}}),
        ::testing::ValuesIn(kCapabilitySets)),
    [](const auto& info) {
        return case_name<Resized>(info, [](const Resized& c) { return std::string(c.name); });
    });

void draw_frame(ScreenModel& model, const std::string& figures, const std::vector<int>& heights) {
    testing_support::draw_bar_chart_frame(model, figures, heights);
}

// The heading's figures: generation, largest group and population.
std::string figures(int generation, int largest, int population) {
    return std::to_string(generation) + ", Max:" + std::to_string(largest) +
           ", N:" + std::to_string(population);
}

// Runs of frames as a simulation draws them, one render each: bars that grow
// and shrink, the whole chart moving one group to the right as every
// individual ages, a new largest group rescaling every bar, the heading
// widening and narrowing with its figures, and now and then the
// overpopulation notice over a frame.
struct FrameRun {
    const char* name;
    console::WindowSize model;
    console::WindowSize terminal;
    int max_groups;
};

void PrintTo(const FrameRun& run, std::ostream* os) {
    *os << run.name;
}

class BarChartFrames : public ::testing::TestWithParam<std::tuple<FrameRun, Capabilities>> {};

TEST_P(BarChartFrames, EmulatorScreenEqualsModelAfterEveryFrame) {
    const FrameRun run = std::get<0>(GetParam());
    const TerminalCapabilities has = std::get<1>(GetParam()).has;
    std::mt19937 rng(1213u + static_cast<unsigned>(run.terminal.columns));
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> step(-4, 4);
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    for (int sequence = 0; sequence < 20; ++sequence) {
        ScreenModel model(run.model.columns, run.model.rows);
        Emulator emulator(run.terminal.columns, run.terminal.rows, has);
        Renderer renderer(utf8, has);
        RenderOptions options;
        options.line_feed_keeps_column = sequence % 2 == 0;
        std::vector<int> heights(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(1, run.max_groups)(rng)));
        heights[0] = 20;
        int largest = 1;
        int population = 1;
        for (int generation = 0; generation < 60; ++generation) {
            const int kind = percent(rng);
            if (kind < 35) {
                // Every individual one group older: the bars move right.
                std::rotate(heights.rbegin(), heights.rbegin() + 1, heights.rend());
                heights[0] = std::uniform_int_distribution<int>(0, 20)(rng);
            } else if (kind < 50) {
                // A new largest group: every bar rescaled, most of them lower.
                const int fullest = std::uniform_int_distribution<int>(10, 20)(rng);
                for (int& h : heights) {
                    h = h * fullest / 20;
                }
            }
            for (int& h : heights) {
                if (percent(rng) < 40) {
                    h = std::clamp(h + step(rng), 0, 20);
                }
            }
            // Figures from one digit to seven: the heading's width changes.
            largest = std::max(1, largest * std::uniform_int_distribution<int>(3, 30)(rng) / 10);
            population =
                std::max(1, population * std::uniform_int_distribution<int>(3, 30)(rng) / 10);
            largest %= 10000000;
            population %= 10000000;
            draw_frame(model, figures(generation, largest, population), heights);
            if (percent(rng) < 5) {
                model.move_cursor(65, 11);
                model.write(std::string(sim::texts::kOverpopulationNotice) + "\r\n");
            }
            options.cursor =
                percent(rng) < 80 ? CursorAfter::kAnywhere : CursorAfter::kOnModelCursor;
            emulator.feed_render(renderer.render(model, run.terminal, options), options);
            ASSERT_EQ(
                difference(model, emulator, false, options.cursor == CursorAfter::kOnModelCursor),
                "")
                << "sequence " << sequence << ", generation " << generation
                << screens(model, emulator);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BarChartFrames,
    ::testing::Combine(::testing::Values(FrameRun{"AsLargeAsTheModel", {80, 25}, {80, 25}, 24},
                                         FrameRun{"GroupsBeyondTheEdge", {80, 25}, {80, 25}, 30},
                                         FrameRun{"WiderThanTheModel", {80, 25}, {100, 30}, 24},
                                         FrameRun{"NarrowerThanTheModel", {80, 25}, {50, 25}, 24}),
                       ::testing::ValuesIn(kCapabilitySets)),
    [](const auto& info) {
        return case_name<FrameRun>(info, [](const FrameRun& run) { return std::string(run.name); });
    });

TEST(RendererCost, RepeatedFrameWithThreeNewDigitsIsCheap) {
    ScreenModel model(80, 25);
    Emulator emulator(80, 25);
    Renderer renderer(TerminalEncoding::utf8());
    const std::vector<int> heights = {20, 17, 12, 9, 5, 3, 1, 0};
    draw_frame(model, "140, Max:1203, N:5710", heights);
    const std::string first = renderer.render(model, whole(model));
    emulator.feed(first);
    ASSERT_EQ(difference(model, emulator), "");

    // The same frame again, as every generation redraws it from a cleared screen.
    draw_frame(model, "140, Max:1203, N:5710", heights);
    const std::string same = renderer.render(model, whole(model));
    EXPECT_EQ(same, "");

    // Three digits differ: the generation's last one, and two of N.
    draw_frame(model, "141, Max:1203, N:5752", heights);
    const std::string next = renderer.render(model, whole(model));
    emulator.feed(next);
    ASSERT_EQ(difference(model, emulator), "");
    EXPECT_LT(next.size(), 64u) << testing::PrintToString(next);
    RecordProperty("first_frame_bytes", static_cast<int>(first.size()));
    RecordProperty("three_digit_frame_bytes", static_cast<int>(next.size()));
    std::printf("first frame %zu bytes, three new digits %zu bytes\n", first.size(), next.size());
}

// While the run draws, the cursor is hidden: it is not brought back to the
// model's cursor after every frame, so a frame whose only change is the
// generation's last digit costs the digit and a backspace.
TEST(RendererCost, HiddenCursorStaysWhereTheDrawingEnded) {
    ScreenModel model(80, 25);
    Emulator emulator(80, 25);
    Renderer renderer(TerminalEncoding::utf8());
    RenderOptions hidden;
    hidden.cursor = CursorAfter::kAnywhere;
    hidden.line_feed_keeps_column = true;
    const std::vector<int> heights = {20, 17, 12, 9, 5, 3, 1, 0};
    for (int generation = 140; generation < 150; ++generation) {
        draw_frame(model, figures(generation, 1203, 5710), heights);
        const std::string out = renderer.render(model, whole(model), hidden);
        emulator.feed_render(out, hidden);
        ASSERT_EQ(difference(model, emulator, false, false), "") << generation;
        if (generation >= 142) {
            EXPECT_EQ(out, "\b" + std::to_string(generation % 10)) << generation;
        }
    }
    // Shown again, the cursor goes where the model has it.
    const std::string placed = renderer.render(model, whole(model));
    emulator.feed(placed);
    EXPECT_EQ(difference(model, emulator), "");
    EXPECT_FALSE(placed.empty());
}

// One frame after another as a run changes them, each within a number of
// bytes that only the shorter ways reach: erasing a row's tail, moving down a
// bar with LF and backspaces, shifting a row's cells sideways.
struct FrameChange {
    const char* name;
    std::string before_figures;
    std::vector<int> before;
    std::string after_figures;
    std::vector<int> after;
    std::size_t most_bytes;
};

void PrintTo(const FrameChange& change, std::ostream* os) {
    *os << change.name;
}

class FrameChanges : public ::testing::TestWithParam<FrameChange> {};

TEST_P(FrameChanges, CostNoMoreThanTheShorterWays) {
    const FrameChange& change = GetParam();
    ScreenModel model(80, 25);
    Emulator emulator(80, 25);
    Renderer renderer(TerminalEncoding::utf8());
    RenderOptions options;
    options.cursor = CursorAfter::kAnywhere;
    options.line_feed_keeps_column = true;
    draw_frame(model, change.before_figures, change.before);
    emulator.feed_render(renderer.render(model, whole(model), options), options);
    draw_frame(model, change.after_figures, change.after);
    const std::string out = renderer.render(model, whole(model), options);
    emulator.feed_render(out, options);
    ASSERT_EQ(difference(model, emulator, false, false), "") << screens(model, emulator);
    EXPECT_LE(out.size(), change.most_bytes) << testing::PrintToString(out);
}

const std::string kFigures = figures(140, 1203, 5710);
const std::vector<int> kHeights = {20, 17, 12, 9, 5, 3, 1, 0};

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameChanges,
    ::testing::Values(
        // EL where a row's tail becomes blank, LF down to the next row.
        FrameChange{"RightmostBarShrinks",
                    kFigures,
                    {20, 17, 12, 9, 5, 3, 1, 16},
                    kFigures,
                    {20, 17, 12, 9, 5, 3, 1, 2},
                    64},
        // Two blanks a row, then LF and two backspaces.
        FrameChange{
            "MiddleBarShrinks", kFigures, kHeights, kFigures, {20, 2, 12, 9, 5, 3, 1, 0}, 80},
        FrameChange{"NewLargestGroupLowersEveryBar",
                    kFigures,
                    kHeights,
                    kFigures,
                    {10, 20, 6, 5, 3, 2, 1, 0},
                    104},
        // Every bar one group to the right: ICH where the rows move.
        FrameChange{"ChartAgesOneGroup",
                    kFigures,
                    kHeights,
                    figures(141, 1250, 6012),
                    {6, 20, 17, 12, 9, 5, 3, 1},
                    160},
        FrameChange{"HeadingOneLonger", figures(99, 1203, 5710), kHeights, figures(100, 1203, 5710),
                    kHeights, 12},
        FrameChange{"HeadingOneShorter", figures(100, 1203, 5710), kHeights,
                    figures(100, 1203, 571), kHeights, 6}),
    [](const ::testing::TestParamInfo<FrameChange>& info) { return std::string(info.param.name); });

// The flush policy: a hidden cursor stays where the frame ended; once it is
// to show, or the terminal's own line mode is to echo at it, it stands on
// the model's cursor.
TEST(ScreenUpdate, CursorStandsOnTheModelsWhenItShowsOrTheTerminalEchoes) {
    const console::WindowSize size{80, 25};
    console::ScreenUpdate update(size, TerminalEncoding::utf8(), true);
    Emulator emulator(80, 25);
    emulator.feed("\x1b[?25l");  // as the terminal back end starts
    RenderOptions straight;
    straight.line_feed_keeps_column = true;
    ScreenModel& model = update.model();
    const auto frame = [&](const char* text) {
        model.move_cursor(10, 5);
        model.write(text);
        model.move_cursor(1, 1);
    };

    frame("abc");
    emulator.feed_render(update.catch_up(size, false, false), straight);
    frame("abd");
    emulator.feed_render(update.catch_up(size, false, false), straight);
    EXPECT_FALSE(emulator.cursor_visible());
    EXPECT_EQ(emulator.cursor(), std::make_pair(13, 5));
    EXPECT_EQ(difference(model, emulator, false, false), "");

    emulator.feed_render(update.catch_up(size, true, false), straight);
    EXPECT_TRUE(emulator.cursor_visible());
    EXPECT_EQ(difference(model, emulator), "");

    // In line mode an LF is taken to become CR LF, as the terminal's output
    // settings make it there.
    frame("xyz");
    emulator.feed_render(update.catch_up(size, false, true), RenderOptions{});
    EXPECT_EQ(difference(model, emulator), "");
}

TEST(RendererCost, ScrollingSendsLineFeedsNotTheWholeScreen) {
    ScreenModel model(80, 25);
    Emulator emulator(80, 25);
    Renderer renderer(TerminalEncoding::utf8());
    for (int row = 1; row <= 25; ++row) {
        model.write(std::string(70, static_cast<char>('A' + row)) + (row < 25 ? "\r\n" : ""));
    }
    emulator.feed(renderer.render(model, whole(model)));
    model.write("\r\n\r\nab");
    const std::string out = renderer.render(model, whole(model));
    emulator.feed(out);
    ASSERT_EQ(difference(model, emulator), "");
    EXPECT_LT(out.size(), 40u) << testing::PrintToString(out);
}

TEST(RendererCost, ClearedFullScreenIsErasedNotOverwritten) {
    ScreenModel model(80, 25);
    Emulator emulator(80, 25);
    Renderer renderer(TerminalEncoding::utf8());
    for (int row = 1; row <= 25; ++row) {
        model.move_cursor(1, static_cast<std::uint8_t>(row));
        model.write(std::string(80, '\xB1'));
    }
    emulator.feed(renderer.render(model, whole(model)));
    model.clear_screen();
    model.write(sim::texts::kEndHeading);
    const std::string out = renderer.render(model, whole(model));
    emulator.feed(out);
    ASSERT_EQ(difference(model, emulator), "");
    EXPECT_LT(out.size(), 32u) << testing::PrintToString(out);
}

TEST(Renderer, FirstRenderAndRenderAfterInvalidateRepaintFromAResetTerminal) {
    ScreenModel model(80, 25);
    model.write("x");
    Renderer renderer(TerminalEncoding::utf8());
    const std::string first = renderer.render(model, whole(model));
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u) << testing::PrintToString(first);
    renderer.invalidate();
    EXPECT_EQ(renderer.render(model, whole(model)), first);
}

TEST(Renderer, DrawsInTheTerminalsCharset) {
    ScreenModel model(10, 2);
    model.write("\x8B\xB1");  // ő and the shade glyph, which Latin-2 lacks
    const TerminalEncoding latin2 = TerminalEncoding::for_charset("ISO-8859-2");
    ASSERT_FALSE(latin2.is_utf8());
    Renderer renderer(latin2);
    const std::string out = renderer.render(model, whole(model));
    EXPECT_NE(out.find("\xF5#"), std::string::npos) << testing::PrintToString(out);
}

TEST(Renderer, LastCellOfTheLastRowIsDrawnWithoutScrolling) {
    ScreenModel model(80, 25);
    Emulator emulator(80, 25);
    Renderer renderer(TerminalEncoding::utf8());
    model.move_cursor(1, 1);
    model.write("top");
    model.move_cursor(80, 25);
    model.write("\xB1");
    emulator.feed(renderer.render(model, whole(model)));
    ASSERT_EQ(difference(model, emulator), "");
    EXPECT_EQ(emulator.cell(1, 1).chars[0], U't');
}

}  // namespace
