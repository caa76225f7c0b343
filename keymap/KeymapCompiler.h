#pragma once

#include "keymap/LayoutName.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace tolvik::keymap {

// A layout that cannot be compiled: unknown to xkb-data, or xkb-data missing.
class KeymapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one key of a compiled layout gives at one shift level, with Caps Lock off or on.
struct KeyLevelOutput {
    char32_t character = 0; // 0 when the key types no character
    bool dead = false;      // a dead key: it types nothing itself, it changes the next key
    bool keypad = false;    // a key of the numeric keypad
};

// Compiles one XKB layout with libxkbcommon (rules evdev, model pc105, as the X server's
// default keymap) and walks its keys. Only Shift and Caps Lock are ever set: a card reader
// presses no other modifier.
class KeymapCompiler {
public:
    // Throws KeymapError when the layout cannot be compiled.
    explicit KeymapCompiler(const LayoutName& name);
    ~KeymapCompiler();
    KeymapCompiler(const KeymapCompiler&) = delete;
    KeymapCompiler& operator=(const KeymapCompiler&) = delete;

    // Calls visit for every X key code of the keymap (ascending) and both levels.
    void ForEachKey(bool capsLock,
                    const std::function<void(uint32_t xKeyCode, bool shift,
                                             const KeyLevelOutput& output)>& visit) const;

    // Whether the key's first keysym is Shift_L or Shift_R.
    bool IsShiftKey(uint32_t xKeyCode) const;

private:
    struct Handles;
    Handles* FHandles;
};

} // namespace tolvik::keymap
