#pragma once

#include "desk/LicenseCopy.h"
#include "desk/LicenseView.h"
#include "desk/UsTyping.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::desk {

// What the status bar says: the idle note, for a while what was copied, until the next swipe
// begins the word on the last one (not read, or part of it reached the program in front), or
// what became of typing a licence into the program in front (--type).
enum class TNote { Idle, Copied, NotRead, Typing };

// What the front desk asks of a window: each call shows one thing or reports one state, and
// how is the toolkit's. The desk decides what to show and when (TFrontDesk); a window derives
// from this, turns its events into the desk's calls and draws.
class TFrontDeskView {
public:
    virtual ~TFrontDeskView() = default;

    // One box's text (empty: the box is cleared).
    virtual void ShowBoxText(TBox box, const std::u16string& text) = 0;
    // The checks of the licence shown, beside their boxes and as marks on them (BoxMarkOf);
    // any checks shown before go.
    virtual void ShowChecks(const std::vector<TCheckView>& checks) = 0;
    virtual void ClearChecks() = 0;
    // The error box, owned by the window; returns once it is dismissed.
    virtual void ShowError(const std::u16string& text) = 0;
    // The keyboard indicator's text.
    virtual void ShowIndicator(const std::u16string& text) = 0;
    // The layout warning at the indicator, hidden again after hideMs.
    virtual void FlashLayoutWarning(const std::u16string& text, int hideMs) = 0;
    virtual void EnableCopy(bool enabled) = 0;
    // The licence on the clipboard in every format the toolkit offers; false when the
    // clipboard could not be had.
    virtual bool PutOnClipboard(const TLicenseCopy& copy, const std::string& json) = 0;
    // The status bar's text, of one kind (TNote) in place of the others. The window calls
    // TFrontDesk::NoteTimeUp once ms have passed after StartNoteTimer (a new start restarts
    // the time).
    virtual void ShowNote(const std::u16string& note, TNote kind) = 0;
    virtual void StartNoteTimer(int ms) = 0;
    // A reader's character typed into the focused edit box, if one of the window's has the
    // focus (the reader's keys are read by key code, not typed by the toolkit).
    virtual void TypeIntoFocusedBox(char16_t character) = 0;
    // The focused edit box, if one of the window's has the focus, shows text instead of what
    // it held (a swipe not read: what that swipe typed into it).
    virtual void SetFocusedBoxText(const std::u16string& text) = 0;
    // A swipe from the card reader's own device has ended with something to show (a licence,
    // a swipe not read, an error): the window asks for the user's attention where it is not
    // in front, and never takes the focus from the program that is.
    virtual void AskForAttention() = 0;

    // The English name of the active keyboard layout's language.
    virtual std::u16string ActiveLanguageName() const = 0;
    // Whether the window can tell what the active layout types on each key (ActiveLayoutKey);
    // where it cannot, a layout is taken to type as its language's name says.
    virtual bool KnowsLayoutKeys() const = 0;
    // What the active layout types on a key (evdev code, on Windows the scan code of set 1)
    // with or without Shift; a dead key as such.
    virtual TTypedKey ActiveLayoutKey(uint32_t keyCode, bool shift) const = 0;
    // The user's date separator, for the birth date.
    virtual std::u16string DateSeparator() const = 0;
};

} // namespace tolvik::desk
