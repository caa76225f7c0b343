/*
 * Decodes each swipe by setting it as the one reader's raw text, then calling DecodeSwipe.
 */
#include "tools/SwipeDecoder.h"

namespace tolvik {

TSwipeResult SwipeDecoder::Decode(std::u16string_view swipe) {
    FReader.SetRawText(swipe);
    return DecodeSwipe(FReader);
}

} // namespace tolvik
