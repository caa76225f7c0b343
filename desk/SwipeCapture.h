#pragma once

#include "cardreader/MagneticStripeReader.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvik::desk {

class TLayoutGate;

// What the window does for one typed character, in this order: empty the boxes, let the
// character through to the focused box or not, show the decoded licence or the error.
struct TCaptureStep {
    bool Swallow = false;     // the character reaches neither the buffer nor the box
    bool ClearFields = false; // "%": the eight boxes and their checks are emptied
    bool Decoded = false;     // Enter decoded a licence: TSwipeCapture::License()
    std::u16string Error;     // Enter met an impossible card: the text for the error box
    // Enter ended a swipe without a whole card, or one longer than any card: the boxes are
    // emptied with their checks, but the focused box shows Typed, what the swipe typed into
    // it, as after a "%"; no licence is shown any more and TSwipeCapture::Note() says why.
    bool NotRead = false;
    std::u16string Typed;

    friend bool operator==(const TCaptureStep&, const TCaptureStep&) = default;
};

// The keystroke capture of the main window: collects the characters of a swipe and hands
// them to the stripe reader on Enter. A "%" starts a new swipe, so that what a swipe cut
// short (a reader pulled away, a layout switched half-way) left behind never mixes with the
// next one. A swipe that ends without a whole card (no track 1 read, a track lost) takes the
// previous licence off the boxes, so that it is never taken for the new card's holder.
class TSwipeCapture {
public:
    // Longer than any card's three tracks by far: beyond it a swipe is no card (a stuck key,
    // a runaway device) and is no longer collected, nor typed into the box.
    static constexpr std::size_t MaxSwipeLength = 4096;
    // The status bar's word on a swipe not read, until the next swipe begins.
    static constexpr std::u16string_view IncompleteNote =
        u"อ่านบัตรไม่ครบ, swipe not read: swipe again";
    static constexpr std::u16string_view LostKeysNote =
        u"อ่านบัตรไม่ครบ, swipe not read: a swipe lost keys, swipe again";
    static constexpr std::u16string_view TooLongNote =
        u"อ่านบัตรไม่ได้ ข้อมูลยาวเกินไป, swipe not read: too long";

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
    // while the gate is closed. intoBox false: the key is typed into no box whatever the gate
    // says (the reader's own device with another program in front), so a swipe not read
    // leaves the focused box empty.
    TCaptureStep ReaderKeyPress(char16_t key, const TLayoutGate& gate, bool intoBox = true);

    // A swipe that lost keys on its way (the system dropped the reader's events, or they
    // reached another program): never decoded, and never joined to the next one. The swipe
    // collected so far is dropped; the boxes are told as after any swipe not read.
    TCaptureStep LostSwipe();

    // The licence of the last swipe that decoded.
    const TDrivingLicenseInfo& License() const { return FReader.DrivingLicenseInfo(); }

    // Whether the boxes show a licence: one decoded and not cleared since by a "%" or by a
    // swipe not read. An impossible card (the error box) leaves what is shown as it is.
    bool LicenseShown() const { return FLicenseShown; }

    // What the status bar says of the last swipe that was not read (IncompleteNote,
    // LostKeysNote, TooLongNote), from the moment it is known until the next swipe begins; empty
    // otherwise.
    std::u16string_view Note() const { return FNote; }

    // Whether a key is a swipe's first key: the start of one of the reader's tracks, "%" of
    // track 1, or, for a card whose first tracks are blank, ";" of track 2 or "+" of track 3.
    bool StartsSwipe(char16_t key) const;

    // How many swipes have begun: each "%", and each other track's start typed while nothing
    // was collected (a card without track 1). A window that waits in a dialog tells by it
    // whether the next card began meanwhile.
    unsigned SwipesBegun() const { return FSwipesBegun; }

private:
    // The steps after the gate: "%" starts a new swipe, the character is collected, Enter
    // decodes and empties the buffer. typed: the character also reaches the focused box.
    void Collect(char16_t key, bool typed, TCaptureStep& step);
    // Enter: the swipe collected is decoded, or told not read.
    void EndSwipe(TCaptureStep& step);

    TTolvikMagneticStripeReader FReader;
    std::u16string FRawTextFromCard;
    std::u16string FTyped;     // what the swipe so far typed into the focused box
    bool FTooLong = false;     // the swipe went past MaxSwipeLength
    std::u16string_view FNote; // IncompleteNote, TooLongNote or empty
    bool FLicenseShown = false;
    unsigned FSwipesBegun = 0;
};

} // namespace tolvik::desk
