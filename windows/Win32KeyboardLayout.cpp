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
    // The identifier read as a hexadecimal number, all 32 bits kept.
    const std::optional<std::int32_t> id = TryStrToInt(u"$" + std::u16string(layoutId));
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

} // namespace tolvik::windows
