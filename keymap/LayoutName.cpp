#include "keymap/LayoutName.h"

namespace tolvik::keymap {

namespace {

// XKB file and section names: nothing that could reach outside the XKB folders or start a
// second layout or an include of its own.
bool IsNamePart(std::string_view part) {
    if (part.empty() || part.size() > 64) {
        return false;
    }
    for (const char c : part) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<LayoutName> LayoutName::Parse(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) {
        if (!IsNamePart(text)) {
            return std::nullopt;
        }
        return LayoutName{std::string(text), {}};
    }
    if (text.back() != ')') {
        return std::nullopt;
    }
    const std::string_view layout = text.substr(0, open);
    const std::string_view variant = text.substr(open + 1, text.size() - open - 2);
    if (!IsNamePart(layout) || !IsNamePart(variant)) {
        return std::nullopt;
    }
    return LayoutName{std::string(layout), std::string(variant)};
}

std::string LayoutName::ToString() const {
    return variant.empty() ? layout : layout + "(" + variant + ")";
}

} // namespace tolvik::keymap
