#pragma once

#include "cardreader/MagneticStripeReader.h"
#include "cardreader/SwipeResult.h"

#include <string>
#include <string_view>
#include <utility>

namespace tolvik {

// Feeds swipes, one after the other, to one reader, as the desktop program does, through
// DecodeSwipe: a swipe with an impossible date costs no exception.
class SwipeDecoder {
public:
    SwipeDecoder() = default;
    SwipeDecoder(const SwipeDecoder&) = delete;
    SwipeDecoder& operator=(const SwipeDecoder&) = delete;

    // Decodes one swipe. On Decoded the reader's licence, summary and fields are this
    // swipe's; on Error its fields are.
    TSwipeResult Decode(std::u16string_view swipe);

    const TTolvikMagneticStripeReader& Reader() const { return FReader; }
    // The separator of the summary's birth date (TTolvikMagneticStripeReader::DateSeparator).
    void SetDateSeparator(std::u16string separator) {
        FReader.SetDateSeparator(std::move(separator));
    }

private:
    // No success handler is set: it would copy the whole licence for every swipe.
    TTolvikMagneticStripeReader FReader;
};

} // namespace tolvik
