#include "windows/RawReaderKeys.h"

#include "windows/TypedKeyMark.h"

namespace tolvik::windows {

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
    raw.Device = input.header.hDevice;
    raw.VirtualKey = key.VKey;
    raw.Typed = key.ExtraInformation == TypedKeyMark;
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
