// SPDX-License-Identifier: MIT
#include "apps/headless/svg_writer.h"

#include <cmath>
#include <cstdint>

namespace apps {

namespace {

// Turns drawing calls into the text of one SVG document. The constructor writes the header and
// leaves the svg element open, each shape or group call appends to the same string, and finish
// returns that string with the closing tag. Elements appear in call order, so later shapes paint
// over earlier ones. Coordinates and sizes pass through fixed_decimal, and titles, text and group
// ids through xml_escaped. Colours, dashes and extra attributes are copied unescaped, so callers
// must pass well-formed values.
constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// The last index of the table above, where entry i is 10 to the power i. Raising it needs a longer
// table and a new look at the bound in fixed_decimal, whose scaled value must fit 64 bits.
constexpr int kMostDecimals = 6;

void append_style(std::string& out, const Style& style) {
    out += " fill=\"";
    // An empty fill is written as "none" because SVG would otherwise fill the shape with black. A
    // missing stroke already means none, so that one can be left out.
    out += style.fill.empty() ? std::string_view("none") : style.fill;
    out += '"';
    if (!style.stroke.empty()) {
        out += " stroke=\"";
        out += style.stroke;
        out += '"';
    }
    if (style.stroke_width > 0) {
        out += " stroke-width=\"" + fixed_decimal(style.stroke_width) + "\"";
    }
    if (style.opacity < 1) {
        out += " fill-opacity=\"" + fixed_decimal(style.opacity) + "\"";
    }
    if (!style.dash.empty()) {
        out += " stroke-dasharray=\"";
        out += style.dash;
        out += '"';
    }
}

void append_attributes(std::string& out, std::string_view attributes) {
    if (!attributes.empty()) {
        out += ' ';
        out += attributes;
    }
}

}  // namespace

std::string fixed_decimal(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "0";
    }
    // Clamped because it indexes the table of powers, both directly and as kMostDecimals -
    // decimals.
    decimals = decimals < 0 ? 0 : (decimals > kMostDecimals ? kMostDecimals : decimals);
    // Far past any picture's size a coordinate carries no meaning.
    constexpr double kLargest = 1e12;
    // The bound also keeps the conversion below in range: 1e12 in millionths is 1e18, which fits a
    // signed 64-bit integer.
    const double bounded = value > kLargest ? kLargest : (value < -kLargest ? -kLargest : value);
    // First to millionths, then by integers to the decimals asked for: a
    // figure a platform's arithmetic puts a unit in the last place either
    // side of a half (565 + 365 / 6 * 0.51 is one) then rounds the same way
    // everywhere.
    const double scaled = std::fabs(bounded) * static_cast<double>(kPowersOfTen[kMostDecimals]);
    auto millionths = static_cast<std::int64_t>(scaled);
    if (scaled - static_cast<double>(millionths) >= 0.5) {
        ++millionths;
    }
    const std::int64_t divisor = kPowersOfTen[kMostDecimals - decimals];
    // Adding half the divisor rounds halves up, and away from zero overall since the sign was
    // removed. For 596.025 at two decimals, 596025000 + 5000 divided by 10000 gives 59603, written
    // 596.03. At six decimals the divisor is 1 and nothing changes.
    const std::int64_t units = (millionths + divisor / 2) / divisor;
    const std::int64_t scale = kPowersOfTen[decimals];
    // The sign depends on the rounded units, so -0.004 at two decimals becomes "0" and not "-0".
    std::string text = units != 0 && bounded < 0 ? "-" : "";
    text += std::to_string(units / scale);
    std::int64_t fraction = units % scale;
    if (fraction != 0) {
        int digits = decimals;
        // Drops trailing zeros: 12.50 has fraction 50, which becomes 5 with one digit. The loop
        // ends because the fraction is not 0.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        std::string tail = std::to_string(fraction);
        text += '.';
        // Restores the zeros after the point that the integer lost: 3.05 has fraction 5 and two
        // digits, so one zero goes before the 5.
        text.append(static_cast<std::size_t>(digits) - tail.size(), '0');
        text += tail;
    }
    return text;
}

std::string xml_escaped(std::string_view text) {
    std::string out;
    // Each character is looked at once, so the & of an entity just written is not escaped again.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void PathData::point(char command, double x, double y) {
    // No separator is needed before the letter, as it ends the previous number: "M1 2L3 4.5Z".
    // Capital letters make the coordinates absolute.
    data_ += command;
    data_ += fixed_decimal(x);
    data_ += ' ';
    data_ += fixed_decimal(y);
}

void PathData::move_to(double x, double y) {
    point('M', x, y);
}

void PathData::line_to(double x, double y) {
    point('L', x, y);
}

void PathData::close() {
    data_ += 'Z';
}

SvgWriter::SvgWriter(double width, double height, std::string_view title) {
    const std::string w = fixed_decimal(width);
    const std::string h = fixed_decimal(height);
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
            "\" viewBox=\"0 0 " + w + " " + h +
            "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
    out_ += "<title>" + xml_escaped(title) + "</title>\n";
}

void SvgWriter::rectangle(double x, double y, double width, double height, const Style& style,
                          std::string_view attributes) {
    out_ += "<rect x=\"" + fixed_decimal(x) + "\" y=\"" + fixed_decimal(y) + "\" width=\"" +
            fixed_decimal(width) + "\" height=\"" + fixed_decimal(height) + "\"";
    append_style(out_, style);
    append_attributes(out_, attributes);
    out_ += "/>\n";
}

void SvgWriter::path(const PathData& data, const Style& style, std::string_view attributes) {
    // A path with no points leaves no element at all.
    if (data.empty()) {
        return;
    }
    out_ += "<path d=\"" + data.text() + "\"";
    append_style(out_, style);
    append_attributes(out_, attributes);
    out_ += "/>\n";
}

void SvgWriter::text(double x, double y, std::string_view content, double size, Anchor anchor,
                     std::string_view fill, bool bold, bool rotated) {
    // The position is formatted once and reused as the centre of rotation, so the text turns about
    // exactly the point that is written.
    const std::string sx = fixed_decimal(x);
    const std::string sy = fixed_decimal(y);
    out_ += "<text x=\"" + sx + "\" y=\"" + sy + "\" font-size=\"" + fixed_decimal(size) + "\"";
    // Start is the SVG default, so it is not written.
    if (anchor != Anchor::kStart) {
        out_ += anchor == Anchor::kMiddle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
    }
    out_ += " fill=\"";
    out_ += fill;
    out_ += '"';
    if (bold) {
        out_ += " font-weight=\"bold\"";
    }
    if (rotated) {
        out_ += " transform=\"rotate(-90 " + sx + " " + sy + ")\"";
    }
    out_ += ">" + xml_escaped(content) + "</text>\n";
}

// Each group must be closed with end_group before finish, which adds only the svg closing tag.
void SvgWriter::begin_group(std::string_view id) {
    out_ += "<g id=\"" + xml_escaped(id) + "\">\n";
}

void SvgWriter::end_group() {
    out_ += "</g>\n";
}

std::string SvgWriter::finish() {
    // Leaves out_ unchanged, so a second call returns the same document.
    return out_ + "</svg>\n";
}

}  // namespace apps
