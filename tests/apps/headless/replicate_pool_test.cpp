// SPDX-License-Identifier: MIT
// Replicates on several threads: results handed on in order whatever the
// threads' timing, a failure stopping the run, and batch output the same
// bytes for any number of threads.
#include "apps/headless/replicate_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/editions.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/parameters.h"
#include "sim/population.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(POPSIM_FIXTURES) + "/" + name;
}

// Each replicate's result is its index and the thread's own stream's first
// draw; the later ones are slow at times so that they finish out of order.
struct Drawn {
    std::int64_t index;
    double first_draw;
};

Drawn draw_slowly(apps::Workspace& workspace, std::int64_t index) {
    if (index % 7 == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sim::reset_random(*workspace.generator, static_cast<std::uint32_t>(index));
    return {index, sim::uniform_random(*workspace.generator)};
}

TEST(RunInOrder, HandsOnEveryResultOnceAndInOrderForAnyNumberOfThreads) {
    std::vector<double> expected;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        sim::reset_random(seed);
        expected.push_back(sim::uniform_random());
    }
    for (const int jobs : {1, 2, 3, 8, 100}) {
        std::vector<double> got;
        apps::run_in_order<Drawn>(
            jobs, 60, sim::pop,
            [](apps::Workspace& workspace, std::int64_t index, const apps::Turn&) {
                return draw_slowly(workspace, index);
            },
            [&](std::int64_t index, Drawn&& drawn) {
                ASSERT_EQ(index, static_cast<std::int64_t>(got.size()));
                ASSERT_EQ(drawn.index, index);
                got.push_back(drawn.first_draw);
            });
        EXPECT_EQ(got, expected) << jobs << " threads";
    }
}

struct Failure {
    const char* where;
    std::int64_t at;
};

class RunInOrderFailure : public testing::TestWithParam<Failure> {};

// A write that fails must stop the run at once: nothing after it is handed
// on, and the error comes out of the call.
TEST_P(RunInOrderFailure, StopsTheRunAndIsThrownAgain) {
    const Failure& f = GetParam();
    const bool in_run = std::string(f.where) == "run";
    for (const int jobs : {1, 4}) {
        std::int64_t delivered = 0;
        const auto run = [&] {
            apps::run_in_order<Drawn>(
                jobs, 1000, sim::pop,
                [&](apps::Workspace& workspace, std::int64_t index, const apps::Turn&) {
                    if (in_run && index == f.at) {
                        throw std::runtime_error("run failed");
                    }
                    return draw_slowly(workspace, index);
                },
                [&](std::int64_t index, Drawn&&) {
                    if (!in_run && index == f.at) {
                        throw std::runtime_error("write failed");
                    }
                    ++delivered;
                });
        };
        EXPECT_THROW(run(), std::runtime_error) << jobs << " threads";
        EXPECT_LE(delivered, f.at) << jobs << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunInOrderFailure,
                         testing::Values(Failure{"deliver", 0}, Failure{"deliver", 5},
                                         Failure{"run", 0}, Failure{"run", 7}));

struct BatchCase {
    std::string fixture;
    std::int32_t replicates;
    std::int32_t generations;
    // 0: every replicate ahead of its turn waits for it as soon as it has a
    // piece of rows to write. A long run of a small steady population writes
    // many pieces.
    std::size_t most_held_ahead;
};

class BatchOnThreads : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchOnThreads, WritesTheSameBytesAsOneThread) {
    const BatchCase& c = GetParam();
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture(c.fixture), apps::popsim_edition()), 0);
    const auto batch = [&](int jobs) {
        apps::BatchPlan plan;
        plan.starting_population = parameters.starting_population();
        plan.seed = 11;
        plan.replicates = c.replicates;
        plan.generations = c.generations;
        plan.jobs = jobs;
        plan.most_held_ahead = c.most_held_ahead;
        std::string text;
        apps::run_replicates(plan, {[&](const std::string& csv) { text += csv; },
                                    [&](std::int32_t replicate, std::uint32_t seed,
                                        const apps::ReplicateOutcome& outcome) {
                                        text += "end " + std::to_string(replicate) + " " +
                                                std::to_string(seed) + " " +
                                                std::to_string(outcome.generation) + "\n";
                                    }});
        return text;
    };
    const std::string one = batch(1);
    for (const int jobs : {2, 6}) {
        EXPECT_EQ(batch(jobs), one) << jobs << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchOnThreads,
                         testing::Values(BatchCase{"steady40.txt", 6, 20000, 0},
                                         BatchCase{"steady40.txt", 6, 20000, 100000},
                                         BatchCase{"thinning.txt", 20, 400, 1 << 22},
                                         BatchCase{"extinction.txt", 50, 100, 1 << 22}));

}  // namespace
