#pragma once

// The guest's reader, waiting, and telling from outside whether a device is held, in the
// guest's tests.

#include "readerdevice/UsbId.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/input.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace tolvik::readerdevice::guest {

// The ids of the reader the tests plug into the guest.
inline constexpr UsbId ReaderId{0x0c2e, 0x0b61};

// Whether done() became true within the time, tried every 10 ms.
template <typename Predicate> bool WaitUntil(Predicate done, int timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether another descriptor holds the node's grab: ours then fails with EBUSY.
inline bool HeldByAnother(const std::string& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool busy = ::ioctl(fd, EVIOCGRAB, 1) != 0 && errno == EBUSY;
    ::close(fd); // releases ours, if it was taken
    return busy;
}

} // namespace tolvik::readerdevice::guest
