// SPDX-License-Identifier: MIT
#include "console/vt/renderer.h"

#include <algorithm>
#include <cstdlib>

#include "console/vt/sequences.h"
#include "console/vt/sgr.h"

// The terminal is driven with sequences every terminal of the last decades
// knows: the cursor controls of cursor_moves, SGR for the rendition, ED 2 to
// erase the window, EL to erase the rest of a row, and ICH and DCH to shift
// a row's cells sideways; of those beyond CUP, the relative moves, SGR and
// ED, only the ones the terminal's capabilities name. Each change is reached by the shortest of
// them, or by writing over cells the terminal already shows where that is shorter still. The
// terminal back end turns autowrap off (ESC [ ? 7 l) while the program draws, so writing the last
// column of a row, even of the last row, never wraps and never scrolls; the renderer relies on
// that, and still never lets an LF leave the last row except to scroll on
// purpose.
//
// A run of one repeated character (REP) is not used: not every terminal
// knows it, nothing here tells which one does, and the screens hold no run it
// would shorten (a bar is two cells wide, blanks are moved over or erased).

namespace console {

namespace {

// The longest shift of a row's cells tried, either way: a bar chart's group is three columns wide.
constexpr int kLongestShift = 3;

bool is_blank(const Cell& cell) {
    return cell.ch == ' ';
}

// Whether two cells look the same on the terminal.
bool looks_same(const Cell& a, const Cell& b) {
    if (a.ch != b.ch) {
        return false;
    }
    if (is_blank(a)) {
        return (a.attr & kBackgroundBits) == (b.attr & kBackgroundBits);
    }
    return a.attr == b.attr;
}

// What the terminal shows after erasing with the default rendition.
constexpr Cell kErased{' ', kInitialAttribute};

}  // namespace

Renderer::Renderer(TerminalEncoding encoding, TerminalCapabilities capabilities)
    : encoding_(std::move(encoding)), capabilities_(capabilities) {}

void Renderer::invalidate() {
    valid_ = false;
}

Cell& Renderer::shown(int column, int row) {
    return shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

const Cell& Renderer::shown(int column, int row) const {
    return shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

std::string Renderer::rewrite(const ScreenModel& model, int row, int from, int to,
                              Attribute& pen) const {
    std::string out;
    for (int column = from; column < to; ++column) {
        write_cell(model.cell(column, row), pen, out);
    }
    return out;
}

void Renderer::write_cell(const Cell& want, Attribute& pen, std::string& out) const {
    if (!(is_blank(want) && (pen & kBackgroundBits) == (want.attr & kBackgroundBits))) {
        out += sgr(pen, want.attr);
        pen = want.attr;
    }
    out += encoding_.encode(want.ch);
}

Renderer::Move Renderer::plan_move(const ScreenModel& model, int column, int row) const {
    Move best{cursor_position(column, row), pen_, 0};
    for (const Landing& landing :
         landings({cursor_column_, cursor_row_}, row, line_feed_keeps_column_, capabilities_)) {
        if (landing.bytes.size() >= best.bytes.size()) {
            continue;
        }
        std::string controls =
            landing.bytes + along_row(landing.column, column, row, capabilities_);
        if (controls.size() < best.bytes.size()) {
            best = {std::move(controls), pen_, 0};
        }
        // Forward by writing over what the terminal already shows, which
        // costs a byte a cell at least.
        if (landing.column != 0 && landing.column < column &&
            landing.bytes.size() + static_cast<std::size_t>(column - landing.column) <
                best.bytes.size()) {
            Attribute pen = pen_;
            std::string rewritten =
                landing.bytes + rewrite(model, row, landing.column, column, pen);
            if (rewritten.size() < best.bytes.size()) {
                best = {std::move(rewritten), pen, landing.column};
            }
        }
    }
    return best;
}

void Renderer::move_to(const ScreenModel& model, int column, int row, std::string& out) {
    if (cursor_row_ == row && cursor_column_ == column) {
        return;
    }
    const Move move = plan_move(model, column, row);
    out += move.bytes;
    pen_ = move.pen;
    if (move.rewritten_from != 0) {
        for (int c = move.rewritten_from; c < column; ++c) {
            shown(c, row) = model.cell(c, row);
        }
    }
    cursor_column_ = column;
    cursor_row_ = row;
}

void Renderer::draw_cell(const ScreenModel& model, int column, int row, std::string& out) {
    move_to(model, column, row, out);
    const Cell& want = model.cell(column, row);
    write_cell(want, pen_, out);
    shown(column, row) = want;
    // In the terminal's last column the cursor stays put on some terminals
    // and sits past the edge on others: take it as unknown there.
    cursor_column_ = column < terminal_.columns ? column + 1 : 0;
}

void Renderer::draw_cells(const ScreenModel& model, int row, int from, int to, std::string& out) {
    for (int column = from; column < to; ++column) {
        if (!looks_same(model.cell(column, row), shown(column, row))) {
            draw_cell(model, column, row, out);
        }
    }
}

Renderer::Saved Renderer::save(int row) const {
    if (row == kWholeScreen) {
        return {pen_, {cursor_column_, cursor_row_}, shown_};
    }
    const auto first = shown_.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns_;
    return {pen_, {cursor_column_, cursor_row_}, std::vector<Cell>(first, first + columns_)};
}

void Renderer::restore(int row, Saved saved) {
    pen_ = saved.pen;
    cursor_column_ = saved.cursor.column;
    cursor_row_ = saved.cursor.row;
    if (row == kWholeScreen) {
        shown_ = std::move(saved.cells);
    } else {
        std::copy(saved.cells.begin(), saved.cells.end(),
                  shown_.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns_);
    }
}

template <typename OneWay, typename OtherWay, typename Cost>
void Renderer::keep_shorter(int row, OneWay one_way, OtherWay other_way, Cost cost,
                            std::string& out) {
    Saved before = save(row);
    std::string one;
    one_way(one);
    const std::size_t one_cost = cost(one);
    Saved after_one = save(row);
    restore(row, std::move(before));
    std::string other;
    other_way(other);
    if (one_cost <= cost(other)) {
        restore(row, std::move(after_one));
        out += one;
    } else {
        out += other;
    }
}

Renderer::BlankTail Renderer::blank_tail(const ScreenModel& model, int row) const {
    // Blank in the default background, which is what erasing leaves on every
    // terminal once the rendition's background is the default, whether or
    // not it erases in the current background.
    int from = visible_columns_ + 1;
    while (from > 1 && looks_same(model.cell(from - 1, row), kErased)) {
        --from;
    }
    int stale = from;
    while (stale <= visible_columns_ && looks_same(model.cell(stale, row), shown(stale, row))) {
        ++stale;
    }
    return {from, stale};
}

std::size_t Renderer::cost_from_here(const ScreenModel& model, const std::string& bytes,
                                     CursorPlace next) const {
    if (next.row == 0) {
        return bytes.size();
    }
    return bytes.size() + plan_move(model, next.column, next.row).bytes.size();
}

void Renderer::finish_row(const ScreenModel& model, int row, CursorPlace next, std::string& out) {
    const BlankTail tail = blank_tail(model, row);
    // Without EL a tail that has become blank is written over with blanks.
    if (tail.stale > visible_columns_ || !capabilities_.erase_line) {
        draw_cells(model, row, 1, visible_columns_ + 1, out);
        return;
    }
    keep_shorter(
        row,
        [&](std::string& by_cells) { draw_cells(model, row, 1, visible_columns_ + 1, by_cells); },
        [&](std::string& by_erasing) {
            draw_cells(model, row, 1, tail.from, by_erasing);
            erase_tail(model, row, tail.from, tail.stale, by_erasing);
        },
        [&](const std::string& bytes) { return cost_from_here(model, bytes, next); }, out);
}

int Renderer::first_stale(const ScreenModel& model, int row) const {
    int column = 1;
    while (column <= visible_columns_ && looks_same(model.cell(column, row), shown(column, row))) {
        ++column;
    }
    return column;
}

void Renderer::draw_row(const ScreenModel& model, int row, CursorPlace next, std::string& out) {
    const int first = first_stale(model, row);
    if (first > visible_columns_) {
        return;
    }
    // The shift that leaves the fewest cells to draw, if it leaves fewer
    // than none; only that one is tried. Counting stops at `limit`.
    const auto stale_after = [&](int shift, int limit) {
        int stale = 0;
        for (int column = first; column <= visible_columns_ && stale < limit; ++column) {
            const int from = column - shift;
            const Cell& now =
                from >= first && from <= visible_columns_ ? shown(from, row) : kErased;
            stale += looks_same(model.cell(column, row), now) ? 0 : 1;
        }
        return stale;
    };
    int shift = 0;
    int fewest = stale_after(0, visible_columns_ + 1);
    for (int k = -kLongestShift; k <= kLongestShift; ++k) {
        if (k != 0 && can_shift(row, first, k)) {
            const int stale = stale_after(k, fewest);
            if (stale < fewest) {
                shift = k;
                fewest = stale;
            }
        }
    }
    if (shift == 0) {
        finish_row(model, row, next, out);
        return;
    }
    keep_shorter(
        row, [&](std::string& unshifted) { finish_row(model, row, next, unshifted); },
        [&](std::string& shifted) {
            shift_cells(model, row, first, shift, shifted);
            finish_row(model, row, next, shifted);
        },
        [&](const std::string& bytes) { return cost_from_here(model, bytes, next); }, out);
}

bool Renderer::can_shift(int row, int from, int shift) const {
    const int width = visible_columns_ - from + 1;
    if (!capabilities_.can_shift(shift) || std::abs(shift) >= width) {
        return false;
    }
    // Cells pushed past the model's edge land in the terminal's columns
    // beyond it, which must stay blank: only blanks may go there.
    if (shift > 0 && terminal_.columns > visible_columns_) {
        for (int column = visible_columns_ - shift + 1; column <= visible_columns_; ++column) {
            if (!looks_same(shown(column, row), kErased)) {
                return false;
            }
        }
    }
    return true;
}

void Renderer::shift_cells(const ScreenModel& model, int row, int from, int shift,
                           std::string& out) {
    move_to(model, from, row, out);
    // The blanks that come in are in the current background on some
    // terminals and in the default one on others: make them the same.
    const auto pen = static_cast<Attribute>(pen_ & ~kBackgroundBits);
    out += sgr(pen_, pen);
    pen_ = pen;
    const auto at = [&](int column) -> Cell& { return shown(column, row); };
    if (shift > 0) {
        out += vt::csi_count(shift, '@');  // ICH
        for (int column = visible_columns_; column >= from + shift; --column) {
            at(column) = at(column - shift);
        }
        for (int column = from; column < from + shift; ++column) {
            at(column) = kErased;
        }
    } else {
        const int n = -shift;
        out += vt::csi_count(n, 'P');  // DCH
        for (int column = from; column <= visible_columns_ - n; ++column) {
            at(column) = at(column + n);
        }
        // From beyond the model's edge come its blanks; at the terminal's
        // edge, blanks in the rendition's background, now the default.
        for (int column = visible_columns_ - n + 1; column <= visible_columns_; ++column) {
            at(column) = kErased;
        }
    }
}

void Renderer::draw_rows(const ScreenModel& model, const std::vector<int>& rows, CursorPlace after,
                         std::string& out) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CursorPlace next =
            i + 1 < rows.size() ? CursorPlace{first_stale(model, rows[i + 1]), rows[i + 1]} : after;
        draw_row(model, rows[i], next, out);
    }
}

bool Renderer::needs_other_pen(const ScreenModel& model, int row) const {
    for (int column = 1; column <= visible_columns_; ++column) {
        const Cell& want = model.cell(column, row);
        if (!looks_same(want, shown(column, row)) &&
            !(is_blank(want) ? (want.attr & kBackgroundBits) == (pen_ & kBackgroundBits)
                             : want.attr == pen_)) {
            return true;
        }
    }
    return false;
}

void Renderer::erase_tail(const ScreenModel& model, int row, int from, int to, std::string& out) {
    // EL may start anywhere in [from, to]: at either end, or where the
    // cursor already stands, whichever is the cheapest to bring it to.
    int start = to;
    std::size_t cheapest = 0;
    const auto consider = [&](int column) {
        const Move move = plan_move(model, column, row);
        const std::size_t cost =
            move.bytes.size() +
            sgr(move.pen, static_cast<Attribute>(move.pen & ~kBackgroundBits)).size();
        if (column == to || cost < cheapest) {
            start = column;
            cheapest = cost;
        }
    };
    consider(to);
    if (from < to) {
        consider(from);
    }
    if (cursor_row_ == row && cursor_column_ > from && cursor_column_ < to) {
        consider(cursor_column_);
    }
    move_to(model, start, row, out);
    const auto pen = static_cast<Attribute>(pen_ & ~kBackgroundBits);
    out += sgr(pen_, pen);
    pen_ = pen;
    out += vt::kEraseToEndOfLine;
    for (int column = start; column <= visible_columns_; ++column) {
        shown(column, row) = Cell{' ', pen_};
    }
}

void Renderer::erase_all(std::string& out) {
    out += sgr(pen_, kInitialAttribute);
    pen_ = kInitialAttribute;
    out += vt::kEraseWindow;
    std::fill(shown_.begin(), shown_.end(), kErased);
    // ED leaves the cursor where it was on most terminals, not on all.
    cursor_column_ = 0;
    cursor_row_ = 0;
}

void Renderer::scroll_if_cheaper(const ScreenModel& model, std::string& out) {
    const std::uint64_t now = model.scroll_count();
    const std::uint64_t since = now > scrolls_seen_ ? now - scrolls_seen_ : 0;
    scrolls_seen_ = now;
    // A line feed in the model's last row scrolls the terminal only where
    // that row is the terminal's last one too.
    if (since == 0 || since >= static_cast<std::uint64_t>(rows_) || terminal_.rows != rows_) {
        return;
    }
    const int lines = static_cast<int>(since);
    int unscrolled = 0;
    int scrolled = 0;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= visible_columns_; ++column) {
            const Cell& want = model.cell(column, row);
            unscrolled += looks_same(want, shown(column, row)) ? 0 : 1;
            const Cell& moved = row + lines <= rows_ ? shown(column, row + lines) : kErased;
            scrolled += looks_same(want, moved) ? 0 : 1;
        }
    }
    // Scrolling costs a cursor move and the LFs; a cell costs at least a byte.
    if (scrolled + 8 + lines >= unscrolled) {
        return;
    }
    // The rows that come in are erased in the current background on some
    // terminals and in the default one on others: make them the same.
    if ((pen_ & kBackgroundBits) != 0) {
        const Attribute pen = static_cast<Attribute>(pen_ & ~kBackgroundBits);
        out += sgr(pen_, pen);
        pen_ = pen;
    }
    move_to(model, 1, rows_, out);
    out.append(static_cast<std::size_t>(lines), '\n');
    const auto width = static_cast<std::ptrdiff_t>(columns_);
    std::move(shown_.begin() + width * lines, shown_.end(), shown_.begin());
    std::fill(shown_.end() - width * lines, shown_.end(), kErased);
    cursor_column_ = 1;
    cursor_row_ = rows_;
}

bool Renderer::knows_screen(const ScreenModel& model, WindowSize terminal) const {
    return valid_ && model.columns() == columns_ && model.rows() == rows_ && terminal == terminal_;
}

void Renderer::start_over(const ScreenModel& model, WindowSize terminal, std::string& out) {
    columns_ = model.columns();
    rows_ = model.rows();
    terminal_ = terminal;
    visible_columns_ = std::min(columns_, terminal.columns);
    visible_rows_ = std::min(rows_, terminal.rows);
    shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kErased);
    // Nothing about the terminal is known: reset the rendition outright.
    out += vt::kResetRendition;
    out += vt::kEraseWindow;
    pen_ = kInitialAttribute;
    cursor_column_ = 0;
    cursor_row_ = 0;
    scrolls_seen_ = model.scroll_count();
    valid_ = true;
}

void Renderer::erase_if_cheaper(const ScreenModel& model, std::string& out) {
    // After a clear or a new screen it is cheaper to erase and draw what is
    // not blank than to overwrite every changed cell.
    int changed = 0;
    int to_draw = 0;
    for (int row = 1; row <= visible_rows_; ++row) {
        for (int column = 1; column <= visible_columns_; ++column) {
            const Cell& want = model.cell(column, row);
            changed += looks_same(want, shown(column, row)) ? 0 : 1;
            to_draw += looks_same(want, kErased) ? 0 : 1;
        }
    }
    if (to_draw + 8 < changed) {
        erase_all(out);
    }
}

CursorPlace Renderer::cursor_after(const ScreenModel& model, RenderOptions options) const {
    if (options.cursor != CursorAfter::kOnModelCursor) {
        return {};
    }
    return {std::min(model.cursor_column(), visible_columns_),
            std::min(model.cursor_row(), visible_rows_)};
}

void Renderer::draw_changes(const ScreenModel& model, CursorPlace after, std::string& out) {
    // Only the cells the terminal has: one beyond its edge would pile up in
    // its last column or row. Two orders are tried and the shorter kept: top
    // down, or first the rows that the current rendition draws, which saves
    // switching it back and forth where a frame changes both a bright
    // heading and normal text.
    std::vector<int> top_down;
    std::vector<int> pen_first;
    std::vector<int> other_pen;
    for (int row = 1; row <= visible_rows_; ++row) {
        if (first_stale(model, row) <= visible_columns_) {
            top_down.push_back(row);
            (needs_other_pen(model, row) ? other_pen : pen_first).push_back(row);
        }
    }
    pen_first.insert(pen_first.end(), other_pen.begin(), other_pen.end());
    const auto draw = [&](const std::vector<int>& rows, std::string& bytes) {
        draw_rows(model, rows, after, bytes);
        if (after.row != 0) {
            move_to(model, after.column, after.row, bytes);
        }
    };
    if (pen_first == top_down) {
        draw(top_down, out);
        return;
    }
    keep_shorter(
        kWholeScreen, [&](std::string& by_rows) { draw(top_down, by_rows); },
        [&](std::string& by_pen) { draw(pen_first, by_pen); },
        [](const std::string& bytes) { return bytes.size(); }, out);
}

std::string Renderer::render(const ScreenModel& model, WindowSize terminal, RenderOptions options) {
    line_feed_keeps_column_ = options.line_feed_keeps_column;
    std::string out;
    if (!knows_screen(model, terminal)) {
        start_over(model, terminal, out);
    } else {
        scroll_if_cheaper(model, out);
        erase_if_cheaper(model, out);
    }
    draw_changes(model, cursor_after(model, options), out);
    return out;
}

}  // namespace console
