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

// Replicates a run on `threads` threads may run or hold ahead of the next
// one to be handed on. A replicate whose thread is held up (a long one, or
// one whose thread the system sets aside for a few milliseconds for other
// work) holds up the handing on, and the other threads go on only as far as
// the window reaches, then wait. Replicates of a fraction of a millisecond
// need hundreds in the window to bridge such a pause: with 8 per thread,
// threads stood idle half of the time on a busy machine. A result held is
// small beside a thread's table, and the rows a batch holds have a budget of
// their own.
std::int64_t replicate_window(int threads);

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

namespace pool_detail {

// The order of handing on, and the threads that wait on it. A thread waits
// for the count of replicates handed on to reach a mark: for its turn, or
// for its replicate to come into the window. Only the threads whose mark
// has been reached are woken, and the lock is taken only when some thread
// waits, so that a run in which nobody waits never contends for it.
class Order {
  public:
    explicit Order(int threads) : waiters_(static_cast<std::size_t>(threads)) {}

    std::int64_t handed_on() const { return handed_on_.load(std::memory_order_acquire); }
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }

    // Waits as thread `thread` until handed_on() >= mark; false when the
    // run stopped first.
    bool wait_for(int thread, std::int64_t mark) {
        if (handed_on() >= mark) {
            return !stopped();
        }
        Waiter& me = waiters_[static_cast<std::size_t>(thread)];
        std::unique_lock<std::mutex> lock(mutex_);
        me.mark = mark;
        // Counted before the condition is read again: a thread that hands on
        // after this reads the count and wakes this one.
        waiting_.fetch_add(1, std::memory_order_seq_cst);
        while (!stopped_.load(std::memory_order_seq_cst) &&
               handed_on_.load(std::memory_order_seq_cst) < mark) {
            me.woken.wait(lock);
        }
        waiting_.fetch_sub(1, std::memory_order_relaxed);
        me.mark = kNotWaiting;
        return !stopped_.load(std::memory_order_relaxed);
    }

    // One more replicate has been handed on.
    void advance(std::int64_t handed_on) {
        handed_on_.store(handed_on, std::memory_order_seq_cst);
        if (waiting_.load(std::memory_order_seq_cst) == 0) {
            return;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Waiter& waiter : waiters_) {
            if (waiter.mark != kNotWaiting && waiter.mark <= handed_on) {
                waiter.woken.notify_one();
            }
        }
    }

    void stop() {
        stopped_.store(true, std::memory_order_seq_cst);
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Waiter& waiter : waiters_) {
            waiter.woken.notify_one();
        }
    }

  private:
    static constexpr std::int64_t kNotWaiting = -1;
    struct Waiter {
        std::condition_variable woken;
        std::int64_t mark = kNotWaiting;  // under the lock
    };

    std::atomic<std::int64_t> handed_on_{0};
    std::atomic<bool> stopped_{false};
    std::atomic<int> waiting_{0};
    std::mutex mutex_;
    std::vector<Waiter> waiters_;
};

}  // namespace pool_detail

// Lets a replicate that is still running hand on output of its own as soon
// as every earlier replicate has been handed on: a long replicate then need
// not hold all of its output.
class Turn {
  public:
    // true once every earlier replicate has been handed on; it then stays
    // true until this replicate's result is.
    bool is_mine() const { return order_->handed_on() == index_; }
    // Waits until it is.
    void wait() const {
        if (!order_->wait_for(thread_, index_)) {
            throw Stopped{};
        }
    }

    // Thrown out of wait() when another thread has failed and the run stops.
    struct Stopped {};

  private:
    template <typename Result, typename Run, typename Deliver>
    friend void run_in_order(int, std::int64_t, const sim::Population&, Run&&, Deliver&&);

    Turn(std::int64_t index, int thread, pool_detail::Order* order)
        : index_(index), thread_(thread), order_(order) {}

    std::int64_t index_;
    int thread_;
    pool_detail::Order* order_;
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
    const std::int64_t window = std::min(count, replicate_window(threads));

    // A finished result waits in the slot of its index modulo the window, on
    // a line of its own: neighbouring slots are filled by different threads.
    struct alignas(64) Slot {
        std::optional<Result> result;
        std::atomic<bool> full{false};
    };
    std::vector<Slot> ready(static_cast<std::size_t>(window));
    pool_detail::Order order(threads);
    std::atomic<std::int64_t> next_to_start{0};
    // Whichever thread holds this hands results on; the others leave theirs
    // in the slots.
    std::atomic<bool> delivering{false};
    std::mutex failure_mutex;
    std::exception_ptr failure;

    const auto fail = [&](std::exception_ptr error) {
        {
            const std::lock_guard<std::mutex> lock(failure_mutex);
            if (!failure) {
                failure = error;
            }
        }
        order.stop();
    };

    // Hands on every result that is ready in order, for as long as this
    // thread finds the next one ready.
    const auto hand_on = [&] {
        for (;;) {
            if (delivering.exchange(true, std::memory_order_seq_cst)) {
                return;  // the thread handing results on will find them
            }
            std::int64_t head = order.handed_on();
            for (;;) {
                Slot& slot = ready[static_cast<std::size_t>(head % window)];
                if (order.stopped() || head >= count ||
                    !slot.full.load(std::memory_order_seq_cst)) {
                    break;
                }
                Result next = std::move(*slot.result);
                slot.result.reset();
                slot.full.store(false, std::memory_order_relaxed);
                deliver(head, std::move(next));
                ++head;
                // The slot is free for the replicate a window ahead once this
                // is seen.
                order.advance(head);
            }
            delivering.store(false, std::memory_order_seq_cst);
            // A result left in the head's slot after the last look, by a
            // thread that still saw this one handing on, is this one's to
            // hand on.
            if (order.stopped() || head >= count ||
                !ready[static_cast<std::size_t>(head % window)].full.load(
                    std::memory_order_seq_cst)) {
                return;
            }
        }
    };

    const auto work = [&](int thread) {
        try {
            Workspace workspace(parameters);
            for (;;) {
                const std::int64_t index = next_to_start.fetch_add(1, std::memory_order_relaxed);
                if (index >= count || order.stopped()) {
                    return;
                }
                // Its slot is free once the replicate a window before it has
                // been handed on.
                if (!order.wait_for(thread, index - window + 1)) {
                    return;
                }
                Result result = run(workspace, index, Turn(index, thread, &order));
                Slot& slot = ready[static_cast<std::size_t>(index % window)];
                slot.result.emplace(std::move(result));
                slot.full.store(true, std::memory_order_seq_cst);
                hand_on();
            }
        } catch (const Turn::Stopped&) {
        } catch (...) {
            fail(std::current_exception());
        }
    };

    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;  // fewer threads then: the run is the same
        }
    }
    work(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace apps
