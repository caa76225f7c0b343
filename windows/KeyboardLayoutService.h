#pragma once

#include "desk/UsTyping.h"

#include <cstdint>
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
    // Whether ActiveLayoutKey knows what the active layout's keys type; where it does not,
    // the layout is taken to type as its language's name says.
    virtual bool KnowsKeys() const { return false; }
    // What the active layout types on a key (its scan code of set 1) with or without Shift,
    // every other modifier off; a dead key as such.
    virtual desk::TTypedKey ActiveLayoutKey(uint32_t /*scanCode*/, bool /*shift*/) const {
        return {};
    }
};

} // namespace tolvik::windows
