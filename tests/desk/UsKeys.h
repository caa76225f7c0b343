#pragma once

// The US layout's main keys by evdev code, as a card reader presses them: a fixture for the
// layer's tests, which run without libxkbcommon.

#include "desk/ReaderKeys.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvik::test {

inline constexpr uint32_t LeftShift = 42, RightShift = 54, Enter = 28, Tab = 15;

inline desk::TReaderKeyTable UsKeyTable() {
    desk::TReaderKeyTable table;
    const auto row = [&table](uint32_t first, std::u32string_view plain,
                              std::u32string_view shifted) {
        for (std::size_t i = 0; i < plain.size(); ++i) {
            table.Characters[first + i] = {plain[i], shifted[i]};
        }
    };
    row(2, U"1234567890-=", U"!@#$%^&*()_+");
    row(14, U"\b\t", U"\b\t");
    row(16, U"qwertyuiop[]", U"QWERTYUIOP{}");
    row(Enter, U"\r", U"\r");
    row(30, U"asdfghjkl;'`", U"ASDFGHJKL:\"~");
    row(43, U"\\zxcvbnm,./", U"|ZXCVBNM<>?");
    row(57, U" ", U" ");
    table.ShiftKeys[LeftShift] = table.ShiftKeys[RightShift] = true;
    return table;
}

// A key event: the evdev code and whether it is a press.
struct KeyEvent {
    uint32_t code;
    bool press;
};

// The presses and releases a reader sends for the text: Left Shift around shifted characters.
inline std::vector<KeyEvent> ReaderTyping(const desk::TReaderKeyTable& table,
                                          std::u16string_view text) {
    std::vector<KeyEvent> events;
    for (const char16_t c : text) {
        std::optional<KeyEvent> key;
        bool shift = false;
        for (uint32_t code = 0; code < desk::EvdevKeyCount && !key; ++code) {
            for (const bool level : {false, true}) {
                if (!key && table.Characters[code][level] == c) {
                    key = KeyEvent{code, true};
                    shift = level;
                }
            }
        }
        if (!key) {
            continue;
        }
        if (shift) {
            events.push_back({LeftShift, true});
        }
        events.push_back({key->code, true});
        events.push_back({key->code, false});
        if (shift) {
            events.push_back({LeftShift, false});
        }
    }
    return events;
}

} // namespace tolvik::test
