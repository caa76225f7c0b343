#include "desk/SwipeCapture.h"

#include "desk/LayoutGate.h"

#include <optional>
#include <string_view>

namespace tolvik::desk {

namespace {

// Emptied when it goes out of scope, also when an exception passes.
struct TEmptyOnExit {
    std::u16string& Text;
    ~TEmptyOnExit() { Text.clear(); }
};

} // namespace

TSwipeCapture::TSwipeCapture() {
    // Only a decoded licence concerns the window; OnAfterReadCard stays unassigned.
    FReader.SetOnReadCardSuccess(
        [this](TTolvikMagneticStripeReader&, const TDrivingLicenseInfo&) { FDecoded = true; });
}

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
        FRawTextFromCard.clear();
    }
    FRawTextFromCard.push_back(key);
    if (key == u'\r') {
        const TEmptyOnExit emptyBuffer{FRawTextFromCard};
        FReader.SetRawText(FRawTextFromCard);
        FDecoded = false;
        if (const std::optional<std::u16string_view> error = FReader.TryProcess()) {
            step.Error.assign(*error);
        }
        step.Decoded = FDecoded;
    }
}

} // namespace tolvik::desk
