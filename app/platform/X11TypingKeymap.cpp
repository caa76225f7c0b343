#include "app/platform/X11TypingKeymap.h"

#include "app/platform/XcbReply.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace tolvik::platform {

namespace {

bool IsLockKeysym(xcb_keysym_t keysym) {
    switch (keysym) {
    case XKB_KEY_Caps_Lock:
    case XKB_KEY_Shift_Lock:
    case XKB_KEY_Num_Lock:
    case XKB_KEY_Scroll_Lock:
    case XKB_KEY_ISO_Lock:
    case XKB_KEY_ISO_Level3_Lock:
    case XKB_KEY_ISO_Level5_Lock:
    case XKB_KEY_ISO_Group_Lock:
        return true;
    default:
        return false;
    }
}

bool IsKeypadKeysym(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

bool IsDeadKeysym(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
}

} // namespace

std::optional<X11TypingKeymap> X11TypingKeymap::Read(xcb_connection_t* connection, int32_t deviceId,
                                                     xkb_context* context) {
    if (context == nullptr) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t minKeyCode = setup->min_keycode;
    const uint8_t maxKeyCode = setup->max_keycode;
    const xcb_get_keyboard_mapping_cookie_t mappingCookie =
        xcb_get_keyboard_mapping(connection, minKeyCode, maxKeyCode - minKeyCode + 1);
    const xcb_get_modifier_mapping_cookie_t modifiersCookie = xcb_get_modifier_mapping(connection);
    const xcb_xkb_get_state_cookie_t stateCookie = xcb_xkb_get_state(connection, deviceId);
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(connection, mappingCookie, nullptr));
    const XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, modifiersCookie, nullptr));
    const XcbReply<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(connection, stateCookie, nullptr));
    if (!mapping || !modifiers || !state) {
        return std::nullopt;
    }

    X11TypingKeymap keymap;
    keymap.FMinKeyCode = minKeyCode;
    keymap.FCapsLocked = (state->lockedMods & XCB_MOD_MASK_LOCK) != 0;
    keymap.FMaxKeyCode = maxKeyCode;
    keymap.FKeymap.reset(
        xkb_x11_keymap_new_from_device(context, connection, deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (keymap.FKeymap == nullptr) {
        return std::nullopt;
    }
    // The real modifiers keep their X bits in every keymap libxkbcommon makes: the server's
    // locked modifiers apply as they are.
    const xkb_mod_mask_t shift =
        1u << xkb_keymap_mod_get_index(keymap.FKeymap.get(), XKB_MOD_NAME_SHIFT);
    for (int level = 0; level < 2; ++level) {
        keymap.FStates[level].reset(xkb_state_new(keymap.FKeymap.get()));
        if (keymap.FStates[level] == nullptr) {
            return std::nullopt;
        }
        xkb_state_update_mask(keymap.FStates[level].get(), level == 1 ? shift : 0, 0,
                              state->lockedMods, 0, 0, state->group);
    }

    const int perKeyCode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const auto firstKeysym = [&](unsigned code) {
        return keysyms[(code - minKeyCode) * perKeyCode];
    };
    keymap.FModifier.assign(256, false);
    const int perModifier = modifiers->keycodes_per_modifier;
    const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = modifierKeys[modifier * perModifier + i];
            if (code == 0) {
                continue;
            }
            keymap.FModifier[code] = true;
            if (modifier == 0 && keymap.FShiftKey == 0) {
                keymap.FShiftKey = code;
            }
            // The Lock row (Caps Lock) and lock keys elsewhere (Num Lock) are never held.
            if (modifier != 1 && !IsLockKeysym(firstKeysym(code))) {
                keymap.FModifierKeyCodes.push_back(code);
            }
        }
    }
    for (unsigned code = minKeyCode; code <= maxKeyCode; ++code) {
        const xcb_keysym_t* first = keysyms + (code - minKeyCode) * perKeyCode;
        if (!keymap.FModifier[code] &&
            std::all_of(first, first + perKeyCode,
                        [](xcb_keysym_t keysym) { return keysym == 0; })) {
            keymap.FSpareKeyCodes.push_back(static_cast<uint8_t>(code));
        }
    }
    return keymap;
}

void X11TypingKeymap::Unref::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}

void X11TypingKeymap::Unref::operator()(xkb_state* state) const {
    xkb_state_unref(state);
}

std::optional<KeyStroke> X11TypingKeymap::Find(char32_t character) const {
    return Best(character, XKB_KEY_NoSymbol);
}

std::optional<KeyStroke> X11TypingKeymap::FindKeysym(uint32_t keysym) const {
    return Best(0, keysym);
}

std::optional<KeyStroke> X11TypingKeymap::Best(char32_t character, uint32_t keysym) const {
    std::optional<KeyStroke> best;
    int bestRank = 4;
    for (unsigned code = FMinKeyCode; code <= FMaxKeyCode; ++code) {
        if (FModifier[code]) {
            continue;
        }
        for (int level = 0; level < 2; ++level) {
            const xkb_keysym_t typed = xkb_state_key_get_one_sym(FStates[level].get(), code);
            if (typed == XKB_KEY_NoSymbol || IsDeadKeysym(typed)) {
                continue;
            }
            const bool matches =
                keysym != XKB_KEY_NoSymbol
                    ? typed == keysym
                    : xkb_state_key_get_utf32(FStates[level].get(), code) == character;
            const int rank = (IsKeypadKeysym(typed) ? 2 : 0) + level;
            if (matches && rank < bestRank) {
                best = KeyStroke{static_cast<uint8_t>(code), level == 1};
                bestRank = rank;
            }
        }
    }
    return best;
}

} // namespace tolvik::platform
