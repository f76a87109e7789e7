// SPDX-License-Identifier: MIT
// Replicates on several threads. Each thread owns a table and a random stream
// of its own, copied from the parameters once; the replicates' results are
// handed on one at a time and in replicate order, so that what is written
// does not depend on how many threads ran them. Only a window of replicates
// ahead of the next one to be handed on is run or held at any time.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "apps/headless/scenario_forces.h"
#include "sim/population.h"
#include "sim/random.h"

namespace apps {

// As many threads as the cores available, at least one.
int available_cores();

// A thread's own table and stream, and the forces of a scenario with its
// own stream of theirs.
struct Workspace {
    explicit Workspace(const sim::Population& parameters)
        : pop(std::make_unique<sim::Population>(parameters)),
          generator(std::make_unique<sim::Generator>()) {}

    // The thread's forces of `scenario`, made at the first call; null for
    // a null scenario (no forces).
    ScenarioForces* forces_of(const Scenario* scenario) {
        if (scenario == nullptr) {
            return nullptr;
        }
        if (!forces) {
            forces = std::make_unique<ScenarioForces>(*scenario);
        }
        return forces.get();
    }

    std::unique_ptr<sim::Population> pop;
    std::unique_ptr<sim::Generator> generator;
    std::unique_ptr<ScenarioForces> forces;
};

// Lets a replicate that is still running hand on output of its own as soon
// as every earlier replicate has been handed on: a long replicate then need
// not hold all of its output.
class Turn {
  public:
    // true once every earlier replicate has been handed on; it then stays
    // true until this replicate's result is.
    bool is_mine() const { return next_->load(std::memory_order_acquire) == index_; }
    // Waits until it is.
    void wait() const {
        std::unique_lock<std::mutex> lock(*mutex_);
        changed_->wait(lock, [&] { return is_mine() || stopped_->load(); });
        if (!is_mine()) {
            throw Stopped{};
        }
    }

    // Thrown out of wait() when another thread has failed and the run stops.
    struct Stopped {};

  private:
    template <typename Result, typename Run, typename Deliver>
    friend void run_in_order(int, std::int64_t, const sim::Population&, Run&&, Deliver&&);

    Turn(std::int64_t index, const std::atomic<std::int64_t>* next, std::mutex* mutex,
         std::condition_variable* changed, const std::atomic<bool>* stopped)
        : index_(index), next_(next), mutex_(mutex), changed_(changed), stopped_(stopped) {}

    std::int64_t index_;
    const std::atomic<std::int64_t>* next_;
    std::mutex* mutex_;
    std::condition_variable* changed_;
    const std::atomic<bool>* stopped_;
};

// Runs replicates 0..count-1 on up to `jobs` threads (the calling thread is
// one of them): `run(workspace, index, turn)` computes one and returns its
// Result, and `deliver(index, result)` is called for every one in index
// order, never two at a time. The first exception from either stops the run
// and is thrown again here once every thread has ended.
template <typename Result, typename Run, typename Deliver>
void run_in_order(int jobs, std::int64_t count, const sim::Population& parameters, Run&& run,
                  Deliver&& deliver) {
    if (count <= 0) {
        return;
    }
    const int threads = static_cast<int>(std::clamp<std::int64_t>(jobs, 1, count));
    // A few replicates per thread: enough that a thread rarely waits for a
    // slow neighbour, few enough to keep what is held small.
    const std::int64_t window = 8 * std::int64_t{threads};

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<std::int64_t> next_to_deliver{0};
    std::atomic<bool> stopped{false};
    std::int64_t next_to_start = 0;
    bool delivering = false;
    std::exception_ptr failure;
    std::vector<std::optional<Result>> ready(static_cast<std::size_t>(window));

    const auto fail = [&](std::exception_ptr error) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) {
            failure = error;
        }
        stopped = true;
        changed.notify_all();
    };

    const auto work = [&] {
        try {
            Workspace workspace(parameters);
            for (;;) {
                std::int64_t index;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] {
                        return stopped || next_to_start >= count ||
                               next_to_start < next_to_deliver.load() + window;
                    });
                    if (stopped || next_to_start >= count) {
                        return;
                    }
                    index = next_to_start++;
                }
                Result result = run(workspace, index,
                                    Turn(index, &next_to_deliver, &mutex, &changed, &stopped));

                std::unique_lock<std::mutex> lock(mutex);
                ready[static_cast<std::size_t>(index % window)].emplace(std::move(result));
                if (delivering) {
                    continue;  // the thread handing results on will take it
                }
                delivering = true;
                for (;;) {
                    const std::int64_t head = next_to_deliver.load();
                    std::optional<Result>& slot = ready[static_cast<std::size_t>(head % window)];
                    if (stopped || head >= count || !slot) {
                        break;
                    }
                    Result next = std::move(*slot);
                    slot.reset();
                    lock.unlock();
                    deliver(head, std::move(next));
                    lock.lock();
                    next_to_deliver.store(head + 1, std::memory_order_release);
                    changed.notify_all();
                }
                delivering = false;
            }
        } catch (const Turn::Stopped&) {
        } catch (...) {
            fail(std::current_exception());
        }
    };

    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads then: the run is the same
        }
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace apps
