#pragma once

// A user-interface thread of its own for programs without an event loop.

#include "platform/IUiDispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vesk {

/// Posted jobs wait in a queue until the owning thread runs them: the command-line tool
/// while it waits for the broker, the tests and the benchmarks when they drain.
class TQueueDispatcher : public IUiDispatcher {
public:
    void Post(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    /// Runs posted jobs on this thread until `done` holds or the time is up; returns `done`.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::deque<std::function<void()>> batch;
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait_until(lock, deadline, [this] { return !jobs_.empty(); }))
                    return done();
                batch.swap(jobs_);
            }
            for (auto& job : batch)
                job();
        }
        return true;
    }

    /// Runs what is queued now without waiting.
    void RunPending() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(jobs_);
        }
        for (auto& job : batch)
            job();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
};

} // namespace vesk
