/*
 * Turns the key stream of a keyboard-like card reader into swipes. Both key entry points pass
 * through Collect, which resets on "%", buffers up to MaxSwipeLength and hands Enter to EndSwipe
 * for decoding. The buffer, the typed text, the too-long flag, the note and the swipe count
 * persist between calls.
 */
#include "desk/SwipeCapture.h"

#include "cardreader/SwipeResult.h"
#include "desk/LayoutGate.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace tolvik::desk {

namespace {

// Emptied when they go out of scope, also when an exception passes.
struct TEmptyOnExit {
    std::u16string& Text;
    std::u16string& Typed;
    // Lets EndSwipe empty both buffers on every return and when decoding throws.
    ~TEmptyOnExit() {
        Text.clear();
        Typed.clear();
    }
};

} // namespace

TSwipeCapture::TSwipeCapture() = default;

TCaptureStep TSwipeCapture::FormKeyPress(char16_t key, bool editFocused, const TLayoutGate& gate) {
    TCaptureStep step;
    if (!editFocused) {
        return step;
    }
    // A closed gate swallows the key without collecting it.
    if (!gate.AcceptsTyping()) {
        step.Swallow = true;
        return step;
    }
    Collect(key, true, step);
    return step;
}

TCaptureStep TSwipeCapture::ReaderKeyPress(char16_t key, const TLayoutGate& gate, bool intoBox) {
    TCaptureStep step;
    // The reader's key is always collected, but reaches the box only on English with intoBox set.
    Collect(key, intoBox && gate.English(), step);
    step.Swallow = step.Swallow || !gate.English();
    return step;
}

void TSwipeCapture::Collect(char16_t key, bool typed, TCaptureStep& step) {
    // The "%" then falls through and is collected as the new swipe's first character.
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
    // Any key on an empty buffer clears the note, even one that starts no swipe.
    if (FRawTextFromCard.empty()) {
        FNote = {}; // the next swipe begins
        // A "%" always: it emptied the buffer above.
        if (key == u'%' || StartsSwipe(key)) {
            ++FSwipesBegun;
        }
    }
    // The flag sticks until the next "%", Enter or LostSwipe, so every later key is swallowed.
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

bool TSwipeCapture::StartsSwipe(char16_t key) const {
    for (const TFormatTrack* track :
         {&FReader.FormatTrack1(), &FReader.FormatTrack2(), &FReader.FormatTrack3()}) {
        const std::u16string& start = track->StartSentinel();
        if (!start.empty() && start.front() == key) {
            return true;
        }
    }
    return false;
}

TCaptureStep TSwipeCapture::LostSwipe() {
    TCaptureStep step;
    step.NotRead = true;
    // Handed back before clearing, so the box keeps what this swipe typed.
    step.Typed = FTyped;
    FRawTextFromCard.clear();
    FTyped.clear();
    FTooLong = false;
    FLicenseShown = false;
    FNote = LostKeysNote;
    return step;
}

void TSwipeCapture::EndSwipe(TCaptureStep& step) {
    const TEmptyOnExit emptyBuffer{FRawTextFromCard, FTyped};
    // Measured before the "\r" is appended: a lone Enter on an empty buffer is no swipe.
    const bool swipe = !FRawTextFromCard.empty();
    const bool tooLong = std::exchange(FTooLong, false);
    bool incomplete = tooLong;
    if (!tooLong) {
        FRawTextFromCard.push_back(u'\r');
        FReader.SetRawText(FRawTextFromCard);
        const TSwipeResult result = DecodeSwipe(FReader);
        // An Error leaves the shown licence and the note as they are.
        if (result.Status == TSwipeResult::TStatus::Error) {
            step.Error.assign(result.Error);
        }
        step.Decoded = result.Status == TSwipeResult::TStatus::Decoded;
        incomplete = result.Status == TSwipeResult::TStatus::Incomplete;
        FLicenseShown = FLicenseShown || step.Decoded;
    }
    // A lone Enter (a clerk's key in a box) is no swipe; an impossible card has its error box.
    if (swipe && incomplete) {
        step.NotRead = true;
        step.Typed = FTyped;
        FLicenseShown = false;
        FNote = tooLong ? TooLongNote : IncompleteNote;
    }
}

} // namespace tolvik::desk
