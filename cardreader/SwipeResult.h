#pragma once

#include "cardreader/MagneticStripeReader.h"

#include <string_view>

namespace tolvik {

// How one swipe went: decoded, incomplete (with the first track not found) or an error (with
// its message). The three outcomes every front end tells apart.
struct TSwipeResult {
    enum class TStatus { Decoded, Incomplete, Error };

    TStatus Status = TStatus::Decoded;
    int MissingTrack = 0;      // Incomplete: the first track not found, 1 to 3
    std::u16string_view Error; // Error: the decoding error's message, static text

    friend bool operator==(const TSwipeResult&, const TSwipeResult&) = default;
};

// Decodes the reader's RawText as Process does, without the throw, and says how it went. On
// Decoded the reader's licence, summary and fields are this swipe's; on Error its fields
// are, its licence the one before; on Incomplete the fields of the tracks before the missing
// one are. The reader's event handlers are called as by Process.
TSwipeResult DecodeSwipe(TTolvikMagneticStripeReader& reader);

} // namespace tolvik
