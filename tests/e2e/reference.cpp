// SPDX-License-Identifier: MIT
#include "tests/e2e/reference.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "console/text/utf8.h"
#include "sim/extended/extended.h"
#include "sim/texts.h"

namespace e2e {
namespace {

// The code page 852 characters of the program's texts and its bars.
char32_t from_cp852(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    switch (byte) {
        case 0x81:
            return U'ü';
        case 0x82:
            return U'é';
        case 0xA0:
            return U'á';
        case 0xA1:
            return U'í';
        case 0xA2:
            return U'ó';
        case 0xA3:
            return U'ú';
        case 0xB1:
            return U'▒';
        default:
            break;
    }
    // An unmapped character fails the test here instead of putting a wrong glyph into an expected
    // screen.
    throw std::runtime_error("unexpected code page 852 byte " + std::to_string(byte));
}

std::string to_utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t cp : text) {
        out += console::to_utf8(cp);
    }
    return out;
}

std::u32string from_utf8(std::string_view text) {
    std::u32string out;
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t length = console::decode_utf8(text, cp);
        out += cp;
        // A length of 0 would leave the view unchanged and loop forever, so it drops the rest of
        // the text.
        text.remove_prefix(length == 0 ? text.size() : length);
    }
    return out;
}

// A rate as the program stores it: read in extended precision, then rounded
// to a double.
double stored_rate(const std::string& text) {
    return sim::to_double(sim::extended_from_decimal(text));
}

// 0.2 in extended precision, read from its decimal text.
sim::Extended fifth() {
    return sim::extended_from_decimal("0.2");
}

}  // namespace

std::string utf8(std::string_view cp852) {
    std::u32string text;
    for (char c : cp852) {
        text += from_cp852(static_cast<unsigned char>(c));
    }
    return to_utf8(text);
}

// Values are taken in file order: population, groups, then the death and birth rates of groups 1
// to groups - 1. With 3 groups that is 2 + 2 + 2 = 6 lines. Blank lines are skipped, and too few
// values throw.
Parameters parse_parameters(const std::string& file) {
    std::vector<std::string> words;
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words_of_line(line);
        std::string word;
        if (words_of_line >> word) {
            words.push_back(word);
        }
    }
    Parameters p;
    std::size_t next = 0;
    auto take = [&]() -> std::string {
        if (next >= words.size()) {
            throw std::runtime_error("fixture lacks a value");
        }
        return words[next++];
    };
    p.population = static_cast<std::uint32_t>(std::stoul(take()));
    p.groups = std::stoi(take());
    p.death.assign(p.groups + 1, 0.0);
    p.birth.assign(p.groups + 1, 0.0);
    for (int i = 1; i < p.groups; ++i) {
        p.death[i] = stored_rate(take());
    }
    for (int i = 1; i < p.groups; ++i) {
        p.birth[i] = stored_rate(take());
    }
    // uniform() stays below 1, so a death rate of 1 removes everyone in the last group and no age
    // ever passes `groups`.
    p.death[p.groups] = 1;
    p.birth[p.groups] = 0;
    return p;
}

ScreenWriter::ScreenWriter() : grid_(25, std::u32string(80, U' ')) {}

void ScreenWriter::move(int column, int row) {
    column_ = column;
    row_ = row;
}

void ScreenWriter::write(std::string_view text_utf8) {
    for (char32_t cp : from_utf8(text_utf8)) {
        if (cp == U'\r') {
            column_ = 1;
        } else if (cp == U'\n') {
            ++row_;
            // Going below row 25 scrolls: the top row is lost and the cursor stays on the new
            // bottom row.
            if (row_ > 25) {
                grid_.erase(grid_.begin());
                grid_.push_back(std::u32string(80, U' '));
                row_ = 25;
            }
        } else {
            // Characters outside columns 1 to 80 are dropped, but the column still advances, so
            // nothing wraps. The row is not checked, so move() must be given 1 to 25.
            if (column_ >= 1 && column_ <= 80) {
                grid_[row_ - 1][column_ - 1] = cp;
            }
            ++column_;
        }
    }
}

void ScreenWriter::line_break() {
    write("\r\n");
}

void ScreenWriter::heading(std::string_view text_utf8) {
    const std::size_t length = from_utf8(text_utf8).size();
    // The text is right-aligned in a field ending at length / 2 + 40, counted in characters rather
    // than bytes: 20 characters get 30 blanks and fill columns 31 to 50. Beyond 80 characters the
    // unsigned subtraction would wrap, hence the test below.
    const std::size_t field = length / 2 + 40;
    move(1, 1);
    write(std::string(field > length ? field - length : 0, ' '));
    write(text_utf8);
    line_break();
}

Screen ScreenWriter::rows() const {
    Screen out;
    for (const auto& r : grid_) {
        std::string line = to_utf8(r);
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out.push_back(line);
    }
    return out;
}

std::string number_text(sim::Extended value, int width, int decimals) {
    // Worked out the other way round from the program: the fraction scaled
    // up and rounded as a whole, in the same extended arithmetic.
    const bool negative = value.is_negative();
    const sim::Extended magnitude = value.magnitude();
    sim::Extended whole = sim::floor(magnitude);
    // The 2^-52 lifts a fraction that binary storage left just under a decimal tie: the double
    // nearest 2.675 lies slightly below it, yet with 2 decimals it still gives 2.68.
    const sim::Extended fraction = magnitude - whole + sim::Extended(0x1p-52);
    sim::Extended unit(1.0);
    for (int i = 0; i < decimals; ++i) {
        unit = unit * sim::Extended(10.0);
    }
    sim::Extended scaled = sim::floor(fraction * unit + sim::Extended(0.5));
    // Rounding can fill the fraction up to a whole unit: 9.996 with 2 decimals scales to 100,
    // which becomes 10 and 0, written "10.00".
    if (!(scaled < unit)) {
        whole = whole + sim::Extended(1.0);
        scaled = scaled - unit;
    }
    std::string digits = sim::whole_digits(whole);
    if (decimals > 0) {
        std::string f = sim::whole_digits(scaled);
        // Restores the leading zeros the scaled integer lost: 3.05 gives 5, padded to "05".
        digits += "." + std::string(static_cast<std::size_t>(decimals) - f.size(), '0') + f;
    }
    if (negative) {
        digits = "-" + digits;
    }
    // The width is a minimum, so a longer number is never cut.
    if (static_cast<int>(digits.size()) < width) {
        digits = std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
    }
    return digits;
}

std::string frame_heading(int t, const std::string& max, const std::string& n,
                          const sim::texts::ScreenTexts& texts) {
    return utf8(texts.frame_heading_start) + std::to_string(t) + utf8(texts.frame_heading_max) +
           max + utf8(texts.frame_heading_n) + n + utf8(texts.frame_heading_end);
}

Screen end_screen(std::string_view reason_cp852, const sim::texts::ScreenTexts& texts) {
    ScreenWriter w;
    w.heading(utf8(texts.end_heading));
    // heading() already ends on row 2, so this leaves row 2 empty and puts the reason on row 3.
    w.line_break();
    w.write(utf8(reason_cp852));
    w.line_break();
    return w.rows();
}

std::string difference(const Screen& expected, const Screen& actual) {
    std::ostringstream out;
    for (std::size_t r = 0; r < std::max(expected.size(), actual.size()); ++r) {
        std::string e = r < expected.size() ? expected[r] : "<none>";
        std::string a = r < actual.size() ? actual[r] : "<none>";
        if (e != a) {
            out << "row " << r + 1 << "\n  expected |" << e << "|\n  actual   |" << a << "|\n";
        }
    }
    return out.str();
}

ReferenceRun::ReferenceRun(const Parameters& p, Build build, const sim::texts::ScreenTexts& texts)
    : p_(p), build_(build), texts_(texts), ages_(50001, 0), per_group_(51, 0) {
    population_ = p.population;
    for (std::uint32_t i = 1; i <= population_; ++i) {
        ages_[i] = 1;
    }
    per_group_[1] = static_cast<std::int32_t>(population_);
    largest_ = static_cast<int>(population_);
    generation_ = 0;
    // Generation 0 is drawn here, so frame(0) exists before any run_to().
    draw_frame();
}

double ReferenceRun::uniform() {
    // Dividing by 2^32 gives a value from 0 up to but excluding 1. All draws share one generator,
    // so changing their number or order changes every later generation.
    return static_cast<double>(rng_()) / 4294967296.0;
}

void ReferenceRun::compact() {
    for (int a = 1; a <= p_.groups; ++a) {
        per_group_[a] = 0;
    }
    // Survivors move down in place; j never passes i, so no unread age is overwritten. Ages 3, 0,
    // 2 become 3, 2.
    std::uint32_t j = 0;
    for (std::uint32_t i = 1; i <= population_; ++i) {
        if (ages_[i] > 0) {
            ++per_group_[ages_[i]];
            ages_[++j] = ages_[i];
        }
    }
    population_ = j;
}

void ReferenceRun::relieve() {
    Screen shown = last_frame_;
    std::u32string row = from_utf8(shown[10]);
    // Stored rows are trimmed, so the row is widened again; otherwise position 64 (column 65)
    // could lie beyond its end.
    row.resize(80, U' ');
    std::u32string notice = from_utf8(utf8(texts_.overpopulation_notice));
    row.replace(64, notice.size(), notice);
    std::string text = to_utf8(row);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    shown[10] = text;
    // The generation has been counted up but not drawn, so the frame under the notice is the
    // previous one.
    notices_.push_back({generation_ - 1, shown});

    for (std::uint32_t i = 1; i <= population_; ++i) {
        if (ages_[i] > 0 && uniform() < 0.8) {
            ages_[i] = 0;
        }
    }
    compact();
    // About a fifth remains, so the factor shrinks alike and draw_frame() divides by it: 10000
    // individuals at 0.2 are shown as 50000.
    sample_factor_ = sim::to_double(sim::Extended(sample_factor_) * fifth());
}

void ReferenceRun::advance_generation() {
    // This build keeps its population, so only the generation in the heading changes.
    if (build_ == Build::kFrame) {
        return;
    }
    std::int32_t births = 0;
    const std::uint32_t bound = population_;
    for (std::uint32_t i = 1; i <= bound; ++i) {
        const int a = ages_[i];
        // Both rates are those of the age before this generation's ageing. The dead use one draw,
        // survivors two.
        if (uniform() < p_.death[a]) {
            ages_[i] = 0;
            continue;
        }
        if (uniform() < p_.birth[a]) {
            ++births;
        }
        ages_[i] = static_cast<std::uint8_t>(a + 1);
    }
    compact();
    // Newborns count towards the limit before they are stored, which keeps them inside ages_. With
    // 40000 survivors and 15000 births, one thinning leaves about 8000 and exactly 3000.
    while (population_ + static_cast<std::uint32_t>(births) >= 50000) {
        relieve();
        births = static_cast<std::int32_t>(sim::round_even(sim::Extended::whole(births) * fifth()));
    }
    for (std::int32_t j = 1; j <= births; ++j) {
        ages_[population_ + static_cast<std::uint32_t>(j)] = 1;
    }
    // Every survivor is now at least 2, so group 1 holds just the newborns.
    per_group_[1] = births;
    population_ += static_cast<std::uint32_t>(births);
    largest_ = std::max(largest_, static_cast<int>(population_));
}

void ReferenceRun::draw_frame() {
    std::int32_t m = per_group_[1];
    for (int a = 2; a <= p_.groups; ++a) {
        m = std::max(m, per_group_[a]);
    }
    // With nobody left the old scale stays, avoiding a division by zero. Otherwise the largest
    // group gets 20 rows: for m = 50 the scale is 0.4, and a group of 30 gets 12.
    if (m > 0) {
        bar_scale_ = sim::to_double(sim::Extended::whole(20) / sim::Extended::whole(m));
    }
    std::string n;
    // Twelve thinnings leave about 4.1e-9, the thirteenth about 8.2e-10. That frame is still
    // drawn, but too_large_ then makes goes_on() false.
    if (sample_factor_ > 1e-9) {
        const int width = build_ == Build::kFrame ? 4 : 0;
        n = number_text(sim::Extended::whole(population_) / sim::Extended(sample_factor_), width,
                        0);
    } else {
        n = utf8(texts_.too_large);
        too_large_ = true;
    }
    std::string max =
        build_ == Build::kFrame
            ? std::to_string(m)
            : number_text(sim::Extended::whole(m) / sim::Extended(sample_factor_), 0, 0);

    ScreenWriter w;
    w.heading(frame_heading(generation_, max, n, texts_));
    const std::string shade = utf8(std::string(1, sim::texts::kShade));
    for (int a = 1; a <= p_.groups; ++a) {
        w.move(3 * a + 4, 22);
        w.write((a < 10 ? " " : "") + std::to_string(a) + shade);
        const std::int64_t h =
            sim::round_even(sim::Extended::whole(per_group_[a]) * sim::Extended(bar_scale_));
        for (int j = 1; j <= h; ++j) {
            // Bars grow upwards from row 21 and reach row 2 at most, between the labels on row 22
            // and the heading.
            w.move(3 * a + 4, 22 - j);
            w.write(shade + shade);
        }
    }
    last_frame_ = w.rows();
    frames_[generation_] = last_frame_;
}

bool ReferenceRun::run_to(int t) {
    while (generation_ < t && goes_on()) {
        // Counted before advancing, because relieve() and draw_frame() rely on the new number. A
        // frame already drawn is answered from frames_ without further work.
        ++generation_;
        advance_generation();
        draw_frame();
    }
    return has_frame(t);
}

void ReferenceRun::run_to_end(int limit) {
    // The limit matters for kFrame, whose population never dies out once it is above zero.
    while (goes_on() && generation_ < limit) {
        run_to(generation_ + 1);
    }
}

}  // namespace e2e
