#include "windows/Win32KeyboardLayout.h"

#include "cardreader/IntegerConversion.h"
#include "windows/WideText.h"

#include <windows.h>

namespace tolvik::windows {

std::u16string TWin32KeyboardLayout::ActiveLayoutId() const {
    wchar_t name[KL_NAMELENGTH] = {};
    if (!GetKeyboardLayoutNameW(name)) {
        return {};
    }
    return std::u16string(View(name));
}

std::u16string TWin32KeyboardLayout::EnglishLanguageName(std::u16string_view layoutId) const {
    // The identifier read as a hexadecimal number, all 32 bits kept. (Appended to, not added
    // to a literal: gcc 12 warns falsely of overlapping copies in that at -O3.)
    std::u16string hexadecimal = u"$";
    hexadecimal += layoutId;
    const std::optional<std::int32_t> id = TryStrToInt(hexadecimal);
    if (!id) {
        return {};
    }
    wchar_t name[64] = {};
    if (GetLocaleInfoW(static_cast<LCID>(static_cast<std::uint32_t>(*id)), LOCALE_SENGLANGUAGE,
                       name, 64) == 0) {
        return {};
    }
    return std::u16string(View(name));
}

desk::TTypedKey TWin32KeyboardLayout::ActiveLayoutKey(uint32_t scanCode, bool shift) const {
    HKL layout = GetKeyboardLayout(0);
    const UINT virtualKey = MapVirtualKeyExW(scanCode, MAPVK_VSC_TO_VK, layout);
    if (virtualKey == 0) {
        return {};
    }
    BYTE state[256] = {};
    if (shift) {
        state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    }
    wchar_t typed[8] = {};
    const int count = ToUnicodeEx(virtualKey, scanCode, state, typed, 8, 0, layout);
    desk::TTypedKey key;
    if (count < 0) {
        key.Dead = true;
        // The dead key waits in the layout's state for the next key: Space takes it, so that
        // the next question starts clean.
        BYTE plain[256] = {};
        while (ToUnicodeEx(VK_SPACE, MapVirtualKeyExW(VK_SPACE, MAPVK_VK_TO_VSC, layout), plain,
                           typed, 8, 0, layout) < 0) {
        }
        return key;
    }
    // One character, or none; more than one (a ligature) is no reader's character.
    key.Character = count == 1 ? static_cast<char32_t>(typed[0]) : 0;
    return key;
}

} // namespace tolvik::windows
