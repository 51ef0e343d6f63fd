#pragma once

#include "data/TConnectionParams.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vesk {

class TDbConnection;
class TProductIndex;

/// Keeps the in-memory product index current beside the till: it is built at start-up on a
/// thread and a database connection of its own, checked for changes at an interval, and
/// rebuilt on a change or when another workstation asks (FLUSH_CACHE). Readers take the
/// current index and keep it as long as they use it; a rebuilt one replaces it whole.
class TProductSearch {
public:
    explicit TProductSearch(TConnectionParams params,
                            std::chrono::milliseconds checkInterval = std::chrono::minutes(1));
    ~TProductSearch();
    TProductSearch(const TProductSearch&) = delete;
    TProductSearch& operator=(const TProductSearch&) = delete;

    /// Starts the background thread (once).
    void Start();
    /// Stops it; the last index stays readable.
    void Stop();
    /// Asks for a rebuild at once.
    void Refresh();

    /// The current index; null until the first build finished.
    [[nodiscard]] std::shared_ptr<const TProductIndex> Index() const;
    /// How many indexes were built so far (for tests waiting for one).
    [[nodiscard]] std::size_t Builds() const;

    /// Builds the index now on the caller's connection and thread (tools, tests, and a till
    /// that wants its index before the first search); false when the read failed.
    bool BuildNow(TDbConnection* connection);

    /// Reads every product on `connection` and builds an index; null when the read failed.
    [[nodiscard]] static std::shared_ptr<const TProductIndex> Build(TDbConnection* connection);

private:
    void Run();

    TConnectionParams params_;
    std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<const TProductIndex> index_;
    std::size_t builds_ = 0;
    bool stop_ = false;
    bool refresh_ = false;
    std::thread thread_;
};

} // namespace vesk
