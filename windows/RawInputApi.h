#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace tolvik::windows {

// The Raw Input services that the reader's device is found and registered through: the
// system's (Win32RawInput), or in tests a set of synthetic devices.
class TRawInputApi {
public:
    virtual ~TRawInputApi() = default;

    // RegisterRawInputDevices for one device type: a process holds one registration per
    // type, and the last one made replaces any before it.
    virtual bool Register(const RAWINPUTDEVICE& device) = 0;
    // The process's registrations (GetRegisteredRawInputDevices).
    virtual std::vector<RAWINPUTDEVICE> Registered() const = 0;
    // The keyboards attached now (GetRawInputDeviceList).
    virtual std::vector<HANDLE> Keyboards() const = 0;
    // A device's path (GetRawInputDeviceInfoW, RIDI_DEVICENAME), e.g.
    // \\?\HID#VID_845E&PID_0002#...; empty for a device that is gone.
    virtual std::u16string DeviceName(HANDLE device) const = 0;
};

// The system's Raw Input.
TRawInputApi& Win32RawInput();

} // namespace tolvik::windows
