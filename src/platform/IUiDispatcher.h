#pragma once

// Hands work from a background thread to the user-interface thread.

#include <functional>

namespace vesk {

/// The one way events of other threads (the MQTT client's network thread) reach the
/// user-interface thread, where the screens, the managers and the database connection live.
/// The main form implements it with its event loop; tests use a queue they drain themselves.
class IUiDispatcher {
public:
    virtual ~IUiDispatcher() = default;

    /// Queues `job` to run later on the user-interface thread, in the order posted. Safe to
    /// call from any thread; never runs `job` before returning.
    virtual void Post(std::function<void()> job) = 0;
};

} // namespace vesk
