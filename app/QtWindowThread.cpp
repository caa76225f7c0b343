/*
 * Runs each posted call on this object's thread through Qt's queued invocation.
 */
#include "app/QtWindowThread.h"

#include <utility>

namespace tolvik::app {

void TQtWindowThread::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

} // namespace tolvik::app
