// SPDX-License-Identifier: MIT
#include "apps/headless/csv_table.h"

#include <algorithm>

namespace apps {

// Builds the CSV text: csv_header() names four fixed columns and then one per age group, and
// append_csv_row() writes its fields in the same order, so a column changed in one must change in
// the other.
std::string csv_header(int groups) {
    std::string header = "replicate,generation,individuals,sample_factor";
    for (int a = 1; a <= groups; ++a) {
        header += ",age";
        append_number(header, a);
    }
    header += '\n';
    return header;
}

void append_csv_row(std::string& out, std::int32_t replicate, const sim::Population& pop) {
    append_number(out, replicate);
    out += ',';
    append_number(out, pop.generation);
    out += ',';
    append_number(out, pop.population);
    out += ',';
    append_number(out, pop.sample_factor);  // without a format: the shortest round trip
    // Caps the groups written at MAX_GROUPS. Groups count from 1, so per_group[0] is never
    // written.
    const int groups = std::min<int>(pop.groups, sim::MAX_GROUPS);
    for (int a = 1; a <= groups; ++a) {
        out += ',';
        append_number(out, pop.per_group[a]);
    }
    out += '\n';
}

}  // namespace apps
