/*
 * Runs a reader connection on the Qt event loop. Start builds the connection with callbacks that
 * forward to the caller's events, then Watch puts a read notifier on each descriptor the
 * connection polls and arms a single-shot timer for its timeout. Either one wakes Dispatch, which
 * lets the connection do its work and then rebuilds the watch, since descriptors can open or close
 * in between. Notifiers are dropped before the connection can close the descriptors they watch.
 */
#include "app/EvdevReaderSource.h"

#include "desk/ReaderDeviceId.h"
#include "readerdevice/DeviceWatch.h"
#include "readerdevice/ReaderConnection.h"
#include "readerdevice/UsReaderKeyTable.h"

#include <QSocketNotifier>
#include <QString>
#include <QTimer>

namespace tolvik::app {

TEvdevReaderSource::TEvdevReaderSource(readerdevice::ReaderDeviceName device)
    : FDevice(std::move(device)), FRetry(new QTimer(this)) {
    FRetry->setSingleShot(true);
    connect(FRetry, &QTimer::timeout, this, &TEvdevReaderSource::Dispatch);
}

TEvdevReaderSource::~TEvdevReaderSource() {
    FNotifiers.clear(); // before the descriptors they watch are closed
}

bool TEvdevReaderSource::Start(TEvents events, std::string& problem) {
    FEvents = std::move(events);
    readerdevice::ReaderEvents connectionEvents;
    // Each forwarding lambda checks its handler, so any member of TEvents may be left empty; an
    // empty swipe is not passed on.
    connectionEvents.swipe = [this](std::u16string_view swipe) {
        if (FEvents.Swipe && !swipe.empty()) {
            FEvents.Swipe(swipe);
        }
    };
    connectionEvents.connection = [this](bool connected) {
        if (FEvents.Connection) {
            FEvents.Connection(connected);
        }
    };
    connectionEvents.message = [this](const std::string& message) {
        if (FEvents.Message) {
            FEvents.Message(message);
        }
    };
    connectionEvents.lost = [this] {
        if (FEvents.SwipeLost) {
            FEvents.SwipeLost();
        }
    };
    connectionEvents.heldElsewhere = [this](bool held) {
        if (FEvents.HeldElsewhere) {
            FEvents.HeldElsewhere(held);
        }
    };
    const readerdevice::InputPaths paths;
    FConnection = std::make_unique<readerdevice::ReaderConnection>(
        FDevice, paths, readerdevice::MakeDeviceWatch(paths), readerdevice::UsReaderKeyTable(),
        connectionEvents);
    using Status = readerdevice::ReaderConnection::StartStatus;
    const Status status = FConnection->Start(problem);
    // Busy counts as started: the reason goes to the message handler, problem is cleared so the
    // caller sees success, and the watch below waits as for a reader not yet plugged in.
    if (status == Status::Busy) {
        // The window waits for the other program to let go, as for a reader plugged in later.
        if (FEvents.Message) {
            FEvents.Message(problem + "; trying again every second");
        }
        problem.clear();
    } else if (status != Status::Connected && status != Status::Waiting) {
        // Any other status fails. Dropping the connection makes Connected and HeldElsewhere report
        // false, and no notifier or timer is armed.
        FConnection.reset();
        return false;
    }
    Watch();
    return true;
}

bool TEvdevReaderSource::Connected() const {
    return FConnection && FConnection->Connected();
}

bool TEvdevReaderSource::HeldElsewhere() const {
    return FConnection && FConnection->HeldElsewhere();
}

std::u16string TEvdevReaderSource::Device() const {
    // A USB id is shown formatted by the desk layer; any other kind of name as the text it was
    // given.
    if (FDevice.kind == readerdevice::ReaderDeviceName::Kind::Usb) {
        return desk::FormatReaderDeviceId({FDevice.id.vendor, FDevice.id.product});
    }
    return QString::fromStdString(FDevice.text).toStdU16String();
}

void TEvdevReaderSource::Dispatch() {
    // The descriptors may be closed by what follows (an unplug): nothing may watch them then.
    FNotifiers.clear();
    FConnection->Dispatch();
    Watch();
}

void TEvdevReaderSource::Watch() {
    FNotifiers.clear();
    // Rebuilt on each call because the set of open descriptors changes with plugging and
    // unplugging.
    for (const pollfd& descriptor : FConnection->PollDescriptors()) {
        auto notifier = std::make_unique<QSocketNotifier>(descriptor.fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, &TEvdevReaderSource::Dispatch);
        FNotifiers.push_back(std::move(notifier));
    }
    const int timeout = FConnection->TimeoutMs();
    // A negative timeout means only the descriptors are waited on, so the retry timer is stopped.
    if (timeout >= 0) {
        FRetry->start(timeout);
    } else {
        FRetry->stop();
    }
}

} // namespace tolvik::app
