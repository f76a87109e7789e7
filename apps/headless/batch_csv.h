// SPDX-License-Identifier: MIT
// The CSV of batch runs read back: the rows of every replicate, from any
// number of shards given in any order, with or without their header line.
// What the summary and the risk curve need of a replicate is in its rows
// alone: its last row tells how it ended, and its age columns what the risk
// curve watches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apps/headless/replicate_run.h"
#include "apps/headless/risk_curve.h"

namespace apps {

struct BatchCsvRow {
    std::int32_t replicate = 0;
    std::int32_t generation = 0;
    std::uint16_t individuals = 0;
    double sample_factor = 1;
    std::vector<std::int32_t> per_group;  // groups 1..K
};

// The rows of one replicate, in the order of their generations.
struct BatchCsvReplicate {
    std::int32_t replicate = 0;
    std::vector<BatchCsvRow> rows;
};

class BatchCsvReader {
  public:
    // Takes in the text of one shard, named `source` in messages. Returns
    // an empty string, or what is wrong: "SOURCE:LINE: ..." without the
    // program's name.
    std::string add(std::string_view source, std::string_view text);

    // The replicates read so far, in the order of their numbers; an error
    // when a replicate came twice.
    std::string finish(std::vector<BatchCsvReplicate>& replicates);

    // The age groups of the rows, 0 before any row or header.
    int groups() const { return groups_; }

  private:
    std::string row_error(std::string_view source, std::int64_t line, std::string_view what);

    int groups_ = 0;
    std::vector<BatchCsvReplicate> replicates_;
};

// How a replicate read back ended, by the rules of the run with
// `generations` asked for; nothing when its rows stop before it could have
// ended (the shard's run was asked for fewer generations).
std::optional<ReplicateOutcome> outcome_of(const BatchCsvReplicate& replicate,
                                           std::int32_t generations);

// What the risk curve sees of a replicate read back.
RiskObservation observation_of(const BatchCsvReplicate& replicate, const RiskCriterion& criterion,
                               std::int32_t generations);

}  // namespace apps
