#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tolvik::keymap {

// A key of a card reader and whether Shift is held with it.
struct ReaderKey {
    uint32_t xKeyCode = 0; // the X key code: evdev code + 8
    bool shift = false;
};

// What a card reader means by its keys. A reader is a keyboard with the US arrangement: it
// presses the key that types a character on the US layout, with Left Shift around the shifted
// ones, whatever layout the desktop has active. The characters come from the US layout
// compiled with libxkbcommon (rules evdev, model pc105), once, at construction.
class ReaderKeyMap {
public:
    static constexpr uint32_t EvdevToX = 8;
    static constexpr uint32_t KeyCodeCount = 256;

    // Throws KeymapError when the US layout cannot be compiled (xkb-data missing).
    ReaderKeyMap();

    // The character of an X key code with or without Shift; 0 when the key types none.
    // Control characters count: Return is '\r', Tab '\t', BackSpace '\b'.
    char32_t Character(uint32_t xKeyCode, bool shift) const {
        return xKeyCode < KeyCodeCount ? FCharacters[xKeyCode][shift ? 1 : 0] : 0;
    }
    char32_t CharacterOfEvdevCode(uint32_t evdevCode, bool shift) const {
        return evdevCode < KeyCodeCount - EvdevToX ? Character(evdevCode + EvdevToX, shift) : 0;
    }

    // Whether the key is a Shift key (Shift_L or Shift_R on the US layout: X key codes 50, 62).
    bool IsShiftKey(uint32_t xKeyCode) const {
        return xKeyCode < KeyCodeCount && FShiftKeys[xKeyCode];
    }

    // The key a reader presses for a printable ASCII character (U+0020 to U+007E): the lowest
    // key code that types it outside the numeric keypad ("<" is Shift+comma, not the key
    // beside Left Shift), without Shift where that key types it both ways (space).
    std::optional<ReaderKey> KeyOf(char32_t character) const;

private:
    std::array<std::array<char32_t, 2>, KeyCodeCount> FCharacters{};
    std::array<bool, KeyCodeCount> FShiftKeys{};
    std::array<std::optional<ReaderKey>, 0x80> FKeys{};
};

// A character a reader can send: printable ASCII, U+0020 to U+007E.
constexpr bool IsReaderCharacter(char32_t c) {
    return c >= 0x20 && c <= 0x7e;
}

} // namespace tolvik::keymap
