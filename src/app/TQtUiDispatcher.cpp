/*
 * Posts each job as a queued invokeMethod on this object, so the job runs from the event loop of
 * the thread that owns the object.
 */
#include "app/TQtUiDispatcher.h"

#include <QMetaObject>

namespace vesk {

TQtUiDispatcher::TQtUiDispatcher(QObject* parent)
    : QObject(parent) {}

void TQtUiDispatcher::Post(std::function<void()> job) {
    QMetaObject::invokeMethod(
        this, [job = std::move(job)]() { job(); }, Qt::QueuedConnection);
}

} // namespace vesk
