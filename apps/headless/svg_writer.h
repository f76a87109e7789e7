// SPDX-License-Identifier: MIT
// A small writer of SVG pictures: rectangles, paths and text in groups, and
// nothing of what they show. Every number is written with a fixed number of
// decimals by integer arithmetic, so that the same picture is the same bytes
// wherever the program runs.
#pragma once

#include <string>
#include <string_view>

namespace apps {

// `value` rounded to `decimals` (0..6) places, halves away from zero, with
// trailing zeros and a bare point dropped: 12.5, 3, -0.25. It is rounded to
// millionths first, so that a figure within a millionth's half of a half
// counts as the half. Not a number and the infinities, which no coordinate
// should be, are written as 0.
std::string fixed_decimal(double value, int decimals = 2);

// The attributes a shape may carry; empty ones are left out.
struct Style {
    std::string_view fill;
    std::string_view stroke;
    double stroke_width = 0;  // 0: left out
    double opacity = 1;       // of the fill; 1: left out
    std::string_view dash;    // stroke-dasharray, e.g. "4 3"
};

// Builds the path data of a polyline: M x y, then L x y.
class PathData {
  public:
    void move_to(double x, double y);
    void line_to(double x, double y);
    void close();
    bool empty() const { return data_.empty(); }
    const std::string& text() const { return data_; }

  private:
    void point(char command, double x, double y);
    std::string data_;
};

enum class Anchor { kStart, kMiddle, kEnd };

class SvgWriter {
  public:
    SvgWriter(double width, double height, std::string_view title);

    // `attributes` are written as they are (e.g. class="tick"); they must be
    // well-formed.
    void rectangle(double x, double y, double width, double height, const Style& style,
                   std::string_view attributes = {});
    void path(const PathData& data, const Style& style, std::string_view attributes = {});
    // Text with its baseline at y; `rotated` turns it a quarter to the left
    // about (x, y), for a vertical axis's label.
    void text(double x, double y, std::string_view content, double size, Anchor anchor,
              std::string_view fill = "#222", bool bold = false, bool rotated = false);
    void begin_group(std::string_view id);
    void end_group();

    // The document, closed.
    std::string finish();

  private:
    std::string out_;
};

// `text` with &, < and > (and " for attributes) as entities.
std::string xml_escaped(std::string_view text);

}  // namespace apps
