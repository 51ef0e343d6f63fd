#pragma once

// The tax service's stand-in as the soak run needs it: always on one loopback port, and
// switched between answering, answering too late, answering with errors, closing every
// connection it accepts and not listening at all. What it registered is kept across every
// switch, so the audit can tell how often each invoice was registered.

#include "fiscal/fakes/TFakeFurs.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::soak {

enum class TSoakFursState { Answering, Slow, Erroring, Closing, Down };

class TSoakFurs {
public:
    /// `slowMs`: how late a slow answer comes (longer than the tills' time-out).
    TSoakFurs(const test::TFursTestPki& pki, int slowMs);
    ~TSoakFurs();
    TSoakFurs(const TSoakFurs&) = delete;
    TSoakFurs& operator=(const TSoakFurs&) = delete;

    /// False when the port could not be had again.
    [[nodiscard]] bool Set(TSoakFursState state);
    [[nodiscard]] std::string Url() const;
    /// Every request any stand-in of this run answered.
    [[nodiscard]] std::vector<test::TFakeFursRequest> Requests();

    [[nodiscard]] static const char* Name(TSoakFursState state);

private:
    void StopAll();
    [[nodiscard]] bool StartCloser();

    const test::TFursTestPki& pki_;
    const int slowMs_;
    int port_ = 0;
    std::mutex mutex_;
    std::unique_ptr<test::TFakeFurs> fake_;
    std::vector<test::TFakeFursRequest> earlier_;
    std::thread closer_;
    std::atomic<bool> closing_{false};
    int closerSocket_ = -1;
};

} // namespace vesk::soak
