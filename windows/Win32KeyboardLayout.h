#pragma once

#include "windows/KeyboardLayoutService.h"

namespace tolvik::windows {

// The thread's keyboard layout from GetKeyboardLayoutNameW, its language's English name from
// GetLocaleInfoW(LOCALE_SENGLANGUAGE), what its keys type from the layout's own tables
// (MapVirtualKeyExW, ToUnicodeEx).
class TWin32KeyboardLayout : public TKeyboardLayoutService {
public:
    std::u16string ActiveLayoutId() const override;
    std::u16string EnglishLanguageName(std::u16string_view layoutId) const override;
    bool KnowsKeys() const override { return true; }
    desk::TTypedKey ActiveLayoutKey(uint32_t scanCode, bool shift) const override;
};

} // namespace tolvik::windows
