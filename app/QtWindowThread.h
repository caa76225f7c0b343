#pragma once

#include "desk/WindowThread.h"

#include <QObject>

namespace tolvik::app {

// The way back to the window's thread on Qt: each call is queued to this object, which lives
// on the thread that made it (the window's), and runs there in turn with the window's other
// events. A call still queued when the object goes is dropped with it.
class TQtWindowThread final : public QObject, public desk::TWindowThread {
    Q_OBJECT

public:
    using QObject::QObject;
    void Post(std::function<void()> call) override;
};

} // namespace tolvik::app
