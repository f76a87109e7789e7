#include "console/vt/renderer.h"

#include <algorithm>
#include <cstdlib>

// The terminal is driven with sequences every terminal of the last decades
// knows: the cursor controls of cursor_moves, SGR for the rendition, ED 2 to
// erase the window, EL to erase the rest of a row, and ICH and DCH to shift
// a row's cells sideways. Each change is reached by the shortest of them, or
// by writing over cells the terminal already shows where that is shorter
// still. The terminal back end turns autowrap off
// (ESC [ ? 7 l) while the program draws, so writing the last column of a row,
// even of the last row, never wraps and never scrolls; the renderer relies on
// that, and still never lets an LF leave the last row except to scroll on
// purpose.
//
// A run of one repeated character (REP) is not used: not every terminal
// knows it, nothing here tells which one does, and the screens hold no run it
// would shorten (a bar is two cells wide, blanks are moved over or erased).

namespace console {

namespace {

constexpr Attribute kBackground = 0xF0;
constexpr Attribute kForeground = 0x07;

// The longest shift of a row's cells tried, either way: a bar chart's group is three columns wide.
constexpr int kLongestShift = 3;

bool is_blank(const Cell& cell) {
    return cell.ch == ' ';
}

// Whether two cells look the same on the terminal: a blank shows only its
// background, so its foreground and brightness do not matter.
bool looks_same(const Cell& a, const Cell& b) {
    if (a.ch != b.ch) {
        return false;
    }
    if (is_blank(a)) {
        return (a.attr & kBackground) == (b.attr & kBackground);
    }
    return a.attr == b.attr;
}

// What the terminal shows after erasing with the default rendition.
constexpr Cell kErased{' ', kInitialAttribute};

// The attribute's colour bits are blue, green, red from the low bit up; the
// terminal's colour numbers count red, green, blue.
int ansi_colour(int bgr) {
    return ((bgr & 1) << 2) | (bgr & 2) | ((bgr & 4) >> 2);
}

// The SGR parameters that change the rendition `from` into `to`, each part
// that differs. Foreground 7 on background 0 is the terminal's own pair of
// colours, so those two go back to the defaults (39, 49) rather than to fixed
// colours.
std::string sgr_changes(Attribute from, Attribute to) {
    std::string params;
    const auto add = [&params](int n) {
        if (!params.empty()) {
            params += ';';
        }
        params += std::to_string(n);
    };
    if ((from ^ to) & kBrightForeground) {
        add((to & kBrightForeground) != 0 ? 1 : 22);
    }
    if ((from ^ to) & kForeground) {
        const int fg = to & kForeground;
        add(fg == 7 ? 39 : 30 + ansi_colour(fg));
    }
    if ((from ^ to) & kBackground) {
        const int bg = (to >> 4) & 7;
        const bool bright = (to & 0x80) != 0;
        add(!bright && bg == 0 ? 49 : (bright ? 100 : 40) + ansi_colour(bg));
    }
    return params;
}

// The SGR sequence that changes the rendition `from` into `to`: the parts
// that differ, or a reset to the terminal's own rendition and what `to` adds
// to it, whichever is shorter (back from bright to normal, a reset is 3 bytes
// where "22" takes 5).
std::string sgr(Attribute from, Attribute to) {
    if (from == to) {
        return {};
    }
    std::string changes = "\x1b[" + sgr_changes(from, to) + "m";
    const std::string added = sgr_changes(kInitialAttribute, to);
    std::string reset = added.empty() ? "\x1b[m" : "\x1b[0;" + added + "m";
    return reset.size() < changes.size() ? reset : changes;
}

}  // namespace

Renderer::Renderer(TerminalEncoding encoding) : encoding_(std::move(encoding)) {}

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
        const Cell& want = model.cell(column, row);
        if (!(is_blank(want) && (pen & kBackground) == (want.attr & kBackground))) {
            out += sgr(pen, want.attr);
            pen = want.attr;
        }
        out += encoding_.encode(want.ch);
    }
    return out;
}

Renderer::Move Renderer::plan_move(const ScreenModel& model, int column, int row) const {
    Move best{cursor_position(column, row), pen_, 0};
    for (const Landing& landing :
         landings({cursor_column_, cursor_row_}, row, line_feed_keeps_column_)) {
        if (landing.bytes.size() >= best.bytes.size()) {
            continue;
        }
        std::string controls = landing.bytes + along_row(landing.column, column);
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
    if (!(is_blank(want) && (pen_ & kBackground) == (want.attr & kBackground))) {
        out += sgr(pen_, want.attr);
        pen_ = want.attr;
    }
    out += encoding_.encode(want.ch);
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

Renderer::Saved Renderer::save_row(int row) const {
    const auto first = shown_.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns_;
    return {pen_, {cursor_column_, cursor_row_}, std::vector<Cell>(first, first + columns_)};
}

void Renderer::restore_row(int row, const Saved& saved) {
    pen_ = saved.pen;
    cursor_column_ = saved.cursor.column;
    cursor_row_ = saved.cursor.row;
    std::copy(saved.cells.begin(), saved.cells.end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns_);
}

Renderer::Saved Renderer::save_all() const {
    return {pen_, {cursor_column_, cursor_row_}, shown_};
}

void Renderer::restore_all(Saved saved) {
    pen_ = saved.pen;
    cursor_column_ = saved.cursor.column;
    cursor_row_ = saved.cursor.row;
    shown_ = std::move(saved.cells);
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
    if (tail.stale > visible_columns_) {
        draw_cells(model, row, 1, visible_columns_ + 1, out);
        return;
    }
    const Saved before = save_row(row);
    std::string by_cells;
    draw_cells(model, row, 1, visible_columns_ + 1, by_cells);
    const std::size_t by_cells_cost = cost_from_here(model, by_cells, next);
    const Saved after_cells = save_row(row);
    restore_row(row, before);
    std::string by_erasing;
    draw_cells(model, row, 1, tail.from, by_erasing);
    erase_tail(model, row, tail.from, tail.stale, by_erasing);
    if (by_cells_cost <= cost_from_here(model, by_erasing, next)) {
        restore_row(row, after_cells);
        out += by_cells;
    } else {
        out += by_erasing;
    }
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
    const Saved before = save_row(row);
    std::string unshifted;
    finish_row(model, row, next, unshifted);
    const std::size_t unshifted_cost = cost_from_here(model, unshifted, next);
    const Saved after_unshifted = save_row(row);
    restore_row(row, before);
    std::string shifted;
    shift_cells(model, row, first, shift, shifted);
    finish_row(model, row, next, shifted);
    if (unshifted_cost <= cost_from_here(model, shifted, next)) {
        restore_row(row, after_unshifted);
        out += unshifted;
    } else {
        out += shifted;
    }
}

bool Renderer::can_shift(int row, int from, int shift) const {
    const int width = visible_columns_ - from + 1;
    if (std::abs(shift) >= width) {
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
    const auto pen = static_cast<Attribute>(pen_ & ~kBackground);
    out += sgr(pen_, pen);
    pen_ = pen;
    const auto at = [&](int column) -> Cell& { return shown(column, row); };
    if (shift > 0) {
        out += "\x1b[" + (shift == 1 ? std::string() : std::to_string(shift)) + "@";  // ICH
        for (int column = visible_columns_; column >= from + shift; --column) {
            at(column) = at(column - shift);
        }
        for (int column = from; column < from + shift; ++column) {
            at(column) = kErased;
        }
    } else {
        const int n = -shift;
        out += "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + "P";  // DCH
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
            !(is_blank(want) ? (want.attr & kBackground) == (pen_ & kBackground)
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
            sgr(move.pen, static_cast<Attribute>(move.pen & ~kBackground)).size();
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
    const auto pen = static_cast<Attribute>(pen_ & ~kBackground);
    out += sgr(pen_, pen);
    pen_ = pen;
    out += "\x1b[K";
    for (int column = start; column <= visible_columns_; ++column) {
        shown(column, row) = Cell{' ', pen_};
    }
}

void Renderer::erase_all(std::string& out) {
    out += sgr(pen_, kInitialAttribute);
    pen_ = kInitialAttribute;
    out += "\x1b[2J";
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
    if ((pen_ & kBackground) != 0) {
        const Attribute pen = static_cast<Attribute>(pen_ & ~kBackground);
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

std::string Renderer::render(const ScreenModel& model, WindowSize terminal, RenderOptions options) {
    line_feed_keeps_column_ = options.line_feed_keeps_column;
    std::string out;
    if (!valid_ || model.columns() != columns_ || model.rows() != rows_ || terminal != terminal_) {
        columns_ = model.columns();
        rows_ = model.rows();
        terminal_ = terminal;
        visible_columns_ = std::min(columns_, terminal.columns);
        visible_rows_ = std::min(rows_, terminal.rows);
        shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                      kErased);
        // Nothing about the terminal is known: reset the rendition outright.
        out += "\x1b[0m\x1b[2J";
        pen_ = kInitialAttribute;
        cursor_column_ = 0;
        cursor_row_ = 0;
        scrolls_seen_ = model.scroll_count();
        valid_ = true;
    } else {
        scroll_if_cheaper(model, out);
        // After a clear or a new screen it is cheaper to erase and draw what
        // is not blank than to overwrite every changed cell.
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

    // Only the cells the terminal has: one beyond its edge would pile up in
    // its last column or row. Two orders are tried and the shorter kept: top
    // down, or first the rows that the current rendition draws, which saves
    // switching it back and forth where a frame changes both a bright
    // heading and normal text.
    CursorPlace after;
    if (options.cursor == CursorAfter::kOnModelCursor) {
        after = {std::min(model.cursor_column(), visible_columns_),
                 std::min(model.cursor_row(), visible_rows_)};
    }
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
    const auto draw = [&](const std::vector<int>& rows) {
        std::string bytes;
        draw_rows(model, rows, after, bytes);
        if (after.row != 0) {
            move_to(model, after.column, after.row, bytes);
        }
        return bytes;
    };
    if (pen_first == top_down) {
        out += draw(top_down);
        return out;
    }
    Saved before = save_all();
    const std::string by_rows = draw(top_down);
    Saved after_by_rows = save_all();
    restore_all(std::move(before));
    const std::string by_pen = draw(pen_first);
    if (by_rows.size() <= by_pen.size()) {
        restore_all(std::move(after_by_rows));
        out += by_rows;
    } else {
        out += by_pen;
    }
    return out;
}

}  // namespace console
