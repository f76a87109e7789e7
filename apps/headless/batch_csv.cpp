// SPDX-License-Identifier: MIT
#include "apps/headless/batch_csv.h"

#include <algorithm>
#include <charconv>

#include "apps/headless/csv_table.h"
#include "apps/messages.h"
#include "sim/population.h"

namespace apps {

namespace {

// The fields of one line, split at commas.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // At the last field comma is npos, and substr cuts the oversized length down to what is
        // left. Empty fields are kept: "3,,7" gives "3", "" and "7".
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// A whole number in [low, high] written as the CSV writes it: digits only.
template <typename Whole>
bool whole_field(std::string_view text, std::int64_t low, std::int64_t high, Whole& out) {
    // Parsed in 64 bits and narrowed only after the range check, so with a limit of 65535 the text
    // "70000" is refused instead of wrapping to 4464 in a 16-bit field.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end pointer must be compared to
    // refuse "12x". The test for a minus sign catches "-0", which would pass the range check, and
    // the empty test has to come before front(). On failure out is left as it was.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        text.front() == '-' || value < low || value > high) {
        return false;
    }
    out = static_cast<Whole>(value);
    return true;
}

}  // namespace

std::string BatchCsvReader::row_error(std::string_view source, std::int64_t line,
                                      std::string_view what) {
    // The name goes through quoted() for its treatment of the characters, and the first and last
    // character, the quotes, are then cut off.
    const std::string name = quoted(source);
    return name.substr(1, name.size() - 2) + ":" + std::to_string(line) + ": " + std::string(what);
}

// Called once per shard, before finish. groups_ and replicates_ carry over between calls, which is
// how shards are checked against each other. The first error ends the call, with the rows before
// it already taken in.
std::string BatchCsvReader::add(std::string_view source, std::string_view text) {
    std::int64_t line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is still read; start then lands beyond the text and ends
        // the loop.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before empty lines are skipped, so the number in a message matches the line in
        // the file.
        ++line_number;
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = fields_of(line);
        // Tested on every line, not just the first, so shards joined into one text with their
        // headers in between are read as well.
        if (line.starts_with("replicate,")) {
            // A header: every shard must have the same age groups.
            const int groups = static_cast<int>(fields.size()) - 4;
            // The range is checked first, so csv_header is only called with a possible number of
            // groups. The newline is added because csv_header returns a complete line.
            if (groups < 1 || groups > sim::MAX_GROUPS ||
                std::string(line) + "\n" != csv_header(groups)) {
                return row_error(source, line_number, "not the header of a batch CSV");
            }
            if (groups_ != 0 && groups != groups_) {
                return row_error(source, line_number,
                                 "the rows have " + std::to_string(groups) +
                                     " age groups, other rows " + std::to_string(groups_));
            }
            groups_ = groups;
            continue;
        }
        // Four fixed columns come before the age groups, so a row of 7 fields has 3 groups.
        // Refusing fewer than 1 also guarantees that fields[0] to fields[3] exist below.
        const int groups = static_cast<int>(fields.size()) - 4;
        if (groups < 1 || groups > sim::MAX_GROUPS) {
            return row_error(source, line_number, "not a row of a batch CSV");
        }
        if (groups_ != 0 && groups != groups_) {
            return row_error(source, line_number,
                             "the row has " + std::to_string(groups) + " age groups, other rows " +
                                 std::to_string(groups_));
        }
        // The first header or row sets the number of groups for all that follow, in later shards
        // too.
        groups_ = groups;
        BatchCsvRow row;
        const std::string_view factor = fields[3];
        const auto [factor_end, factor_error] =
            std::from_chars(factor.data(), factor.data() + factor.size(), row.sample_factor);
        // from_chars also accepts "nan" for a double, but NaN fails the comparison with 0, so such
        // a factor is refused along with 0 and anything above 1.
        bool fine = whole_field(fields[0], 0, 2147483647, row.replicate) &&
                    whole_field(fields[1], 0, 2147483647, row.generation) &&
                    whole_field(fields[2], 0, sim::MAX_INDIVIDUALS, row.individuals) &&
                    factor_error == std::errc() && factor_end == factor.data() + factor.size() &&
                    row.sample_factor > 0 && row.sample_factor <= 1;
        row.per_group.resize(static_cast<std::size_t>(groups));
        for (int a = 0; a < groups && fine; ++a) {
            fine = whole_field(fields[4 + static_cast<std::size_t>(a)], 0, sim::MAX_INDIVIDUALS,
                               row.per_group[static_cast<std::size_t>(a)]);
        }
        if (!fine) {
            return row_error(source, line_number, "not a row of a batch CSV");
        }
        // A replicate's rows stand together, one generation after another.
        if (replicates_.empty() || replicates_.back().replicate != row.replicate ||
            row.generation == 0) {
            // Generation 0 opens a new replicate even when the number is the same as before. A
            // repeated replicate therefore gets past this point and is reported by finish.
            if (row.generation != 0) {
                return row_error(source, line_number,
                                 "replicate " + std::to_string(row.replicate) +
                                     " does not begin with generation 0");
            }
            replicates_.push_back({row.replicate, {}});
        } else if (row.generation != replicates_.back().rows.back().generation + 1) {
            return row_error(source, line_number,
                             "replicate " + std::to_string(row.replicate) +
                                 " skips from generation " +
                                 std::to_string(replicates_.back().rows.back().generation) +
                                 " to " + std::to_string(row.generation));
        }
        // The entry at the back exists by now: either it was just opened, or this row continues
        // it. So no stored replicate is ever without rows.
        replicates_.back().rows.push_back(std::move(row));
    }
    return {};
}

// Sorting brings equal numbers next to each other, so comparing neighbours finds every duplicate,
// whichever shards they came from. On an error the caller's vector is not touched.
std::string BatchCsvReader::finish(std::vector<BatchCsvReplicate>& replicates) {
    std::stable_sort(replicates_.begin(), replicates_.end(),
                     [](const BatchCsvReplicate& a, const BatchCsvReplicate& b) {
                         return a.replicate < b.replicate;
                     });
    for (std::size_t i = 1; i < replicates_.size(); ++i) {
        if (replicates_[i].replicate == replicates_[i - 1].replicate) {
            return "replicate " + std::to_string(replicates_[i].replicate) +
                   " is there twice: were two shards given the same first replicate?";
        }
    }
    replicates = std::move(replicates_);
    // A moved-from vector is in an unspecified state; clearing it makes the reader definitely
    // empty.
    replicates_.clear();
    return {};
}

std::optional<ReplicateOutcome> outcome_of(const BatchCsvReplicate& replicate,
                                           std::int32_t generations) {
    // Needs at least one row, which holds for every replicate that BatchCsvReader built. The last
    // row alone decides the ending.
    const BatchCsvRow& end = replicate.rows.back();
    const std::optional<Ending> ending =
        ending_at(end.generation, end.individuals, end.sample_factor, generations);
    if (!ending) {
        return std::nullopt;
    }
    return ReplicateOutcome{*ending, end.generation, end.individuals, end.sample_factor};
}

// Replays the stored rows through a RiskWatch in order of generation, then tells it whether the
// run stopped because it grew too large. A replicate whose rows end too early has no outcome and
// is passed on as not too large.
RiskObservation observation_of(const BatchCsvReplicate& replicate, const RiskCriterion& criterion,
                               std::int32_t generations) {
    RiskWatch watch(criterion);
    for (const BatchCsvRow& row : replicate.rows) {
        watch.see(row.generation, row.sample_factor, row.per_group.data(),
                  static_cast<int>(row.per_group.size()));
    }
    const std::optional<ReplicateOutcome> outcome = outcome_of(replicate, generations);
    return watch.finish(outcome && outcome->ending == Ending::kTooLarge);
}

}  // namespace apps
