#pragma once

#include "cardreader/MagneticStripeReader.h"

#include <QString>

namespace tolvik {

// How one swipe went.
struct SwipeOutcome {
    enum class Status { Ok, Incomplete, Error };

    Status status = Status::Ok;
    int missingTrack = 0; // Incomplete: the first track not found, 1 to 3
    QString error;        // Error: the decoding error's message
};

// The first track (1 to 3) that the reader's last Process did not find, or 0 when it found
// all three.
int FirstMissingTrack(const TTolvikMagneticStripeReader& reader);

// Feeds swipes, one after the other, to one reader, as the desktop program does.
class SwipeDecoder {
public:
    SwipeDecoder();
    SwipeDecoder(const SwipeDecoder&) = delete;
    SwipeDecoder& operator=(const SwipeDecoder&) = delete;

    // Decodes one swipe. On Ok the reader's licence, summary and fields are this swipe's;
    // on Error its fields are.
    SwipeOutcome Decode(const QString& swipe);

    const TTolvikMagneticStripeReader& Reader() const { return FReader; }

private:
    TTolvikMagneticStripeReader FReader;
    bool FDecoded = false;
};

} // namespace tolvik
