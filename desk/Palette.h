#pragma once

#include "desk/BoxMark.h"
#include "desk/LicenseView.h"

#include <cstdint>
#include <optional>

namespace tolvik::desk {

// A colour by its 8-bit red, green and blue.
struct TColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    friend bool operator==(const TColour&, const TColour&) = default;
};

// The checks' colours, the same in every window: legible on the cobalt blue and on a plain
// light look alike. Verdicts passed in green, failed in red; the caution's amber is its
// frame's; the warning frames in amber and red.
inline constexpr TColour ValidTextColour{0x5e, 0xe0, 0x8c};
inline constexpr TColour FailureTextColour{0xff, 0x6b, 0x6b};
inline constexpr TColour CautionFrameColour{0xff, 0xb0, 0x00};
inline constexpr TColour FailureFrameColour{0xff, 0x3b, 0x3b};

// The colour of a verdict of that severity; none for the window's own text colour (neutral).
constexpr std::optional<TColour> VerdictColour(TSeverity severity) {
    switch (severity) {
    case TSeverity::Valid:
        return ValidTextColour;
    case TSeverity::Caution:
        return CautionFrameColour;
    case TSeverity::Failure:
        return FailureTextColour;
    case TSeverity::Neutral:
        break;
    }
    return std::nullopt;
}

// The colour of a box's warning frame; none for a box without a mark.
constexpr std::optional<TColour> MarkColour(TBoxMark mark) {
    switch (mark) {
    case TBoxMark::Caution:
        return CautionFrameColour;
    case TBoxMark::Failure:
        return FailureFrameColour;
    case TBoxMark::None:
        break;
    }
    return std::nullopt;
}

} // namespace tolvik::desk
