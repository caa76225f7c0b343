#pragma once

#include "readerdevice/InputDevices.h"

#include <memory>

namespace tolvik::readerdevice {

// Tells when input devices may have come or gone, so that the reader is looked for again.
class DeviceWatch {
public:
    virtual ~DeviceWatch() = default;

    // To poll for reading; -1 for none.
    virtual int Descriptor() const = 0;

    // Takes what is there to read, without waiting; true when an event node may have been
    // added or changed.
    virtual bool TakeChanges() = 0;
};

// udev runs here: its control socket is there. Then its monitor reports a node after its
// rules (and the seat's access) have been applied.
bool UdevIsRunning();

// udev's monitor where udev runs, otherwise /dev/input itself (a kiosk without udev, the
// tests' guest). Null when neither can be watched (the reader is then only read while there).
std::unique_ptr<DeviceWatch> MakeDeviceWatch(const InputPaths& paths);

} // namespace tolvik::readerdevice
