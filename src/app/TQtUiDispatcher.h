#pragma once
// Hands jobs of other threads to the Qt event loop of the user-interface thread.

#include "platform/IUiDispatcher.h"

#include <QObject>

namespace vesk {

class TQtUiDispatcher final : public QObject, public IUiDispatcher {
    Q_OBJECT
public:
    /// Lives on the thread that creates it (the user-interface thread).
    explicit TQtUiDispatcher(QObject* parent = nullptr);
    /// Queued to this object's thread; runs in posting order, never before returning.
    void Post(std::function<void()> job) override;
};

} // namespace vesk
