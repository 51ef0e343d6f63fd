#pragma once

#include "platform/IUiDispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vesk::admin {

/// The command's own thread stands in for the till's user-interface thread: it runs what
/// the broker client posts while it waits.
class TWaitingDispatcher final : public IUiDispatcher {
public:
    void Post(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }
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

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
};

} // namespace vesk::admin
