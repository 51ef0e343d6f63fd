/*
 * Keeps a current product index. A background thread with its own database connection builds one
 * at once, then wakes each interval or on Refresh or Stop, and rebuilds when a refresh was asked,
 * when the change stamp is empty or when it moved. The mutex guards index_, builds_, stop_ and
 * refresh_. Builds run outside it and the finished index is swapped in under it, so readers who
 * hold the old shared pointer keep using it.
 */
#include "stock/TProductSearch.h"

#include "data/TDbConnection.h"
#include "log/Log.h"
#include "stock/TProductIndex.h"
#include "stock/TProductIndexRow.h"
#include "stock/TStockDAL.h"

#include <vector>

namespace vesk {

TProductSearch::TProductSearch(TConnectionParams params, std::chrono::milliseconds checkInterval)
    : params_(std::move(params))
    , interval_(checkInterval) {}

TProductSearch::~TProductSearch() {
    Stop();
}

void TProductSearch::Start() {
    // Returns at once while a thread runs; after Stop has joined the thread, a new call starts
    // another.
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) {
        return;
    }
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void TProductSearch::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The join happens outside the lock because Run takes mutex_ on every pass.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TProductSearch::Refresh() {
    {
        std::lock_guard lock(mutex_);
        refresh_ = true;
    }
    wake_.notify_all();
}

std::shared_ptr<const TProductIndex> TProductSearch::Index() const {
    std::lock_guard lock(mutex_);
    // Copying the pointer under the lock keeps that index alive for the caller across later swaps.
    return index_;
}

std::size_t TProductSearch::Builds() const {
    std::lock_guard lock(mutex_);
    return builds_;
}

bool TProductSearch::BuildNow(TDbConnection* connection) {
    // Builds without the lock so readers are not blocked, then publishes under it.
    auto index = Build(connection);
    if (!index) {
        return false;
    }
    std::lock_guard lock(mutex_);
    index_ = std::move(index);
    ++builds_;
    return true;
}

std::shared_ptr<const TProductIndex> TProductSearch::Build(TDbConnection* connection) {
    std::vector<TProductIndexRow> rows;
    if (!TStockDAL::ReadProductIndexRows(connection, rows)) {
        return nullptr;
    }
    auto index = std::make_shared<const TProductIndex>(std::move(rows));
    LogMessage(2, "(ProductIndex) " + std::to_string(index->Size()) + " products in "
                      + std::to_string(index->MemoryBytes() / 1024) + " KB");
    return index;
}

void TProductSearch::Run() {
    TDbConnection connection(params_);
    std::string stamp;
    bool built = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The first pass skips the wait so the first build starts at once; wait_for returns
            // early on Stop or Refresh.
            if (built) {
                wake_.wait_for(lock, interval_, [this] { return stop_ || refresh_; });
            }
            if (stop_) {
                return;
            }
        }
        if (!connection.Connected() && !connection.Connect()) {
            LogMessage(3, "(ProductIndex) No connection for the product index");
            built = true; // wait an interval before trying again
            continue;
        }
        bool refresh = false;
        {
            std::lock_guard lock(mutex_);
            refresh = refresh_;
            refresh_ = false;
        }
        const std::string current = TStockDAL::ProductChangeStamp(&connection);
        // A rebuild is skipped only after an earlier build, with no refresh asked, and with a
        // stamp that is not empty and unchanged.
        if (built && !refresh && !current.empty() && current == stamp) {
            continue;
        }
        auto index = Build(&connection);
        built = true;
        // A failed build keeps the last index and the old stamp; the refresh request it consumed
        // is not restored.
        if (!index) {
            continue;
        }
        stamp = current;
        std::lock_guard lock(mutex_);
        index_ = std::move(index);
        ++builds_;
    }
}

} // namespace vesk
