#include "desk/SwipeCapture.h"

#include "cardreader/SwipeResult.h"
#include "desk/LayoutGate.h"

namespace tolvik::desk {

namespace {

// Emptied when it goes out of scope, also when an exception passes.
struct TEmptyOnExit {
    std::u16string& Text;
    ~TEmptyOnExit() { Text.clear(); }
};

} // namespace

TSwipeCapture::TSwipeCapture() = default;

TCaptureStep TSwipeCapture::FormKeyPress(char16_t key, bool editFocused, const TLayoutGate& gate) {
    TCaptureStep step;
    if (!editFocused) {
        return step;
    }
    if (!gate.AcceptsTyping()) {
        step.Swallow = true;
        return step;
    }
    Collect(key, step);
    return step;
}

TCaptureStep TSwipeCapture::ReaderKeyPress(char16_t key, const TLayoutGate& gate) {
    TCaptureStep step;
    Collect(key, step);
    step.Swallow = !gate.AcceptsTyping();
    return step;
}

void TSwipeCapture::Collect(char16_t key, TCaptureStep& step) {
    if (key == u'%') {
        step.ClearFields = true;
        FLicenseShown = false;
        FRawTextFromCard.clear();
    }
    FRawTextFromCard.push_back(key);
    if (key == u'\r') {
        const TEmptyOnExit emptyBuffer{FRawTextFromCard};
        FReader.SetRawText(FRawTextFromCard);
        const TSwipeResult result = DecodeSwipe(FReader);
        if (result.Status == TSwipeResult::TStatus::Error) {
            step.Error.assign(result.Error);
        }
        step.Decoded = result.Status == TSwipeResult::TStatus::Decoded;
        FLicenseShown = FLicenseShown || step.Decoded;
    }
}

} // namespace tolvik::desk
