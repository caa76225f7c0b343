#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace tolvik::platform {

// A key as typed: its key code, with Shift held or not.
struct KeyStroke {
    uint8_t KeyCode = 0;
    bool Shift = false;

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The X server's keyboard as it types now, read for typing into another program: which key,
// with or without Shift, types a character in the active group with the locks (Caps Lock,
// Num Lock) as they are, read from the server's own keymap as the programs receiving the keys
// read it (libxkbcommon-x11); which key codes have no symbols at all (spare, for the characters
// the layout lacks); which keys are modifiers.
class X11TypingKeymap {
public:
    // Nothing when the server's keymap cannot be read.
    static std::optional<X11TypingKeymap> Read(xcb_connection_t* connection, int32_t deviceId,
                                               xkb_context* context);

    // The key that types the character, Shift at most: one of the main block before one of the
    // keypad (which some programs read apart), without Shift before with it. Dead keys do not
    // count: they type nothing by themselves.
    std::optional<KeyStroke> Find(char32_t character) const;
    // The key whose symbol, Shift at most, is keysym (Tab, Return, Escape).
    std::optional<KeyStroke> FindKeysym(uint32_t keysym) const;
    // Caps Lock is on (as it was when the keymap was read).
    bool CapsLocked() const { return FCapsLocked; }
    // The key of Shift itself (the first in the modifier map's Shift row).
    uint8_t ShiftKey() const { return FShiftKey; }
    // The key codes without symbols, none of them a modifier, in increasing order.
    const std::vector<uint8_t>& SpareKeyCodes() const { return FSpareKeyCodes; }
    // The keys of Shift, Control and Mod1 to Mod5 (Alt, the logo keys, AltGr), the locks not
    // among them: one held on a keyboard changes what is typed.
    const std::vector<uint8_t>& ModifierKeyCodes() const { return FModifierKeyCodes; }

private:
    struct Unref {
        void operator()(xkb_keymap* keymap) const;
        void operator()(xkb_state* state) const;
    };

    X11TypingKeymap() = default;
    // A key's stroke that types the character or keysym; its rank: lower is better.
    std::optional<KeyStroke> Best(char32_t character, uint32_t keysym) const;

    std::unique_ptr<xkb_keymap, Unref> FKeymap;
    std::array<std::unique_ptr<xkb_state, Unref>, 2> FStates; // without and with Shift
    uint8_t FMinKeyCode = 8;
    uint8_t FMaxKeyCode = 255;
    uint8_t FShiftKey = 0;
    bool FCapsLocked = false;
    std::vector<uint8_t> FSpareKeyCodes;
    std::vector<uint8_t> FModifierKeyCodes;
    std::vector<bool> FModifier; // by key code
};

} // namespace tolvik::platform
