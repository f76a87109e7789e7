// SPDX-License-Identifier: MIT
// The time course of batch runs as CSV: one header line, then one row per
// generation and replicate, each with the table's own counts.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "sim/population.h"

namespace apps {

// Appends `value` in the shortest text that reads back as the same number:
// the digits of a whole number, the shortest round trip of a double.
template <typename Number>
void append_number(std::string& out, Number value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

// "replicate,generation,individuals,sample_factor,age1,...,ageK" and LF.
std::string csv_header(int groups);

// Appends the row of the table in `pop`: its generation, its count, the
// sample factor in the shortest text that reads back as the same double, and
// the count of every age group.
void append_csv_row(std::string& out, std::int32_t replicate, const sim::Population& pop);

}  // namespace apps
