#include "desk/SwipeCapture.h"

#include "desk/LayoutGate.h"

#include <optional>
#include <string_view>
#include <utility>

namespace tolvik::desk {

namespace {

// Emptied when they go out of scope, also when an exception passes.
struct TEmptyOnExit {
    std::u16string& Text;
    std::u16string& Typed;
    ~TEmptyOnExit() {
        Text.clear();
        Typed.clear();
    }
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
    Collect(key, true, step);
    return step;
}

TCaptureStep TSwipeCapture::ReaderKeyPress(char16_t key, const TLayoutGate& gate) {
    TCaptureStep step;
    Collect(key, gate.English(), step);
    step.Swallow = step.Swallow || !gate.English();
    return step;
}

void TSwipeCapture::Collect(char16_t key, bool typed, TCaptureStep& step) {
    if (key == u'%') {
        step.ClearFields = true;
        FLicenseShown = false;
        FRawTextFromCard.clear();
        FTyped.clear();
        FTooLong = false;
    }
    if (key == u'\r') {
        EndSwipe(step);
        return;
    }
    if (FRawTextFromCard.empty()) {
        FNote = {}; // the next swipe begins
    }
    if (FTooLong || FRawTextFromCard.size() >= MaxSwipeLength) {
        // Neither collected nor typed: the box stops growing with it.
        FTooLong = true;
        FNote = TooLongNote;
        step.Swallow = true;
        return;
    }
    FRawTextFromCard.push_back(key);
    if (typed) {
        FTyped.push_back(key);
    }
}

void TSwipeCapture::EndSwipe(TCaptureStep& step) {
    const TEmptyOnExit emptyBuffer{FRawTextFromCard, FTyped};
    const bool swipe = !FRawTextFromCard.empty();
    const bool tooLong = std::exchange(FTooLong, false);
    if (!tooLong) {
        FRawTextFromCard.push_back(u'\r');
        FReader.SetRawText(FRawTextFromCard);
        FDecoded = false;
        if (const std::optional<std::u16string_view> error = FReader.TryProcess()) {
            step.Error.assign(*error);
        }
        step.Decoded = FDecoded;
        FLicenseShown = FLicenseShown || FDecoded;
    }
    // A lone Enter (a clerk's key in a box) is no swipe; an impossible card has its error box.
    if (swipe && !step.Decoded && step.Error.empty()) {
        step.NotRead = true;
        step.Typed = FTyped;
        FLicenseShown = false;
        FNote = tooLong ? TooLongNote : IncompleteNote;
    }
}

} // namespace tolvik::desk
