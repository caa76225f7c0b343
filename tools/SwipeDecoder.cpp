#include "tools/SwipeDecoder.h"

namespace tolvik {

int FirstMissingTrack(const TTolvikMagneticStripeReader& reader) {
    const int found = reader.TracksFound();
    return found < 3 ? found + 1 : 0;
}

SwipeOutcome SwipeDecoder::Decode(std::u16string_view swipe) {
    FReader.SetRawText(swipe);
    if (const std::optional<std::u16string_view> error = FReader.TryProcess()) {
        return {SwipeOutcome::Status::Error, 0, *error};
    }
    // With all three tracks found and no error, every decoder ran and the licence is this
    // swipe's. No success handler is set: it would copy the whole licence for every swipe.
    const int missing = FirstMissingTrack(FReader);
    if (missing == 0) {
        return {SwipeOutcome::Status::Ok, 0, {}};
    }
    return {SwipeOutcome::Status::Incomplete, missing, {}};
}

} // namespace tolvik
