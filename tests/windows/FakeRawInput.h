#pragma once

#include "desk/ReaderDeviceId.h"
#include "windows/RawInputApi.h"

#include <map>
#include <string>
#include <vector>

namespace tolvik::windows::test {

// Raw Input with synthetic devices: the test plugs keyboards in and out by handle and path.
// Registrations are kept as the system keeps them: one per device type, the last one wins.
class TFakeRawInput : public TRawInputApi {
public:
    bool Refuse = false;
    std::vector<RAWINPUTDEVICE> Calls;

    void Plug(HANDLE device, std::u16string path) { FAttached[device] = std::move(path); }
    void Unplug(HANDLE device) { FAttached.erase(device); }

    bool Register(const RAWINPUTDEVICE& device) override {
        Calls.push_back(device);
        if (Refuse) {
            return false;
        }
        FRegistered[{device.usUsagePage, device.usUsage}] = device;
        return true;
    }
    std::vector<RAWINPUTDEVICE> Registered() const override {
        std::vector<RAWINPUTDEVICE> devices;
        for (const auto& [usage, device] : FRegistered) {
            devices.push_back(device);
        }
        return devices;
    }
    std::vector<HANDLE> Keyboards() const override {
        std::vector<HANDLE> keyboards;
        for (const auto& [device, path] : FAttached) {
            keyboards.push_back(device);
        }
        return keyboards;
    }
    std::u16string DeviceName(HANDLE device) const override {
        const auto found = FAttached.find(device);
        return found == FAttached.end() ? std::u16string() : found->second;
    }

private:
    std::map<HANDLE, std::u16string> FAttached;
    std::map<std::pair<USHORT, USHORT>, RAWINPUTDEVICE> FRegistered;
};

// Synthetic device handles.
inline HANDLE Device(uintptr_t n) {
    return reinterpret_cast<HANDLE>(n);
}

// Device paths as Windows and Wine write them.
inline const std::u16string ReaderPath = u"\\\\?\\HID#VID_0ACD&PID_0520&MI_00#7&1a2b3c4d&0&0000#"
                                         u"{884b96c3-56ef-11d1-bc8c-00a0c91405dd}";
inline const std::u16string ReaderSecondInterfacePath =
    u"\\\\?\\HID#VID_0ACD&PID_0520&MI_01#7&2b3c4d5e&0&0000#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}";
inline const std::u16string OtherKeyboardPath =
    u"\\\\?\\HID#VID_046D&PID_C31C&MI_00#7&3c4d5e6f&0&0000#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}";
inline const std::u16string Ps2KeyboardPath =
    u"\\\\?\\ACPI#PNP0303#4&2a0b0f0&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}";
inline constexpr desk::TReaderDeviceId ReaderId{0x0acd, 0x0520};

} // namespace tolvik::windows::test
