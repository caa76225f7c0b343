#pragma once

#include "desk/LicenseView.h"

namespace tolvik::desk {

// How strongly a box warns about what it shows.
enum class TBoxMark {
    None,
    Caution, // amber: soon a problem (the licence expires this month)
    Failure, // red: a check failed (invalid number, expired licence)
};

// A check's mark on its box: only what needs a clerk's attention marks it.
constexpr TBoxMark BoxMarkOf(TSeverity severity) {
    return severity == TSeverity::Failure   ? TBoxMark::Failure
           : severity == TSeverity::Caution ? TBoxMark::Caution
                                            : TBoxMark::None;
}

} // namespace tolvik::desk
