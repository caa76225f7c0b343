#include "desk/FrontDesk.h"

#include "cardreader/LicenseChecks.h"
#include "cardreader/LocalToday.h"
#include "desk/FrontDeskView.h"
#include "desk/UsTyping.h"
#include "records/LicenseJson.h"

#include <string_view>
#include <utility>

namespace tolvik::desk {

namespace {

// A fixed order, the same in every window, so that what assistive tools hear of a swipe's
// change is the same in each: the number and type first, the name after the birth date.
constexpr TBox FillOrder[] = {TBox::DRIVING_NO, TBox::DRIVING_TYPE, TBox::CID,
                              TBox::SEX,        TBox::BIRTHDATE,    TBox::OWNERNAME,
                              TBox::ISSUE_BY,   TBox::EXPIRE_DATE};
constexpr TBox ClearOrder[] = {TBox::CID,          TBox::SEX,         TBox::BIRTHDATE,
                               TBox::OWNERNAME,    TBox::EXPIRE_DATE, TBox::DRIVING_NO,
                               TBox::DRIVING_TYPE, TBox::ISSUE_BY};

} // namespace

std::u16string TFrontDesk::IdleNote() {
    constexpr std::string_view version = TOLVIK_VERSION;
    return u"Tolvik Thai Driving License Reader " + std::u16string(version.begin(), version.end()) +
           u" \u2014 free software, GNU GPL v3+";
}

TFrontDesk::TFrontDesk(TFrontDeskView& view) : FView(view) {}

void TFrontDesk::FormCreate() {
    // The reader's summary shows the birth date as the boxes do.
    FCapture.TolvikMagneticStripeReader1().SetDateSeparator(FView.DateSeparator());
    // The English name, as on every layout change: the gate compares with "KBD: ENGLISH".
    FGate.SetLanguage(FView.ActiveLanguageName(), ActiveLayoutTypesAsUs());
    ShowIndicator();
    ShowNote(RestingNote(), TNote::Idle);
    FView.EnableCopy(FShown.has_value());
}

void TFrontDesk::ShowIndicator() {
    FView.ShowIndicator(FGate.IndicatorText());
}

bool TFrontDesk::FormKeyPress(char16_t key, bool editFocused) {
    return ShowCaptureStep(FCapture.FormKeyPress(key, editFocused, FGate));
}

void TFrontDesk::SetUsLayout(const TReaderKeyTable& usLayout) {
    FUsLayout = &usLayout;
    FReaderKeys.emplace(usLayout);
    // The layout was judged without the US keys when the window was made.
    FGate.SetLanguage(FView.ActiveLanguageName(), ActiveLayoutTypesAsUs());
    ShowIndicator();
}

void TFrontDesk::EnableAnyLayout(const TReaderKeyTable& usLayout) {
    FAnyLayout = true;
    SetUsLayout(usLayout);
}

bool TFrontDesk::ActiveLayoutTypesAsUs() const {
    if (FUsLayout == nullptr || !FView.KnowsLayoutKeys()) {
        return true;
    }
    return TypesAsUs(*FUsLayout, [this](uint32_t keyCode, bool shift) {
        return FView.ActiveLayoutKey(keyCode, shift);
    });
}

void TFrontDesk::ReaderKey(uint32_t evdevCode, bool press) {
    if (!FReaderKeys) {
        return;
    }
    const char16_t key = FReaderKeys->Key(evdevCode, press);
    if (key != 0) {
        ReaderCharacter(key);
    }
}

void TFrontDesk::ReaderCharacter(char16_t key) {
    // Enter only decodes; it types nothing into a box.
    if (ShowCaptureStep(FCapture.ReaderKeyPress(key, FGate)) && key != u'\r') {
        FView.TypeIntoFocusedBox(key);
    }
}

void TFrontDesk::DeviceCharacter(char16_t key, bool typed) {
    const TCaptureStep step = FCapture.ReaderKeyPress(key, FGate, typed);
    // Before an error box would keep the window busy.
    if (step.Decoded || step.NotRead || !step.Error.empty()) {
        FView.AskForAttention();
    }
    // Where the focus was at the swipe's Enter, before showing it could move it. With our
    // window in front (typed) the licence is only shown.
    const bool typeIt = step.Decoded && FTyper != nullptr && !typed;
    const TTypeTarget target = typeIt ? FTyper->FocusTarget() : TTypeTarget{};
    if (ShowCaptureStep(step) && typed && key != u'\r') {
        FView.TypeIntoFocusedBox(key);
    }
    if (typeIt) {
        TypeLicense(target);
    }
}

void TFrontDesk::SetTyping(TKeyTyper& typer, TTypeTemplate typeTemplate, int delayMs) {
    FTyper = &typer;
    FTypeTemplate = std::move(typeTemplate);
    FTypeDelayMs = delayMs;
}

void TFrontDesk::TypeLicense(const TTypeTarget& target) {
    if (target.Ours) {
        return;
    }
    if (target.Window == 0) {
        ShowNote(u"ไม่ได้พิมพ์, not typed: no program has the keyboard focus", TNote::Typing);
        FView.AskForAttention();
        return;
    }
    TTypeKeys keys = TemplateKeys(
        *FTypeTemplate,
        MakeTypedLicense(FCapture.License(), FCapture.TolvikMagneticStripeReader1().CardData()));
    if (!keys.Problem.empty()) {
        ShowNote(keys.Problem, TNote::Typing);
        FView.AskForAttention();
        return;
    }
    FTypingQueue.push_back(TPendingTyping{target, std::move(keys.Keys)});
    StartNextTyping();
}

void TFrontDesk::StartNextTyping() {
    if (FTyping || FTypingQueue.empty()) {
        return;
    }
    TPendingTyping next = std::move(FTypingQueue.front());
    FTypingQueue.pop_front();
    FTyping = true;
    FTypingTarget = next.Target;
    FTyper->Type(next.Target, std::move(next.Keys), FTypeDelayMs,
                 [this](const TTypingOutcome& outcome) { TypingEnded(outcome); });
}

void TFrontDesk::TypingEnded(const TTypingOutcome& outcome) {
    FTyping = false;
    ShowNote(TypingNote(FTypingTarget, outcome), TNote::Typing);
    // The clerk is looking at the other program.
    if (outcome.End != TTypingEnd::Typed) {
        FView.AskForAttention();
    }
    StartNextTyping();
}

void TFrontDesk::DeviceSwipe(std::u16string_view swipe) {
    for (const char16_t key : swipe) {
        DeviceCharacter(key, false);
    }
    DeviceCharacter(u'\r', false);
}

void TFrontDesk::DeviceSwipeLost() {
    FView.AskForAttention();
    ShowCaptureStep(FCapture.LostSwipe());
}

void TFrontDesk::DeviceSwipeLeaked() {
    FLeaked = true;
    if (FCapture.RawTextFromCard().empty()) {
        // Said after the swipe was shown: a look at the program in front is asked for.
        FView.AskForAttention();
    }
    ShowSwipeNote();
}

void TFrontDesk::SetRestingNote(std::u16string note) {
    FRestingNote = std::move(note);
    if (FNote == TNote::Idle) {
        ShowNote(RestingNote(), TNote::Idle);
    }
}

std::u16string TFrontDesk::RestingNote() const {
    return FRestingNote.empty() ? IdleNote() : FRestingNote;
}

bool TFrontDesk::ShowCaptureStep(const TCaptureStep& step) {
    const bool collecting = !FCapture.RawTextFromCard().empty();
    if (step.ClearFields || (collecting && !FCollecting)) {
        FLeaked = false; // the next swipe begins
    }
    FCollecting = collecting;
    if (step.ClearFields) {
        ClearFields();
    }
    if (step.Decoded) {
        TolvikMagneticStripeReader1ReadCardSuccess(FCapture.TolvikMagneticStripeReader1(),
                                                   FCapture.License());
    }
    if (step.NotRead) {
        ShowNotRead(step);
    }
    FView.EnableCopy(FShown.has_value());
    ShowSwipeNote();
    if (step.Decoded && FCopyOnRead) {
        CopyLicense();
        // Copied all the same; that part of the swipe reached the program in front is what
        // the clerk must see.
        if (FNote == TNote::Copied && !FSwipeNote.empty()) {
            ShowNote(FSwipeNote, TNote::NotRead);
        }
    }
    if (!step.Error.empty()) {
        // The error leaves the key press: the character goes no further.
        FView.ShowError(step.Error);
        return false;
    }
    return !step.Swallow;
}

void TFrontDesk::TolvikMagneticStripeReader1ReadCardSuccess(TTolvikMagneticStripeReader&,
                                                            const TDrivingLicenseInfo& CardData) {
    // The checks once per swipe: what the boxes show, what Copy hands on and its JSON all
    // judge by the same day.
    const TLicenseChecks checks = CheckLicense(CardData, ReferenceDate());
    TLicenseView view = MakeLicenseView(CardData, checks, FView.DateSeparator());
    TLicenseCopy copy = MakeLicenseCopy(view);
    FShown = TShown{std::move(view), std::move(copy), LicenseJson(CardData, &checks)};
    for (const TBox box : FillOrder) {
        FView.ShowBoxText(box, FShown->View.Box(box));
    }
    FView.ShowChecks(FShown->View.Checks);
}

void TFrontDesk::ShowNotRead(const TCaptureStep& step) {
    // Emptied as by a "%", the focused box keeping what this swipe typed into it.
    ClearFields();
    FView.SetFocusedBoxText(step.Typed);
}

std::u16string TFrontDesk::SwipeNote() const {
    const std::u16string_view note = FCapture.Note();
    if (!FLeaked) {
        return std::u16string(note);
    }
    return std::u16string(note.empty() ? LeakedNote : LeakedNotReadNote);
}

void TFrontDesk::ShowSwipeNote() {
    std::u16string note = SwipeNote();
    if (note == FSwipeNote) {
        return;
    }
    FSwipeNote = std::move(note);
    if (!FSwipeNote.empty()) {
        // In place of a word on a copy: what the boxes show now is no licence, or came with
        // keys that reached the program in front.
        ShowNote(FSwipeNote, TNote::NotRead);
    } else if (FNote == TNote::NotRead) {
        ShowNote(RestingNote(), TNote::Idle);
    }
}

void TFrontDesk::ShowNote(const std::u16string& note, TNote kind) {
    FNote = kind;
    FView.ShowNote(note, kind);
}

void TFrontDesk::ClearFields() {
    FShown.reset();
    for (const TBox box : ClearOrder) {
        FView.ShowBoxText(box, std::u16string());
    }
    FView.ClearChecks();
    FView.EnableCopy(false);
}

void TFrontDesk::CopyLicense() {
    if (!FShown) {
        return;
    }
    if (FView.PutOnClipboard(FShown->Copy, FShown->Json)) {
        ShowNote(CopiedNote(FShown->View), TNote::Copied);
        FView.StartNoteTimer(CopiedNoteMs);
    }
}

void TFrontDesk::NoteTimeUp() {
    if (FNote != TNote::Copied) {
        return;
    }
    // The word on the swipe shown, if it has one, outlasts the copy's.
    if (!FSwipeNote.empty()) {
        ShowNote(FSwipeNote, TNote::NotRead);
    } else {
        ShowNote(RestingNote(), TNote::Idle);
    }
}

void TFrontDesk::InputLanguageChanged() {
    const bool thai = FGate.LanguageChanged(FView.ActiveLanguageName(), ActiveLayoutTypesAsUs());
    // A Shift held under the old layout's reading is the keyboard's own now, or gone.
    if (FReaderKeys) {
        FReaderKeys->ReleaseShift();
    }
    ShowIndicator();
    if (thai) {
        FView.FlashLayoutWarning(std::u16string(LayoutWarningText), LayoutWarningMs);
    }
}

TDate TFrontDesk::ReferenceDate() const {
    return FReferenceDate ? *FReferenceDate : LocalToday();
}

} // namespace tolvik::desk
