#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvik::keymap {

// An XKB layout as setxkbmap and the XKB registry name it: "th", "th(tis)", "de(nodeadkeys)".
struct LayoutName {
    std::string layout;
    std::string variant; // empty for the layout's default

    // "layout" or "layout(variant)"; nothing when the text is not of that form (empty parts,
    // several layouts "us,th", characters outside letters, digits, '_' and '-').
    static std::optional<LayoutName> Parse(std::string_view text);

    std::string ToString() const;
};

} // namespace tolvik::keymap
