#pragma once

#include "cardreader/MagneticStripeReader.h"

#include <string>

namespace tolvik::desk {

class TLayoutGate;

// What the window does for one typed character, in this order: empty the boxes, let the
// character through to the focused box or not, show the decoded licence or the error.
struct TCaptureStep {
    bool Swallow = false;     // the character reaches neither the buffer nor the box
    bool ClearFields = false; // "%": the eight boxes and their checks are emptied
    bool Decoded = false;     // Enter decoded a licence: TSwipeCapture::License()
    std::u16string Error;     // Enter met an impossible card: the text for the error box

    friend bool operator==(const TCaptureStep&, const TCaptureStep&) = default;
};

// The keystroke capture of the main window: collects the characters of a swipe and hands
// them to the stripe reader on Enter. A "%" starts a new swipe, so that what a swipe cut
// short (a reader pulled away, a layout switched half-way) left behind never mixes with the
// next one.
class TSwipeCapture {
public:
    TSwipeCapture();
    TSwipeCapture(const TSwipeCapture&) = delete;
    TSwipeCapture& operator=(const TSwipeCapture&) = delete;

    TTolvikMagneticStripeReader& TolvikMagneticStripeReader1() { return FReader; }

    // The characters collected since the last Enter.
    const std::u16string& RawTextFromCard() const { return FRawTextFromCard; }

    // One typed character. editFocused: one of the window's edit boxes has the focus (else
    // the character goes its normal way and nothing is captured). The gate then decides
    // whether typing is taken at all. On Enter ('\r') the buffer is decoded and emptied,
    // whatever the outcome.
    TCaptureStep FormKeyPress(char16_t key, bool editFocused, const TLayoutGate& gate);

    // A card reader's key read by its key code as the US layout types it (any layout): the
    // capture takes it whatever the layout, since the key says what the reader meant. Swallow
    // then says that the layout's own character must stay out of the box, as typing does
    // while the gate is closed.
    TCaptureStep ReaderKeyPress(char16_t key, const TLayoutGate& gate);

    // The licence of the last swipe that decoded.
    const TDrivingLicenseInfo& License() const { return FReader.DrivingLicenseInfo(); }

    // Whether the boxes show a licence: one decoded and not cleared since by a "%". A swipe
    // that does not decode leaves what is shown as it is.
    bool LicenseShown() const { return FLicenseShown; }

private:
    // The steps after the gate: "%" starts a new swipe, the character is collected, Enter
    // decodes and empties the buffer.
    void Collect(char16_t key, TCaptureStep& step);

    TTolvikMagneticStripeReader FReader;
    std::u16string FRawTextFromCard;
    bool FLicenseShown = false;
};

} // namespace tolvik::desk
