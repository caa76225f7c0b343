#pragma once

#include "readerdevice/DeviceWatch.h"

#include <string>

namespace tolvik::readerdevice {

// Watches /dev/input and /dev/input/by-id (once it is made) for nodes and links made, removed
// or given other permissions.
class InotifyDeviceWatch : public DeviceWatch {
public:
    // Throws std::system_error when inotify cannot be had.
    explicit InotifyDeviceWatch(const std::string& dev);
    ~InotifyDeviceWatch() override;
    InotifyDeviceWatch(const InotifyDeviceWatch&) = delete;
    InotifyDeviceWatch& operator=(const InotifyDeviceWatch&) = delete;

    int Descriptor() const override { return FFd; }
    bool TakeChanges() override;

private:
    void WatchById();

    int FFd;
    std::string FInput;
    int FById = -1;
};

} // namespace tolvik::readerdevice
