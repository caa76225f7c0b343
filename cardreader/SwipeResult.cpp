#include "cardreader/SwipeResult.h"

namespace tolvik {

TSwipeResult DecodeSwipe(TTolvikMagneticStripeReader& reader) {
    if (const std::optional<std::u16string_view> error = reader.TryProcess()) {
        return {TSwipeResult::TStatus::Error, 0, *error};
    }
    // With all three tracks found and no error every decoder ran: the licence is this swipe's.
    const int found = reader.TracksFound();
    if (found == 3) {
        return {TSwipeResult::TStatus::Decoded, 0, {}};
    }
    return {TSwipeResult::TStatus::Incomplete, found + 1, {}};
}

} // namespace tolvik
