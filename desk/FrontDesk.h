#pragma once

#include "cardreader/Date.h"
#include "desk/FrontDeskView.h"
#include "desk/KeyTyper.h"
#include "desk/LayoutGate.h"
#include "desk/LicenseCopy.h"
#include "desk/LicenseView.h"
#include "desk/ReaderKeys.h"
#include "desk/SwipeCapture.h"
#include "desk/TypeTemplate.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tolvik::desk {

// The front desk: what the main window does and shows, decided once for every window. It
// owns the capture of a swipe, the layout gate, the reader's keys, the licence shown (its
// view, checks and copy made once per swipe), Copy and --copy-on-read, the status bar's note
// and its time, and the layout warning; the window (a TFrontDeskView) turns its toolkit's
// events into these calls and shows what it is told.
class TFrontDesk {
public:
    // The hint pause of 500 ms plus 15: the warning goes as a hint would.
    static constexpr int LayoutWarningMs = 515;
    // How long the status bar says what was copied.
    static constexpr int CopiedNoteMs = 4000;
    static constexpr std::u16string_view LayoutWarningText =
        u"Keyboard Layout is not English\r\nPlease change keyboard layout to English.";
    // The status bar's word on a device swipe part of which reached the program in front
    // (the system let some of its keys through to it), until the next swipe begins: one that
    // was read, and one that was not.
    static constexpr std::u16string_view LeakedNote =
        u"บางส่วนของการรูดบัตรไปถึงโปรแกรมอื่น, part of this swipe reached the program in front";
    static constexpr std::u16string_view LeakedNotReadNote =
        u"อ่านบัตรไม่ครบ, swipe not read: part of this swipe reached the program in front, "
        u"swipe again";
    // The status bar's note while nothing else is said: the product's full name.
    static std::u16string IdleNote();

    // The view must outlive the desk.
    explicit TFrontDesk(TFrontDeskView& view);
    TFrontDesk(const TFrontDesk&) = delete;
    TFrontDesk& operator=(const TFrontDesk&) = delete;

    // The window is built: the indicator for the active layout, the idle note, Copy disabled;
    // the reader takes the view's date separator for its summary.
    void FormCreate();

    // One character typed by the toolkit. editFocused: one of the window's edit boxes has
    // the focus. False when the character is to go no further: swallowed by the gate, or
    // its swipe ended in the error box.
    [[nodiscard]] bool FormKeyPress(char16_t key, bool editFocused);

    // The US layout's keys, so that the gate asks whether the active layout types as the US
    // one does: an English layout that does not (US International's dead keys, UK English)
    // has its reader's keys read by key code (ReadsKeyCodes). The table must outlive the desk.
    void SetUsLayout(const TReaderKeyTable& usLayout);
    // --any-layout: the reader's keys are read by key code whatever the layout.
    void EnableAnyLayout(const TReaderKeyTable& usLayout);
    bool AnyLayout() const { return FAnyLayout; }
    // The reader's keys are read by their key codes now (the window hands them to ReaderKey).
    bool ReadsKeyCodes() const { return FReaderKeys && (FAnyLayout || FGate.ReadsKeyCodes()); }
    // The US layout's keys once set; else null.
    const TReaderKeyTable* UsLayout() const { return FUsLayout; }
    // The reader's keys, once the US layout is set; else null.
    TReaderKeys* ReaderKeys() { return FReaderKeys ? &*FReaderKeys : nullptr; }
    const TReaderKeys* ReaderKeys() const { return FReaderKeys ? &*FReaderKeys : nullptr; }
    // A swipe's key by evdev code, press or release: the window's key events that belong to
    // the capture. A Shift key sets the reader's Shift; a reader's character goes on as
    // ReaderCharacter.
    void ReaderKey(uint32_t evdevCode, bool press);
    // A reader's character, already read: captured whatever the layout and, as the layout's
    // own typing would, typed into the focused box while the gate reads English. Enter only
    // decodes.
    void ReaderCharacter(char16_t key);
    // A character from the card reader's own device, read apart from the focus: captured as
    // the reader's keys are; typed: the window has the keyboard, and the character is also
    // typed into the focused box as the gate lets typing. The window asks for attention when
    // it ends a swipe.
    void DeviceCharacter(char16_t key, bool typed);
    // A whole swipe from the card reader's own device, its keys then its Enter, as
    // DeviceCharacter; nothing typed into a box.
    void DeviceSwipe(std::u16string_view swipe);
    // A swipe from the card reader's own device that lost keys on its way: not read, told as
    // a swipe not read is; what the device's characters collected of it so far is dropped.
    void DeviceSwipeLost();
    // --type: each licence the card reader's own device reads while another program has the
    // keyboard focus is typed into that program by typer, as the template says, delayMs
    // between keys; a licence read while one is being typed is typed after it. The typer
    // must outlive the desk, or stop calling back before it goes.
    void SetTyping(TKeyTyper& typer, TTypeTemplate typeTemplate, int delayMs);
    bool Typing() const { return FTyping; }
    // Part of the device swipe being read, or of the last one if none is being read now,
    // reached the program in front: the status bar says so (LeakedNote, or LeakedNotReadNote
    // for a swipe not read) until the next swipe begins, and a copy's note gives way to it.
    // Whether the swipe is read is its own keys' matter: one that lost keys on their way here
    // is told DeviceSwipeLost as well.
    void DeviceSwipeLeaked();
    // --reader on a system whose status bar tells the reader's state at rest: the note
    // shown in place of the idle note from now on.
    void SetRestingNote(std::u16string note);

    // How many swipes have begun (TSwipeCapture::SwipesBegun): a window that waits in a dialog
    // tells by it whether the next card began meanwhile.
    unsigned SwipesBegun() const { return FCapture.SwipesBegun(); }

    // While the error box of an impossible card is open: whether a key typed at it is the next
    // swipe's first key, whichever track the card begins with (TSwipeCapture::StartsSwipe; a
    // reader types the next card at once). Such a key closes the box and goes on to the
    // capture as typed into the box that had the focus (FormKeyPress): the card is read whole,
    // shown or told not read as any swipe. Every other key is the box's own (Enter or Space
    // closes it).
    bool ClosesErrorBox(char16_t key) const { return FCapture.StartsSwipe(key); }

    // The input language changed (each notification counts, changed or not): the indicator,
    // and the warning for Thai; a Shift held under the old layout is no longer the reader's.
    void InputLanguageChanged();

    // The eight boxes and their checks emptied.
    void ClearFields();
    // The licence shown to the clipboard, and the status bar says so for CopiedNoteMs;
    // nothing, and the clipboard as it was, while no licence is shown.
    void CopyLicense();
    // Copies each decoded licence at once (--copy-on-read).
    void SetCopyOnRead(bool copyOnRead) { FCopyOnRead = copyOnRead; }
    // The copied note's time is up: the idle note again (unless another note took its place).
    void NoteTimeUp();

    // The date the checks judge by; none (the default): today's local date at each swipe.
    void SetReferenceDate(std::optional<TDate> date) { FReferenceDate = date; }
    TDate ReferenceDate() const;

    const TSwipeCapture& Capture() const { return FCapture; }
    TTolvikMagneticStripeReader& TolvikMagneticStripeReader1() {
        return FCapture.TolvikMagneticStripeReader1();
    }
    const std::u16string& RawTextFromCard() const { return FCapture.RawTextFromCard(); }
    const TLayoutGate& Gate() const { return FGate; }
    // The licence shown, as its swipe showed it; null while none is.
    const TLicenseView* ShownLicense() const { return FShown ? &FShown->View : nullptr; }

private:
    // What the boxes show of one decoded licence, made once at its swipe.
    struct TShown {
        TLicenseView View;
        TLicenseCopy Copy;
        std::string Json;
    };

    // Shows what the capture said; false when the key is to go no further.
    bool ShowCaptureStep(const TCaptureStep& step);
    void TolvikMagneticStripeReader1ReadCardSuccess(TTolvikMagneticStripeReader& Sender,
                                                    const TDrivingLicenseInfo& CardData);
    void ShowIndicator();
    // A swipe not read: the boxes emptied, the focused one showing what the swipe typed.
    void ShowNotRead(const TCaptureStep& step);
    // The capture's word on the last swipe, or the idle note once the next swipe begins.
    void ShowSwipeNote();
    // The word on the swipe being read or the last one: the capture's, or that part of it
    // reached the program in front; empty when there is none.
    std::u16string SwipeNote() const;
    void ShowNote(const std::u16string& note, TNote kind);
    // The note at rest: the idle note, or the reader's state.
    std::u16string RestingNote() const;
    // The licence just decoded, typed into the window that had the focus at its Enter.
    void TypeLicense(const TTypeTarget& target);
    void StartNextTyping();
    void TypingEnded(const TTypingOutcome& outcome);
    // Whether the active layout types what a reader sends as the US layout does; true while
    // the US layout or the layout's keys are not known.
    bool ActiveLayoutTypesAsUs() const;

    TFrontDeskView& FView;
    TSwipeCapture FCapture;
    TLayoutGate FGate;
    std::optional<TReaderKeys> FReaderKeys;
    const TReaderKeyTable* FUsLayout = nullptr;
    bool FAnyLayout = false;
    TNote FNote = TNote::Idle;
    std::u16string FSwipeNote; // the swipe's note shown (SwipeNote)
    // Part of the swipe being read, or of the last one, reached the program in front.
    bool FLeaked = false;
    // The capture was collecting a swipe after the last step: the next swipe begins when it
    // collects again.
    bool FCollecting = false;
    std::u16string FRestingNote;
    std::optional<TShown> FShown;
    std::optional<TDate> FReferenceDate;
    bool FCopyOnRead = false;
    // --type
    struct TPendingTyping {
        TTypeTarget Target;
        std::vector<TTypeKey> Keys;
    };
    TKeyTyper* FTyper = nullptr;
    std::optional<TTypeTemplate> FTypeTemplate;
    int FTypeDelayMs = 0;
    std::deque<TPendingTyping> FTypingQueue;
    bool FTyping = false;
    TTypeTarget FTypingTarget;
};

} // namespace tolvik::desk
