#pragma once

#include "readerdevice/DeviceWatch.h"

#include <string_view>

struct udev;
struct udev_monitor;

namespace tolvik::readerdevice {

// Whether a uevent of the input subsystem can concern a reader: an event node added or
// changed (a change: its access given, --allow-reader's trigger).
bool IsReaderNodeUevent(std::string_view action, std::string_view devnode);

// udev's monitor of the input subsystem: its events come after udev's rules have run.
class UdevDeviceWatch : public DeviceWatch {
public:
    // Throws std::runtime_error when the monitor cannot be had.
    UdevDeviceWatch();
    ~UdevDeviceWatch() override;
    UdevDeviceWatch(const UdevDeviceWatch&) = delete;
    UdevDeviceWatch& operator=(const UdevDeviceWatch&) = delete;

    int Descriptor() const override;
    bool TakeChanges() override;

private:
    udev* FUdev;
    udev_monitor* FMonitor = nullptr;
};

} // namespace tolvik::readerdevice
