// SPDX-License-Identifier: MIT
// The batch CSV read back: shards in any order, with or without their
// header, give the replicates in their order; what is no batch CSV, or a
// replicate given twice, is refused with the source and the line.
#include "apps/headless/batch_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHeader = "replicate,generation,individuals,sample_factor,age1,age2\n";

TEST(BatchCsv, ShardsInAnyOrderGiveTheReplicatesInTheirOrder) {
    apps::BatchCsvReader reader;
    EXPECT_EQ(reader.add("b.csv", "2,0,5,1,5,0\n2,1,0,1,0,0\n"), "");
    EXPECT_EQ(reader.add("a.csv", kHeader + "0,0,5,1,5,0\n0,1,3,1,0,3\n0,2,0,1,0,0\n"
                                            "1,0,5,1,5,0\n1,1,4,0.2,0,4\n"),
              "");
    std::vector<apps::BatchCsvReplicate> replicates;
    ASSERT_EQ(reader.finish(replicates), "");
    ASSERT_EQ(replicates.size(), 3u);
    EXPECT_EQ(reader.groups(), 2);
    EXPECT_EQ(replicates[0].replicate, 0);
    EXPECT_EQ(replicates[0].rows.size(), 3u);
    EXPECT_EQ(replicates[1].replicate, 1);
    EXPECT_EQ(replicates[1].rows.back().sample_factor, 0.2);
    EXPECT_EQ(replicates[1].rows.back().per_group, (std::vector<std::int32_t>{0, 4}));
    EXPECT_EQ(replicates[2].replicate, 2);

    // Replicate 0 died out; 1 reached the last of one generation asked for,
    // but stops short of three: its shard ran with fewer.
    EXPECT_EQ(apps::outcome_of(replicates[0], 1)->ending, apps::Ending::kExtinction);
    EXPECT_EQ(apps::outcome_of(replicates[1], 1)->ending, apps::Ending::kLastGeneration);
    EXPECT_FALSE(apps::outcome_of(replicates[1], 3));
}

struct Refusal {
    const char* name;
    std::vector<std::string> shards;
    std::string message;
};

class RefusedCsv : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedCsv, SaysWhereAndWhat) {
    apps::BatchCsvReader reader;
    std::string said;
    for (std::size_t i = 0; i < GetParam().shards.size() && said.empty(); ++i) {
        said = reader.add("s" + std::to_string(i) + ".csv", GetParam().shards[i]);
    }
    if (said.empty()) {
        std::vector<apps::BatchCsvReplicate> replicates;
        said = reader.finish(replicates);
    }
    EXPECT_EQ(said, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCsv,
    testing::Values(
        Refusal{"NotACsv", {"hello\n"}, "s0.csv:1: not a row of a batch CSV"},
        Refusal{"BadHeader", {"replicate,generation\n"}, "s0.csv:1: not the header of a batch CSV"},
        Refusal{
            "NegativeCount", {kHeader + "0,0,-5,1,5,0\n"}, "s0.csv:2: not a row of a batch CSV"},
        Refusal{"SampleFactorAboveOne", {"0,0,5,2,5,0\n"}, "s0.csv:1: not a row of a batch CSV"},
        Refusal{"TextAfterANumber", {"0,0,5,1,5,0x\n"}, "s0.csv:1: not a row of a batch CSV"},
        Refusal{"OtherGroups",
                {"0,0,5,1,5,0\n", "1,0,5,1,5,0,0\n"},
                "s1.csv:1: the row has 3 age groups, other rows 2"},
        Refusal{"SkipsAGeneration",
                {"0,0,5,1,5,0\n0,2,5,1,5,0\n"},
                "s0.csv:2: replicate 0 skips from generation 0 to 2"},
        Refusal{"StartsLate",
                {"4,3,5,1,5,0\n"},
                "s0.csv:1: replicate 4 does not begin with generation 0"},
        Refusal{"Twice",
                {"3,0,0,1,0,0\n", "3,0,0,1,0,0\n"},
                "replicate 3 is there twice: were two shards given the same first replicate?"}));

}  // namespace
