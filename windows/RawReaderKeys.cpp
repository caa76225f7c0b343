#include "windows/RawReaderKeys.h"

namespace tolvik::windows {

bool RegisterKeyboardRawInput(HWND window) {
    RAWINPUTDEVICE keyboard{};
    keyboard.usUsagePage = 0x01; // generic desktop controls
    keyboard.usUsage = 0x06;     // keyboard
    keyboard.dwFlags = 0;
    keyboard.hwndTarget = window;
    return RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)) != FALSE;
}

std::optional<TRawKey> ReadRawKey(LPARAM rawInput) {
    RAWINPUT input{};
    UINT size = sizeof(input);
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(rawInput), RID_INPUT, &input, &size,
                        sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
        input.header.dwType != RIM_TYPEKEYBOARD) {
        return std::nullopt;
    }
    const RAWKEYBOARD& key = input.data.keyboard;
    TRawKey raw;
    raw.MakeCode = key.MakeCode;
    raw.Press = (key.Flags & RI_KEY_BREAK) == 0;
    raw.Extended = (key.Flags & (RI_KEY_E0 | RI_KEY_E1)) != 0;
    return raw;
}

TRawKey KeyOfKeyMessage(UINT message, LPARAM lParam) {
    TRawKey key;
    key.MakeCode = static_cast<uint32_t>((lParam >> 16) & 0xff);
    key.Extended = ((lParam >> 24) & 1) != 0;
    key.Press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    return key;
}

} // namespace tolvik::windows
