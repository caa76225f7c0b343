#pragma once

#include "app/Anchoring.h"
#include "app/platform/KeyboardLayout.h"
#include "cardreader/LicenseChecks.h"
#include "cardreader/MagneticStripeReader.h"

#include <QWidget>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm2;
}

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace tolvik::keymap {
class ReaderKeyMap;
}

namespace tolvik::app {

class THintWindow;

// The main window: collects the keystrokes of a swipe, hands them to the stripe reader on
// Enter and shows the decoded licence in eight edit boxes. Typing is accepted only while the
// keyboard indicator reads "KBD: ENGLISH".
//
// With EnableAnyLayout, key events that carry an X key code are read as a card reader's keys
// instead (the character the US layout gives the key, Shift taken from the Shift keys' own
// presses and releases) and captured whatever the active layout; what the layout itself
// would type still stays out of the boxes while it is not English.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 736;
    static constexpr int ClientHeight = 639;
    static constexpr int WindowFontPixels = 21;
    static constexpr int LabelFontPixels = 24;
    static constexpr int ChecksFontPixels = 11;
    // The hint pause of 500 ms plus 15.
    static constexpr int LayoutWarningMs = 515;
    static constexpr const char16_t* EnglishIndicator = u"KBD: ENGLISH";
    static constexpr const char16_t* Label4HintText =
        u"Keyboard Layout is not English\r\nPlease change keyboard layout to English.";

    // The layout layer must outlive the window.
    explicit TForm2(platform::KeyboardLayout& keyboardLayout, QWidget* parent = nullptr);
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
    QStatusBar* StatusBar1() const;
    // The status-bar panel with the checks of the last decoded licence, left of the note.
    QLabel* StatusBar1Checks() const;

    // The characters collected since the last Enter.
    const std::u16string& RawTextFromCard() const { return FRawTextFromCard; }
    TTolvikMagneticStripeReader& TolvikMagneticStripeReader1() {
        return FTolvikMagneticStripeReader1;
    }

    // Label4's hint, shown only by ShowLayoutWarning.
    QString Label4Hint() const;

    // The last layout warning shown, while it is on screen.
    THintWindow* LayoutWarning() const;

    // Reads the reader's keys from their X key codes from now on; the key map must outlive
    // the window.
    void EnableAnyLayout(const keymap::ReaderKeyMap& readerKeys);
    bool AnyLayout() const { return FReaderKeys != nullptr; }

    // Whether a raw X key belongs to the capture: a reader's key or a Shift key, pressed
    // without Control, Alt or Super while one of the window's edit boxes has the focus.
    bool TakesRawKey(QObject* focusObject, uint32_t xKeyCode, uint16_t xState) const;

    void ClearFields();

    // The date the licence checks judge by; none (the default): today's local date at each
    // swipe.
    void SetReferenceDate(std::optional<TDate> date) { FReferenceDate = date; }
    QString KeyboardLanguageName(const QString& layoutId) const;
    void ShowLayoutWarning();
    void InputLanguageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    // Key is set to 0 to swallow the character.
    void FormKeyPress(QObject* Sender, char16_t& Key);
    // FormKeyPress's steps after the layout check: "%" clears the boxes, the character is
    // collected, Enter decodes and empties the buffer.
    void CaptureKey(char16_t Key);
    // A key event read as a reader's key: true to consume it, false to let it pass, nothing
    // when it is no reader key (it is then typed as before).
    std::optional<bool> ReaderKeyEvent(QLineEdit* edit, const QKeyEvent& event);
    // The reader's character of a key, 0 for none: printable ASCII or Enter only.
    char16_t ReaderCharacter(uint32_t xKeyCode) const;
    void TolvikMagneticStripeReader1ReadCardSuccess(TTolvikMagneticStripeReader& Sender,
                                                    const TDrivingLicenseInfo& CardData);
    void Button1Click();
    void Button3Click();

    void ApplyFonts();
    // Labels size themselves to their text, never smaller than laid out in the form.
    void AutoSizeLabels();
    void AutoSizeIndicator();
    void SetUpAnchors();
    // Indicator text "KBD: " and the language name, letters a-z upper-cased.
    void SetIndicator(const QString& languageName);
    // The checks of a decoded licence in the panel and as marks on the boxes they concern.
    void ShowChecks(const TDrivingLicenseInfo& CardData);
    void ClearChecks();
    // Shows the note when it fits beside the checks, hides it when not.
    void FitStatusBar();

    std::unique_ptr<Ui::TForm2> ui;
    platform::KeyboardLayout& FKeyboardLayout;
    TTolvikMagneticStripeReader FTolvikMagneticStripeReader1;
    std::u16string FRawTextFromCard;
    const keymap::ReaderKeyMap* FReaderKeys = nullptr;
    // The Shift keys held, by their X key codes, from their own presses and releases.
    std::bitset<256> FReaderShiftKeys;
    TAnchoring FAnchoring{QSize(ClientWidth, ClientHeight)};
    QPointer<THintWindow> FLayoutWarning;
    // The indicator's geometry as laid out in the form; it keeps its right edge.
    QRect FIndicatorDesign;
    QLabel* FNote = nullptr;
    QLabel* FChecksPanel = nullptr;
    std::optional<TDate> FReferenceDate;
};

} // namespace tolvik::app
