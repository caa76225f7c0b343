#include "windows/RawInputRegistration.h"

namespace tolvik::windows {
namespace {

constexpr USHORT GenericDesktop = 0x01;
constexpr USHORT Keyboard = 0x06;

} // namespace

DWORD TRawInputRegistration::FlagsOf(unsigned uses) {
    return (uses & static_cast<unsigned>(TRawInputUse::Reader)) != 0
               ? RIDEV_INPUTSINK | RIDEV_DEVNOTIFY
               : 0;
}

DWORD TRawInputRegistration::Flags() const {
    return FlagsOf(FUses);
}

bool TRawInputRegistration::RegisterFor(unsigned uses) {
    RAWINPUTDEVICE keyboard{};
    keyboard.usUsagePage = GenericDesktop;
    keyboard.usUsage = Keyboard;
    keyboard.dwFlags = FlagsOf(uses);
    keyboard.hwndTarget = FTarget;
    return FApi.Register(keyboard);
}

bool TRawInputRegistration::Add(TRawInputUse use) {
    const unsigned uses = FUses | static_cast<unsigned>(use);
    if (!RegisterFor(uses)) {
        return false;
    }
    FUses = uses;
    return true;
}

bool TRawInputRegistration::IsOurs() const {
    for (const RAWINPUTDEVICE& device : FApi.Registered()) {
        if (device.usUsagePage == GenericDesktop && device.usUsage == Keyboard) {
            // Another window, or other flags (foreground only, no device notices), is
            // another part's registration.
            return device.hwndTarget == FTarget && device.dwFlags == Flags();
        }
    }
    return false;
}

bool TRawInputRegistration::EnsureOurs() {
    if (FUses == 0 || IsOurs()) {
        return true;
    }
    return RegisterFor(FUses);
}

} // namespace tolvik::windows
