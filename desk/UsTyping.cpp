#include "desk/UsTyping.h"

#include <array>
#include <cstddef>

namespace tolvik::desk {

namespace {

bool IsReaderCharacter(char32_t c) {
    return (c >= 0x20 && c <= 0x7e) || c == U'\r';
}

} // namespace

bool TypesAsUs(const TReaderKeyTable& usLayout, const TLayoutKeys& layout) {
    // Each reader character once, at the first key and level that types it on the US layout.
    std::array<bool, 0x80> seen{};
    for (uint32_t code = 0; code < EvdevKeyCount; ++code) {
        for (const bool shift : {false, true}) {
            const char32_t c = usLayout.Characters[code][shift ? 1 : 0];
            if (!IsReaderCharacter(c) || seen[c]) {
                continue;
            }
            seen[c] = true;
            const TTypedKey typed = layout(code, shift);
            if (typed.Dead || typed.Character != c) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tolvik::desk
