#pragma once

#include "app/ReaderDeviceSource.h"
#include "readerdevice/ReaderDeviceName.h"

#include <QObject>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace tolvik::readerdevice {
class ReaderConnection;
}

namespace tolvik::app {

// The card reader's own device, held so that its keys reach no other program, on the event
// loop: Qt Core's socket notifiers wait on its descriptors (the device's and the watch's).
class TEvdevReaderSource : public QObject, public TReaderDeviceSource {
    Q_OBJECT

public:
    explicit TEvdevReaderSource(readerdevice::ReaderDeviceName device);
    ~TEvdevReaderSource() override;

    bool Start(TEvents events, std::string& problem) override;
    bool Connected() const override;
    bool HeldElsewhere() const override;
    std::u16string Device() const override;

private:
    void Dispatch();
    // Notifiers for the descriptors open now, and the retry timer.
    void Watch();

    readerdevice::ReaderDeviceName FDevice;
    TEvents FEvents;
    std::unique_ptr<readerdevice::ReaderConnection> FConnection;
    std::vector<std::unique_ptr<QSocketNotifier>> FNotifiers;
    QTimer* FRetry = nullptr;
};

} // namespace tolvik::app
