#pragma once

#include <string>
#include <string_view>

namespace tolvik::windows {

// What the window asks of the system about keyboard layouts: the active layout's identifier
// (eight hexadecimal digits, such as 00000409) and the English name of a layout's language.
// Tests hand the window a fake.
class TKeyboardLayoutService {
public:
    virtual ~TKeyboardLayoutService() = default;
    virtual std::u16string ActiveLayoutId() const = 0;
    // Empty when the system knows no name for it.
    virtual std::u16string EnglishLanguageName(std::u16string_view layoutId) const = 0;
};

} // namespace tolvik::windows
