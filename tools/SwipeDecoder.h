#pragma once

#include "MagneticStripeReader.h"

#include <QString>

namespace tolvik {

// How one swipe went.
struct SwipeOutcome {
    enum class Status { Ok, Incomplete, Error };

    Status status = Status::Ok;
    int missingTrack = 0; // Incomplete: the first track not found, 1 to 3
    QString error;        // Error: the decoding error's message
};

// The first track (1 to 3) whose sentinels the reader did not find in its RawText when it
// last cut it, or 0 when all three were found. Follows the reader's own cut: each track is
// looked for behind the previous track's end sentinel, with the reader's current settings.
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
