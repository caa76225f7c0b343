/*
 * Watches /dev/input, and /dev/input/by-id while it exists, through one non-blocking inotify
 * descriptor. TakeChanges drains every queued event, reports whether any came, and adds the by-id
 * watch again whenever it is missing.
 */
#include "readerdevice/InotifyDeviceWatch.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace tolvik::readerdevice {

namespace {

constexpr uint32_t NodeEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;

} // namespace

InotifyDeviceWatch::InotifyDeviceWatch(const std::string& dev)
    : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), FInput(dev + "/input") {
    if (FFd < 0) {
        throw std::system_error(errno, std::generic_category(), "inotify");
    }
    // Without the input folder there is nothing to watch, so the descriptor is closed before
    // throwing; by-id may be absent and is only tried.
    if (::inotify_add_watch(FFd, FInput.c_str(), NodeEvents) < 0) {
        const int error = errno;
        ::close(FFd);
        throw std::system_error(error, std::generic_category(), FInput);
    }
    WatchById();
}

InotifyDeviceWatch::~InotifyDeviceWatch() {
    ::close(FFd);
}

void InotifyDeviceWatch::WatchById() {
    // FById of -1 means unwatched; a failed add leaves it -1, and the next TakeChanges tries
    // again.
    if (FById < 0) {
        FById = ::inotify_add_watch(FFd, (FInput + "/by-id").c_str(), NodeEvents | IN_DELETE_SELF);
    }
}

bool InotifyDeviceWatch::TakeChanges() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(FFd, buffer, sizeof buffer);
        if (size <= 0) {
            break;
        }
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Once by-id is removed (IN_DELETE_SELF, then IN_IGNORED), its watch is forgotten so
            // that WatchById adds it anew when the folder returns.
            if (event->wd == FById && (event->mask & (IN_DELETE_SELF | IN_IGNORED)) != 0) {
                FById = -1;
            }
            changed = true;
            // Each record is the fixed header plus len bytes of name padding.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    // by-id is made with the first link.
    WatchById();
    return changed;
}

} // namespace tolvik::readerdevice
