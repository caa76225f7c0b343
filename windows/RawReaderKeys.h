#pragma once

#include <cstdint>
#include <optional>
#include <windows.h>

namespace tolvik::windows {

// A key of the keyboard as Raw Input reports it.
struct TRawKey {
    uint32_t MakeCode = 0;   // scan code set 1: for the main keys the same number as evdev's
    bool Press = false;      // false: the key's release
    bool Extended = false;   // an E0/E1 key (the right-hand block, the keypad's Enter)
    HANDLE Device = nullptr; // the keyboard it came from; none for keys a program made
    uint16_t VirtualKey = 0; // the key's virtual key, as its key messages carry it
    bool Typed = false;      // sent by a tolvik-reader's --type (TypedKeyMark): no keyboard's
};

// The key of a WM_INPUT message's lParam; nothing for input of another kind of device.
std::optional<TRawKey> ReadRawKey(LPARAM rawInput);

// The key of a WM_KEYDOWN/WM_KEYUP message's lParam, in the same terms.
TRawKey KeyOfKeyMessage(UINT message, LPARAM lParam);

} // namespace tolvik::windows
