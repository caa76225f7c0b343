/*
 * Watches the input subsystem for event nodes added or changed, through udev's netlink monitor
 * when udev runs on the real /dev and otherwise through inotify on the given folder. TakeChanges
 * drains every pending uevent and reports whether any could concern a reader; Descriptor is the
 * monitor's socket to wait on.
 */
#include "readerdevice/UdevDeviceWatch.h"

#include "readerdevice/InotifyDeviceWatch.h"

#include <libudev.h>
#include <stdexcept>
#include <unistd.h>

namespace tolvik::readerdevice {

bool IsReaderNodeUevent(std::string_view action, std::string_view devnode) {
    return (action == "add" || action == "change") && devnode.starts_with("/dev/input/event");
}

UdevDeviceWatch::UdevDeviceWatch() : FUdev(udev_new()) {
    if (FUdev != nullptr) {
        FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
    }
    // Whatever was got so far is released before throwing, since no destructor runs for a
    // constructor that throws.
    if (FMonitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(FMonitor, "input", nullptr) < 0 ||
        udev_monitor_enable_receiving(FMonitor) < 0) {
        if (FMonitor != nullptr) {
            udev_monitor_unref(FMonitor);
        }
        udev_unref(FUdev);
        throw std::runtime_error("udev's monitor cannot be had");
    }
}

UdevDeviceWatch::~UdevDeviceWatch() {
    udev_monitor_unref(FMonitor);
    udev_unref(FUdev);
}

int UdevDeviceWatch::Descriptor() const {
    return udev_monitor_get_fd(FMonitor);
}

bool UdevDeviceWatch::TakeChanges() {
    bool changed = false;
    // The monitor's socket does not block: null once it is drained.
    while (udev_device* device = udev_monitor_receive_device(FMonitor)) {
        const char* action = udev_device_get_action(device);
        const char* devnode = udev_device_get_devnode(device);
        if (action != nullptr && devnode != nullptr && IsReaderNodeUevent(action, devnode)) {
            changed = true;
        }
        // Every received device is unreferenced, whether or not it matched.
        udev_device_unref(device);
    }
    return changed;
}

bool UdevIsRunning() {
    return ::access("/run/udev/control", F_OK) == 0;
}

std::unique_ptr<DeviceWatch> MakeDeviceWatch(const InputPaths& paths) {
    // udev's monitor is used only for the real /dev; failing to get it falls through to inotify,
    // and nullptr is returned when neither can be had.
    if (paths.dev == "/dev" && UdevIsRunning()) {
        try {
            return std::make_unique<UdevDeviceWatch>();
        } catch (const std::runtime_error&) {
        }
    }
    try {
        return std::make_unique<InotifyDeviceWatch>(paths.dev);
    } catch (const std::system_error&) {
        return nullptr;
    }
}

} // namespace tolvik::readerdevice
