// SPDX-License-Identifier: MIT
// The picture's numbers and text as the writer spells them: the same bytes
// for the same figures, whatever the platform's own number formatting.
#include "apps/headless/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Spelled {
    double value;
    int decimals;
    std::string text;
};

TEST(SvgWriter, FixedDecimals) {
    for (const Spelled& c : {
             Spelled{0, 2, "0"},
             Spelled{3, 2, "3"},
             Spelled{12.5, 2, "12.5"},
             Spelled{-0.25, 2, "-0.25"},
             Spelled{123.456, 2, "123.46"},
             Spelled{1.999, 2, "2"},
             Spelled{0.05, 2, "0.05"},  // leading zeros of the fraction kept
             Spelled{-0.004, 2, "0"},   // no "-0"
             Spelled{2.5, 0, "3"},      // halves away from zero
             Spelled{-2.5, 0, "-3"},
             // A figure that arithmetic puts a little below a half or a
             // little above it is written as the half, rounded up.
             Spelled{2.0049999999999, 2, "2.01"},
             Spelled{2.0050000000001, 2, "2.01"},
             Spelled{565 + 365.0 / 6 * 0.51, 2, "596.03"},
             Spelled{2.0049994, 2, "2"},
             Spelled{0.1234567, 9, "0.123457"},  // at most 6 decimals
             Spelled{1e15, 2, "1000000000000"},  // far past any picture: bounded
             Spelled{NAN, 2, "0"},
             Spelled{INFINITY, 2, "0"},
         }) {
        EXPECT_EQ(apps::fixed_decimal(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(SvgWriter, DocumentWithEscapedText) {
    apps::SvgWriter svg(100, 50.5, "a < b & c");
    apps::PathData path;
    path.move_to(1, 2.345);
    path.line_to(3.5, 4);
    path.close();
    apps::Style style;
    style.stroke = "#123456";
    style.stroke_width = 1.5;
    svg.begin_group("g1");
    svg.path(path, style, "class=\"median\"");
    svg.path(apps::PathData(), style);  // an empty path is left out
    svg.text(10, 20, "\"quoted\" > 0", 12, apps::Anchor::kEnd);
    svg.end_group();
    EXPECT_EQ(svg.finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50.5\" "
              "viewBox=\"0 0 100 50.5\" font-family=\"DejaVu Sans, Verdana, Arial, "
              "sans-serif\">\n"
              "<title>a &lt; b &amp; c</title>\n"
              "<g id=\"g1\">\n"
              "<path d=\"M1 2.35L3.5 4Z\" fill=\"none\" stroke=\"#123456\" stroke-width=\"1.5\" "
              "class=\"median\"/>\n"
              "<text x=\"10\" y=\"20\" font-size=\"12\" text-anchor=\"end\" "
              "fill=\"#222\">&quot;quoted&quot; &gt; 0</text>\n"
              "</g>\n"
              "</svg>\n");
}

}  // namespace
