/*
 * Creates a uinput keyboard with the given USB vendor, product and name, then finds its /dev/input
 * event node. It types text by mapping each character back to a key code through the US reader key
 * table, holding left Shift for shifted characters. Every key event is followed by a sync report,
 * and an optional pause slows the events. Unplug destroys the device once, and the destructor
 * calls it.
 */
#include "tests/readerdevice/guest/VirtualKeyboard.h"

#include "readerdevice/UsReaderKeyTable.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/uinput.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace tolvik::readerdevice::guest {

namespace {

// The message takes errno's text, so this must be called right after the call that failed, before
// errno changes.
void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

void Write(int fd, unsigned type, unsigned code, int value) {
    input_event event{};
    event.type = static_cast<uint16_t>(type);
    event.code = static_cast<uint16_t>(code);
    event.value = value;
    Check(::write(fd, &event, sizeof event) == sizeof event, "write to uinput");
}

} // namespace

VirtualKeyboard::VirtualKeyboard(UsbId id, const std::string& name)
    : FFd(::open("/dev/uinput", O_WRONLY | O_CLOEXEC)) {
    Check(FFd >= 0, "/dev/uinput");
    // The key and repeat bits are set before UI_DEV_SETUP and UI_DEV_CREATE, because the device
    // gets its capabilities when it is created.
    Check(::ioctl(FFd, UI_SET_EVBIT, EV_KEY) == 0, "UI_SET_EVBIT");
    Check(::ioctl(FFd, UI_SET_EVBIT, EV_REP) == 0, "UI_SET_EVBIT");
    // A whole keyboard's keys, so that it is a keyboard to udev's rule and to ours.
    for (unsigned code = 1; code < 128; ++code) {
        Check(::ioctl(FFd, UI_SET_KEYBIT, code) == 0, "UI_SET_KEYBIT");
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_USB;
    setup.id.vendor = id.vendor;
    setup.id.product = id.product;
    std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    Check(::ioctl(FFd, UI_DEV_SETUP, &setup) == 0, "UI_DEV_SETUP");
    Check(::ioctl(FFd, UI_DEV_CREATE) == 0, "UI_DEV_CREATE");
    char sysname[64] = {};
    // The sysname names the device's folder under /sys/devices/virtual/input, and that folder's
    // eventN child gives the node's name.
    Check(::ioctl(FFd, UI_GET_SYSNAME(sizeof sysname), sysname) >= 0, "UI_GET_SYSNAME");
    const std::filesystem::path device =
        std::filesystem::path("/sys/devices/virtual/input") / sysname;
    // devtmpfs makes the node shortly after the device.
    for (int attempt = 0; attempt < 500 && FNode.empty(); ++attempt) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(device, error)) {
            const std::string child = entry.path().filename().string();
            if (child.starts_with("event") && std::filesystem::exists("/dev/input/" + child)) {
                FNode = "/dev/input/" + child;
            }
        }
        // The loop tries up to 500 times, 10 ms apart, which gives about five seconds before the
        // throw below.
        if (FNode.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (FNode.empty()) {
        throw std::runtime_error(std::string("no event node for ") + sysname);
    }
}

VirtualKeyboard::~VirtualKeyboard() {
    Unplug();
}

void VirtualKeyboard::Unplug() {
    if (FFd >= 0) {
        ::ioctl(FFd, UI_DEV_DESTROY);
        ::close(FFd);
        // Setting FFd to -1 makes a second call do nothing, such as the destructor's call after an
        // explicit Unplug.
        FFd = -1;
    }
}

// The value follows evdev: 1 is a press, 0 a release and 2 an autorepeat.
void VirtualKeyboard::Key(unsigned code, int value) {
    Write(FFd, EV_KEY, code, value);
    Write(FFd, EV_SYN, SYN_REPORT, 0);
    // At a reader's pace: a burst faster than the reader of the device overflows the kernel's
    // buffer of its events (SYN_DROPPED), and the swipe is lost.
    if (FPause) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Characters with no entry in the table are skipped without error. For example, a shifted 'M' is
// Shift down, M down, M up, Shift up; with repeats, the M press gets two repeats and Shift gets
// one.
void VirtualKeyboard::Type(std::u16string_view text, bool repeats) {
    const desk::TReaderKeyTable& us = UsReaderKeyTable();
    for (const char16_t c : text) {
        for (unsigned code = 0; code < desk::EvdevKeyCount; ++code) {
            // The plain column is checked first, so a character that is in both columns is typed
            // without Shift.
            const bool plain = us.Characters[code][0] == c;
            const bool shifted = !plain && us.Characters[code][1] == c;
            if (!plain && !shifted) {
                continue;
            }
            if (shifted) {
                Key(KEY_LEFTSHIFT, 1);
                if (repeats) {
                    Key(KEY_LEFTSHIFT, 2);
                }
            }
            Key(code, 1);
            if (repeats) {
                Key(code, 2);
                Key(code, 2);
            }
            Key(code, 0);
            if (shifted) {
                Key(KEY_LEFTSHIFT, 0);
            }
            break;
        }
    }
}

void VirtualKeyboard::Enter() {
    Key(KEY_ENTER, 1);
    Key(KEY_ENTER, 0);
}

} // namespace tolvik::readerdevice::guest
