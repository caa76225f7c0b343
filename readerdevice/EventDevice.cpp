#include "readerdevice/EventDevice.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tolvik::readerdevice {

namespace {

// Whether the event came at or after the time.
bool AtOrAfter(const input_event& event, const timespec& time) {
    const long long seconds = event.input_event_sec;
    const long long nanoseconds = static_cast<long long>(event.input_event_usec) * 1000;
    return seconds > time.tv_sec || (seconds == time.tv_sec && nanoseconds >= time.tv_nsec);
}

} // namespace

std::unique_ptr<EventDevice> EventDevice::Open(const std::string& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    input_id id{};
    if (::ioctl(fd, EVIOCGID, &id) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    // Event times on the monotonic clock, compared with the grab's: the wall clock may be set
    // meanwhile. (Where events were waiting already, the kernel drops them with a SYN_DROPPED:
    // the line they belong to is lost, as it should be.)
    int monotonic = CLOCK_MONOTONIC;
    const clockid_t clock =
        ::ioctl(fd, EVIOCSCLOCKID, &monotonic) == 0 ? CLOCK_MONOTONIC : CLOCK_REALTIME;
    return std::unique_ptr<EventDevice>(
        new EventDevice(fd, node, UsbId{id.vendor, id.product}, clock));
}

EventDevice::EventDevice(int fd, std::string node, UsbId id, clockid_t clock)
    : FFd(fd), FNode(std::move(node)), FId(id), FClock(clock) {}

EventDevice::~EventDevice() {
    ::close(FFd); // releases the grab
}

bool EventDevice::KeysDown(std::bitset<KEY_CNT>& down) const {
    unsigned char bits[KEY_CNT / 8] = {};
    if (::ioctl(FFd, EVIOCGKEY(sizeof bits), bits) < 0) {
        return false;
    }
    down.reset();
    for (std::size_t code = 0; code < KEY_CNT; ++code) {
        if ((bits[code / 8] >> (code % 8)) & 1) {
            down.set(code);
        }
    }
    return true;
}

EventDevice::GrabStatus EventDevice::TryGrab() {
    if (FGrabbed) {
        return GrabStatus::Held;
    }
    // The state now, not as far as the events were read: it is the release to come that must
    // not go to nobody.
    std::bitset<KEY_CNT> down;
    if (!KeysDown(down)) {
        return GrabStatus::Failed;
    }
    if (down.any()) {
        return GrabStatus::KeyDown;
    }
    if (::ioctl(FFd, EVIOCGRAB, 1) != 0) {
        return GrabStatus::Failed;
    }
    // Taken once the call returned: events stamped before may have reached the others.
    ::clock_gettime(FClock, &FGrabbedAt);
    FGrabbed = true;
    return GrabStatus::Held;
}

EventDevice::ReadStatus EventDevice::Read(const KeyEvents& events) {
    input_event buffer[64];
    for (;;) {
        const ssize_t size = ::read(FFd, buffer, sizeof buffer);
        if (size < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                if (FResyncDue) {
                    Resync(events);
                }
                return ReadStatus::Drained;
            }
            return errno == ENODEV ? ReadStatus::Gone : ReadStatus::Failed;
        }
        // The kernel hands over whole events only.
        const std::size_t count = static_cast<std::size_t>(size) / sizeof(input_event);
        if (count == 0) {
            return ReadStatus::Drained;
        }
        for (std::size_t index = 0; index < count; ++index) {
            Pass(buffer[index], events);
        }
    }
}

void EventDevice::Pass(const input_event& event, const KeyEvents& events) {
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
        FResyncDue = true;
        if (events.lost) {
            events.lost();
        }
        return;
    }
    if (event.type == EV_KEY) {
        // Kept even in the frame that the drop cut (the kernel's advice is to skip to its
        // SYN_REPORT): a key event is whole on its own, and an Enter there ends the lost line.
        if (event.code < KEY_CNT) {
            FDown.set(event.code, event.value != 0);
        }
        if (events.key) {
            events.key(event.code, event.value, FGrabbed && AtOrAfter(event, FGrabbedAt));
        }
        return;
    }
    if (event.type == EV_SYN && event.code == SYN_REPORT && !FGrabbed) {
        TryGrab();
    }
}

void EventDevice::Resync(const KeyEvents& events) {
    FResyncDue = false;
    // Everything there was has been read: the state now is what the events would have said.
    // (A key pressed since is read next; its press then only says again what is known.)
    std::bitset<KEY_CNT> now;
    if (!KeysDown(now)) {
        return; // the device is going: the next read says so
    }
    const std::bitset<KEY_CNT> changed = now ^ FDown;
    FDown = now;
    if (!events.resync) {
        return;
    }
    for (std::size_t code = 0; code < KEY_CNT; ++code) {
        if (changed.test(code)) {
            events.resync(static_cast<unsigned>(code), now.test(code));
        }
    }
}

} // namespace tolvik::readerdevice
