#pragma once

#include "cardreader/MagneticStripeReader.h"

#include <string_view>

namespace tolvik {

// How one swipe went.
struct SwipeOutcome {
    enum class Status { Ok, Incomplete, Error };

    Status status = Status::Ok;
    int missingTrack = 0;      // Incomplete: the first track not found, 1 to 3
    std::u16string_view error; // Error: the decoding error's message, static text
};

// The first track (1 to 3) that the reader's last Process did not find, or 0 when it found
// all three.
int FirstMissingTrack(const TTolvikMagneticStripeReader& reader);

// Feeds swipes, one after the other, to one reader, as the desktop program does, through the
// reader's TryProcess: a swipe with an impossible date costs no exception.
class SwipeDecoder {
public:
    SwipeDecoder() = default;
    SwipeDecoder(const SwipeDecoder&) = delete;
    SwipeDecoder& operator=(const SwipeDecoder&) = delete;

    // Decodes one swipe. On Ok the reader's licence, summary and fields are this swipe's;
    // on Error its fields are.
    SwipeOutcome Decode(std::u16string_view swipe);

    const TTolvikMagneticStripeReader& Reader() const { return FReader; }

private:
    TTolvikMagneticStripeReader FReader;
};

} // namespace tolvik
