#include "windows/RawInputApi.h"

namespace tolvik::windows {
namespace {

class TWin32RawInput final : public TRawInputApi {
public:
    bool Register(const RAWINPUTDEVICE& device) override {
        return RegisterRawInputDevices(&device, 1, sizeof(device)) != FALSE;
    }

    std::vector<RAWINPUTDEVICE> Registered() const override {
        UINT count = 0;
        if (GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)) ==
                static_cast<UINT>(-1) ||
            count == 0) {
            return {};
        }
        std::vector<RAWINPUTDEVICE> devices(count);
        const UINT got =
            GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE));
        devices.resize(got == static_cast<UINT>(-1) ? 0 : got);
        return devices;
    }

    std::vector<HANDLE> Keyboards() const override {
        UINT count = 0;
        if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) ==
            static_cast<UINT>(-1)) {
            return {};
        }
        std::vector<RAWINPUTDEVICELIST> list(count);
        const UINT got = GetRawInputDeviceList(list.data(), &count, sizeof(RAWINPUTDEVICELIST));
        std::vector<HANDLE> keyboards;
        for (UINT i = 0; got != static_cast<UINT>(-1) && i < got; ++i) {
            if (list[i].dwType == RIM_TYPEKEYBOARD) {
                keyboards.push_back(list[i].hDevice);
            }
        }
        return keyboards;
    }

    std::u16string DeviceName(HANDLE device) const override {
        UINT length = 0;
        if (device == nullptr ||
            GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, nullptr, &length) != 0 || length == 0) {
            return {};
        }
        std::u16string name(length, u'\0');
        const UINT copied = GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, name.data(), &length);
        if (copied == static_cast<UINT>(-1)) {
            return {};
        }
        // The count includes the terminating NUL.
        name.resize(std::char_traits<char16_t>::length(name.c_str()));
        return name;
    }
};

} // namespace

TRawInputApi& Win32RawInput() {
    static TWin32RawInput system;
    return system;
}

} // namespace tolvik::windows
