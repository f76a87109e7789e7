// SPDX-License-Identifier: MIT
// Turns the screen model into the bytes that bring the terminal up to date,
// sending only the cells that changed since the last render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "console/text/encoding.h"
#include "console/vt/cursor_moves.h"
#include "console/vt/terminal_capabilities.h"

namespace console {

// Where the terminal's cursor is to stand after a render.
enum class CursorAfter {
    kOnModelCursor,  // on the model's cursor: it shows, or the terminal echoes there
    kAnywhere,       // wherever drawing left it: the cursor is hidden and nothing echoes
};

// What a render may take for granted besides the terminal's size.
struct RenderOptions {
    CursorAfter cursor = CursorAfter::kOnModelCursor;
    // An LF moves the cursor straight down: the terminal gets the bytes
    // unchanged (no LF made CR LF on the way) and keeps the column.
    bool line_feed_keeps_column = false;
};

class Renderer {
  public:
    // `capabilities`: the controls beyond the ones every terminal knows that
    // the terminal has; drawing uses no other.
    explicit Renderer(TerminalEncoding encoding,
                      TerminalCapabilities capabilities = kEveryCapability);

    // Bytes that turn the terminal's screen, as the previous render left it,
    // into `model`, ending with the terminal's cursor on the model's cursor
    // (clamped to the last column and row shown) unless the options say it
    // may stay anywhere. `terminal` is the terminal's size now: no cell
    // beyond it is ever sent, and where it is larger than the model the rest
    // stays blank. The first render, the first after invalidate() and the
    // first after a change of the terminal's size repaint the whole window.
    std::string render(const ScreenModel& model, WindowSize terminal, RenderOptions options = {});

    // The terminal's screen is unknown (at start, after a resume from a
    // stop, after the terminal echoed a line by itself): the next render
    // repaints everything.
    void invalidate();

  private:
    // A way to bring the cursor to a cell: its bytes, the rendition they
    // leave, and the first of the cells they rewrite on the way (0: none).
    struct Move {
        std::string bytes;
        Attribute pen = kInitialAttribute;
        int rewritten_from = 0;
    };
    // What the renderer knows of the terminal, or of one row of it, to try
    // two ways of drawing and keep the shorter.
    static constexpr int kWholeScreen = 0;
    struct Saved {
        Attribute pen;
        CursorPlace cursor;
        std::vector<Cell> cells;
    };
    // Where a row's tail, blank in the model, starts, and the first cell of
    // it that the terminal does not show blank (beyond the row if none).
    struct BlankTail {
        int from;
        int stale;
    };

    // The cheapest bytes that bring the terminal's cursor to (column, row):
    // cursor controls, or rewriting the cells on the way, which the terminal
    // already shows, when that is shorter.
    Move plan_move(const ScreenModel& model, int column, int row) const;
    void move_to(const ScreenModel& model, int column, int row, std::string& out);
    // The bytes that rewrite the cells [from, to) of `row` as the model holds
    // them, starting with the terminal's rendition `pen` (updated).
    std::string rewrite(const ScreenModel& model, int row, int from, int to, Attribute& pen) const;
    // The bytes that write `want` at the cursor, starting with the rendition
    // `pen` (updated): a blank needs only its background.
    void write_cell(const Cell& want, Attribute& pen, std::string& out) const;
    // Brings the cells [from, to) of `row` up to the model, one changed cell
    // after another.
    void draw_cells(const ScreenModel& model, int row, int from, int to, std::string& out);
    void draw_cell(const ScreenModel& model, int column, int row, std::string& out);
    BlankTail blank_tail(const ScreenModel& model, int row) const;
    // Erases `row` from a column in [from, to] to the end of the line.
    void erase_tail(const ScreenModel& model, int row, int from, int to, std::string& out);
    // The bytes, and what it then costs to bring the cursor to `next` (none
    // where its row is 0): a way to draw a row is judged with the move it
    // leaves to what comes after it.
    std::size_t cost_from_here(const ScreenModel& model, const std::string& bytes,
                               CursorPlace next) const;
    // Brings `row` up to the model, the cursor to go to `next` afterwards:
    // cell by cell, or where its tail has become blank, up to the tail and
    // then by erasing to the end of the line, whichever is shorter.
    void finish_row(const ScreenModel& model, int row, CursorPlace next, std::string& out);
    // The same, or first shifting the row's cells from its first changed one
    // to the right (ICH) or to the left (DCH) by a few columns, whichever is
    // shorter: where the picture moves sideways, as a bar chart of ages does
    // from one generation to the next.
    void draw_row(const ScreenModel& model, int row, CursorPlace next, std::string& out);
    // Whether the cells of `row` from `from` on may shift by `shift`.
    bool can_shift(int row, int from, int shift) const;
    void shift_cells(const ScreenModel& model, int row, int from, int shift, std::string& out);
    // The first column of `row` that the terminal does not show as the
    // model holds it (beyond the row if none).
    int first_stale(const ScreenModel& model, int row) const;
    // Whether a change in `row` needs another rendition than the current one.
    bool needs_other_pen(const ScreenModel& model, int row) const;
    // Brings `rows` up to the model in the order given, the cursor to go to
    // `after` at the end (none where its row is 0).
    void draw_rows(const ScreenModel& model, const std::vector<int>& rows, CursorPlace after,
                   std::string& out);
    // What drawing may change of `row` (kWholeScreen: of every row).
    Saved save(int row) const;
    void restore(int row, Saved saved);
    // Draws `one_way` and, from the same state, `other_way`, each into
    // bytes of its own, and keeps the cheaper by `cost` (judged in the state
    // each leaves), the first where they cost the same: its bytes go to
    // `out` and the state it left stays. Either way changes no row but `row`
    // (kWholeScreen: any).
    template <typename OneWay, typename OtherWay, typename Cost>
    void keep_shorter(int row, OneWay one_way, OtherWay other_way, Cost cost, std::string& out);
    void erase_all(std::string& out);

    // The steps of a render. Whether the terminal shows what the last
    // render left, on a terminal of the same size.
    bool knows_screen(const ScreenModel& model, WindowSize terminal) const;
    // Takes the terminal as unknown: resets its rendition and erases it.
    void start_over(const ScreenModel& model, WindowSize terminal, std::string& out);
    // Scrolls the terminal as the model scrolled, where that leaves fewer
    // cells to draw.
    void scroll_if_cheaper(const ScreenModel& model, std::string& out);
    // Erases the window where drawing what is not blank costs less than
    // overwriting every changed cell.
    void erase_if_cheaper(const ScreenModel& model, std::string& out);
    // Where the cursor is to end (none where its row is 0).
    CursorPlace cursor_after(const ScreenModel& model, RenderOptions options) const;
    // Draws every changed row, in the cheaper of two orders, and brings the
    // cursor to `after`.
    void draw_changes(const ScreenModel& model, CursorPlace after, std::string& out);
    Cell& shown(int column, int row);
    const Cell& shown(int column, int row) const;

    TerminalEncoding encoding_;
    TerminalCapabilities capabilities_;
    // What the terminal is known to show: valid_ is false until the first
    // full repaint, and after invalidate().
    bool valid_ = false;
    int columns_ = 0;  // the model's size
    int rows_ = 0;
    WindowSize terminal_;      // the terminal's, at the last render
    int visible_columns_ = 0;  // the part of the model the terminal shows
    int visible_rows_ = 0;
    std::vector<Cell> shown_;
    std::uint64_t scrolls_seen_ = 0;
    bool line_feed_keeps_column_ = false;  // as the current render's options say
    Attribute pen_ = kInitialAttribute;    // the terminal's current graphic rendition
    int cursor_column_ = 0;                // 0: not known
    int cursor_row_ = 0;
};

}  // namespace console
