/*
 * Wraps libxkbcommon to compile one named layout and read back, key by key, what it types with
 * Shift up or down and Caps Lock off or on. The constructor builds a context and a keymap held in
 * Handles, and the destructor releases them. ForEachKey makes a fresh xkb_state on each call, sets
 * only the Shift and Caps Lock masks, and reports each keycode's character, dead-key flag and
 * keypad flag to the caller's visitor. IsShiftKey reads the keymap directly, without a state.
 */
#include "keymap/KeymapCompiler.h"

#include <cstring>
#include <xkbcommon/xkbcommon.h>

namespace tolvik::keymap {

struct KeymapCompiler::Handles {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    ~Handles() {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
};

namespace {

bool IsDeadKeysym(xkb_keysym_t keysym) {
    // Dead keysyms are told apart by the "dead_" prefix of their name.
    char name[64];
    return xkb_keysym_get_name(keysym, name, sizeof name) > 0 &&
           std::strncmp(name, "dead_", 5) == 0;
}

bool IsKeypadKeysym(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

} // namespace

KeymapCompiler::KeymapCompiler(const LayoutName& name) : FHandles(new Handles) {
    // The names given here, never the XKB_DEFAULT_* variables of the environment.
    FHandles->context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (FHandles->context == nullptr) {
        // The constructor throws before it finishes, so the destructor will not run; Handles must
        // be freed here.
        delete FHandles;
        throw KeymapError("cannot create an XKB context");
    }
    // An unknown layout is reported by the caller; libxkbcommon's own messages would only
    // repeat it on standard error.
    xkb_context_set_log_level(FHandles->context, XKB_LOG_LEVEL_CRITICAL);
    const xkb_rule_names names{"evdev", "pc105", name.layout.c_str(), name.variant.c_str(), ""};
    FHandles->keymap =
        xkb_keymap_new_from_names(FHandles->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (FHandles->keymap == nullptr) {
        delete FHandles;
        throw KeymapError("unknown keyboard layout '" + name.ToString() + "'");
    }
}

KeymapCompiler::~KeymapCompiler() {
    delete FHandles;
}

void KeymapCompiler::ForEachKey(
    bool capsLock, const std::function<void(uint32_t, bool, const KeyLevelOutput&)>& visit) const {
    xkb_keymap* keymap = FHandles->keymap;
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) {
        throw KeymapError("cannot create an XKB state");
    }
    const xkb_mod_mask_t shiftMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t lockMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CAPS);
    for (const bool shift : {false, true}) {
        // The modifiers as locked and pressed, group 1 (the keymap holds one layout).
        const xkb_mod_mask_t depressed = shift ? shiftMask : 0;
        const xkb_mod_mask_t locked = capsLock ? lockMask : 0;
        // Latched modifiers and all layout indexes stay 0, so each key is read at group 1 with
        // exactly these modifiers. Every key is visited with Shift up before any key is visited
        // with Shift down.
        xkb_state_update_mask(state, depressed, 0, locked, 0, 0, 0);
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap);
             key <= xkb_keymap_max_keycode(keymap); ++key) {
            KeyLevelOutput output;
            const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, key);
            output.dead = IsDeadKeysym(keysym);
            output.keypad = IsKeypadKeysym(keysym);
            // A dead key's character stays 0, as KeyLevelOutput promises.
            if (!output.dead) {
                output.character = xkb_state_key_get_utf32(state, key);
            }
            visit(key, shift, output);
        }
    }
    xkb_state_unref(state);
}

bool KeymapCompiler::IsShiftKey(uint32_t xKeyCode) const {
    const xkb_keysym_t* keysyms = nullptr;
    // Level 0 of layout 0: the key's unshifted keysym.
    const int count = xkb_keymap_key_get_syms_by_level(FHandles->keymap, xKeyCode, 0, 0, &keysyms);
    return count >= 1 && (keysyms[0] == XKB_KEY_Shift_L || keysyms[0] == XKB_KEY_Shift_R);
}

} // namespace tolvik::keymap
