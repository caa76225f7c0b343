#pragma once

#include "app/Anchoring.h"
#include "app/platform/KeyboardLayout.h"
#include "cardreader/MagneticStripeReader.h"
#include "desk/FormDesign.h"
#include "desk/FrontDesk.h"
#include "desk/FrontDeskView.h"
#include "desk/LayoutGate.h"
#include "desk/LicenseView.h"
#include "desk/ReaderKeys.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Ui {
class TForm2;
}

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tolvik::app {

class THintWindow;

// The main window: collects the keystrokes of a swipe, hands them to the stripe reader on
// Enter and shows the decoded licence in eight edit boxes, each check of the licence beside
// the box it judges. Typing is accepted only while the keyboard indicator reads
// "KBD: ENGLISH". What the window does with a key, and what it shows, the front desk
// decides (desk::TFrontDesk); the window builds the widgets, turns Qt's events into the
// desk's calls and shows what the desk says (its desk::TFrontDeskView).
//
// With EnableAnyLayout, key events that carry an X key code are read as a card reader's keys
// instead (the character the US layout gives the key, Shift taken from the Shift keys' own
// presses and releases) and captured whatever the active layout; what the layout itself
// would type still stays out of the boxes while it is not English.
class TForm2 : public QWidget, public desk::TFrontDeskView {
    Q_OBJECT

public:
    static constexpr int ClientWidth = desk::form::ClientSize.Width;
    static constexpr int ClientHeight = desk::form::ClientSize.Height;
    static constexpr int WindowFontPixels = desk::form::WindowFontPixels;
    static constexpr int LabelFontPixels = desk::form::LabelFontPixels;
    static constexpr int LayoutWarningMs = desk::TFrontDesk::LayoutWarningMs;
    static constexpr std::u16string_view EnglishIndicator = desk::TLayoutGate::EnglishIndicator;
    static constexpr std::u16string_view Label4HintText = desk::TFrontDesk::LayoutWarningText;

    // The layout layer must outlive the window.
    // dateSeparator: the user's, for the birth date (the locale's, taken once at start).
    explicit TForm2(platform::KeyboardLayout& keyboardLayout, std::u16string dateSeparator = u"/",
                    QWidget* parent = nullptr);
    ~TForm2() override;

    // Controls, by their names in the form.
    QLabel* Label1() const;
    QLabel* Label4() const;
    QLineEdit* EdtDRIVING_NO() const;
    QLineEdit* EdtDRIVING_TYPE() const;
    QLineEdit* EdtCID() const;
    QLineEdit* EdtOWNERNAME() const;
    QLineEdit* EdtSEX() const;
    QLineEdit* EdtBIRTHDATE() const;
    QLineEdit* EdtEXPIRE_DATE() const;
    QLineEdit* EdtISSUE_BY() const;
    QPushButton* Button1() const;
    QPushButton* Button3() const;
    // Copy: the licence shown to the clipboard; enabled while a licence is shown.
    QPushButton* Button2() const;
    QStatusBar* StatusBar1() const;
    // The status bar's word that a licence was copied, while it shows.
    QLabel* StatusBar1CopiedNote() const;
    // The status bar's word that the last swipe was not read, while it shows.
    QLabel* StatusBar1SwipeNote() const { return FSwipeNote; }
    // The edit box of a licence item, and the label beside it that shows the item's check
    // (the age beside the birth date, the expiry's and the number's verdicts); nullptr for a
    // box that has no check.
    QLineEdit* Box(desk::TBox box) const;
    QLabel* CheckLabel(desk::TBox box) const;

    // The characters collected since the last Enter.
    const std::u16string& RawTextFromCard() const { return FDesk.RawTextFromCard(); }
    TTolvikMagneticStripeReader& TolvikMagneticStripeReader1() {
        return FDesk.TolvikMagneticStripeReader1();
    }

    // Label4's hint, shown only by ShowLayoutWarning.
    QString Label4Hint() const;

    // The last layout warning shown, while it is on screen.
    THintWindow* LayoutWarning() const;

    // Reads the reader's keys from their X key codes from now on; the table must outlive the
    // window.
    void EnableAnyLayout(const desk::TReaderKeyTable& readerKeys);
    bool AnyLayout() const { return FDesk.AnyLayout(); }
    // The US layout's keys, without --any-layout: the gate asks whether the active layout types
    // as the US one does, and an English layout that does not (US International's dead keys)
    // is read by key code. The table must outlive the window.
    void SetUsLayout(const desk::TReaderKeyTable& readerKeys);
    // The reader's keys are read by their key codes now.
    bool ReadsKeyCodes() const { return FDesk.ReadsKeyCodes(); }

    // Whether a raw X key belongs to the capture: a reader's key or a Shift key, pressed
    // without Control, Alt or Super while one of the window's edit boxes has the focus. Asked
    // as each key is read from the X server, before any of them is delivered: taking the next
    // card's first key at the error box takes the rest of that card at once.
    bool TakesRawKey(QObject* focusObject, uint32_t xKeyCode, uint16_t xState);
    // Where the raw keys the window takes are to be sent: the capture's own receiver, which
    // stays the same whatever has the focus when they arrive.
    QObject* RawKeyReceiver() const;

    void ClearFields() { FDesk.ClearFields(); }

    // Copies the licence shown, as text (one spreadsheet row), HTML and JSON; nothing, and
    // the clipboard as it was, while no licence is shown.
    void CopyLicense() { FDesk.CopyLicense(); }
    // Copies each decoded licence at once (--copy-on-read).
    void SetCopyOnRead(bool copyOnRead) { FDesk.SetCopyOnRead(copyOnRead); }
    // --type: each licence the reader's own device reads while another program is in front is
    // typed into it (desk::TFrontDesk::SetTyping); the typer must stop before the window goes.
    void SetTyping(desk::TKeyTyper& typer, desk::TTypeTemplate typeTemplate, int delayMs) {
        FDesk.SetTyping(typer, std::move(typeTemplate), delayMs);
    }
    // How long the status bar says what was copied.
    static constexpr int CopiedNoteMs = desk::TFrontDesk::CopiedNoteMs;

    // A whole swipe from the card reader's own device (--reader), read whichever program has
    // the focus: captured as the reader's keys are, whatever the layout, and shown as a swipe
    // typed into the window is. The window does not take the focus from the program in
    // front (the clerk pastes there); it asks for attention where it is not the active one.
    void DeviceSwipe(std::u16string_view swipe);
    // A swipe from the card reader's own device that lost keys on its way: told as a swipe
    // not read, and never joined to the next.
    void DeviceSwipeLost();
    // The status bar says whether the reader's device is connected, or held by another
    // program (shown from the first call of either), in the desk's notes, which name the
    // device as told here first.
    void NameReaderDevice(std::u16string device) { FReaderDevice = std::move(device); }
    void ShowReaderConnected(bool connected);
    void ShowReaderHeldElsewhere(bool held);
    QLabel* StatusBar1ReaderNote() const { return FReaderNote; }

    // The date the licence checks judge by; none (the default): today's local date at each
    // swipe.
    void SetReferenceDate(std::optional<TDate> date) { FDesk.SetReferenceDate(date); }
    QString KeyboardLanguageName(const QString& layoutId) const;
    void ShowLayoutWarning();
    void InputLanguageChanged();

    // The window as the front desk's view.
    void ShowBoxText(desk::TBox box, const std::u16string& text) override;
    void ShowChecks(const std::vector<desk::TCheckView>& checks) override;
    void ClearChecks() override;
    void ShowError(const std::u16string& text) override;
    void ShowIndicator(const std::u16string& text) override;
    void FlashLayoutWarning(const std::u16string& text, int hideMs) override;
    void EnableCopy(bool enabled) override;
    bool PutOnClipboard(const desk::TLicenseCopy& copy, const std::string& json) override;
    void ShowNote(const std::u16string& note, desk::TNote kind) override;
    void StartNoteTimer(int ms) override;
    void TypeIntoFocusedBox(char16_t character) override;
    void SetFocusedBoxText(const std::u16string& text) override;
    void AskForAttention() override;
    std::u16string ActiveLanguageName() const override;
    bool KnowsLayoutKeys() const override;
    desk::TTypedKey ActiveLayoutKey(uint32_t keyCode, bool shift) const override;
    std::u16string DateSeparator() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TRawKeyReceiver;

    void FormCreate();
    // Key is set to 0 to swallow the character.
    void FormKeyPress(QObject* Sender, char16_t& Key);
    // The next swipe's first key typed at the error box (watched, event: a key press) closes
    // it (desk::TFrontDesk::ClosesErrorBox): true.
    bool SwipeKeyAtErrorBox(QObject* watched, QEvent* event);
    void CloseErrorBox();
    // A key typed at the error box after the swipe's key that closed it: true when it was the
    // window's.
    bool TypedPastErrorBox(QObject* watched, QEvent* event);
    // A character as typed into the window's box: captured, and shown unless swallowed.
    void TypeInto(QLineEdit* box, char16_t key);
    // After a dialog: the window takes the keyboard back into the box that had it.
    void TakeKeyboardBack(QLineEdit* box);
    // A key event of an edit box read as a reader's key: true to consume it, false to let it
    // pass, nothing when it is no reader key (it is then typed as without --any-layout).
    std::optional<bool> ReaderKeyEvent(const QKeyEvent& event);
    // A reader's key press or release, by X key code, that belongs to the capture.
    void ReaderKey(uint32_t xKeyCode, bool press);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    void ApplyFonts();
    // Labels size themselves to their text, never smaller than laid out in the form
    // (desk::form::FittedLabel).
    void AutoSizeLabels();
    void AutoSizeIndicator();
    // The check labels, inside their boxes at the right end.
    void CreateCheckLabels();
    // Each check label as wide as its verdict, the box's text kept clear of it.
    void PlaceCheckLabels();
    void SetUpAnchors();
    void ShowLayoutWarning(const QString& text, int hideMs);
    // The reader's state in the status bar, as last told.
    void ShowReaderNote();

    std::unique_ptr<Ui::TForm2> ui;
    platform::KeyboardLayout& FKeyboardLayout;
    std::unique_ptr<TRawKeyReceiver> FRawKeyReceiver;
    // The error box of a swipe is open; the next swipe's first key typed at it, which closed
    // it (0: none).
    bool FErrorBoxOpen = false;
    char16_t FSwipeKeyAtErrorBox = 0;
    // Raw keys: the next card's first key was read at the error box; its keys up to its Enter
    // are the capture's. FFirstKeyCode: the X key code of that first key, until its press is
    // delivered; FFirstKey: the character it was read as.
    bool FReadAfterErrorBox = false;
    uint32_t FFirstKeyCode = 0;
    char16_t FFirstKey = 0;
    // Typed keys that reached the closed error box are the next card's, up to its Enter.
    bool FTypingPastErrorBox = false;
    std::array<QLineEdit*, desk::BoxCount> FBoxes{};
    std::array<QLabel*, desk::BoxCount> FCheckLabels{};
    TAnchoring FAnchoring{QSize(ClientWidth, ClientHeight)};
    QPointer<THintWindow> FLayoutWarning;
    QLabel* FNote = nullptr;
    QLabel* FCopiedNote = nullptr;
    QLabel* FSwipeNote = nullptr;
    QLabel* FReaderNote = nullptr;
    std::u16string FReaderDevice;
    bool FReaderConnected = false;
    bool FReaderHeldElsewhere = false;
    QTimer* FCopiedNoteTimer = nullptr;
    std::u16string FDateSeparator;
    desk::TFrontDesk FDesk{*this};
};

} // namespace tolvik::app
