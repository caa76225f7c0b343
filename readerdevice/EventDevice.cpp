#include "readerdevice/EventDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

namespace tolvik::readerdevice {

std::unique_ptr<EventDevice> EventDevice::Open(const std::string& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    libevdev* device = nullptr;
    const int status = libevdev_new_from_fd(fd, &device);
    if (status < 0) {
        ::close(fd);
        errno = -status;
        return nullptr;
    }
    return std::unique_ptr<EventDevice>(new EventDevice(fd, device, node));
}

EventDevice::EventDevice(int fd, libevdev* device, std::string node)
    : FFd(fd), FDevice(device), FNode(std::move(node)) {}

EventDevice::~EventDevice() {
    libevdev_free(FDevice);
    ::close(FFd); // releases the grab
}

UsbId EventDevice::Id() const {
    return UsbId{uint16_t(libevdev_get_id_vendor(FDevice)),
                 uint16_t(libevdev_get_id_product(FDevice))};
}

bool EventDevice::AnyKeyDown() const {
    for (unsigned code = 0; code <= KEY_MAX; ++code) {
        if (libevdev_has_event_code(FDevice, EV_KEY, code) &&
            libevdev_get_event_value(FDevice, EV_KEY, code) != 0) {
            return true;
        }
    }
    return false;
}

EventDevice::GrabStatus EventDevice::TryGrab() {
    if (FGrabbed) {
        return GrabStatus::Held;
    }
    if (AnyKeyDown()) {
        return GrabStatus::KeyDown;
    }
    const int status = libevdev_grab(FDevice, LIBEVDEV_GRAB);
    if (status != 0) {
        errno = -status;
        return GrabStatus::Failed;
    }
    FGrabbed = true;
    return GrabStatus::Held;
}

EventDevice::ReadStatus EventDevice::Read(const KeyHandler& onKey) {
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event event{};
        const int status = libevdev_next_event(FDevice, flags, &event);
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
            // SYN_DROPPED: what follows brings the state back in step, up to the end of sync.
            flags = LIBEVDEV_READ_FLAG_SYNC;
            if (event.type == EV_KEY && FGrabbed) {
                onKey(event.code, event.value, true);
            }
            continue;
        }
        if (status == LIBEVDEV_READ_STATUS_SUCCESS) {
            if (event.type == EV_KEY) {
                // Keys before the grab reached the others as well: not the reader's to read.
                if (FGrabbed) {
                    onKey(event.code, event.value, false);
                }
            } else if (event.type == EV_SYN && event.code == SYN_REPORT) {
                TryGrab();
            }
            continue;
        }
        if (status == -EAGAIN) {
            if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                flags = LIBEVDEV_READ_FLAG_NORMAL;
                continue;
            }
            return ReadStatus::Drained;
        }
        if (status == -EINTR) {
            continue;
        }
        if (status == -ENODEV) {
            return ReadStatus::Gone;
        }
        errno = -status;
        return ReadStatus::Failed;
    }
}

} // namespace tolvik::readerdevice
