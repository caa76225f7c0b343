#pragma once

#include "app/Anchoring.h"
#include "app/platform/KeyboardLayout.h"
#include "cardreader/LicenseChecks.h"
#include "cardreader/MagneticStripeReader.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm2;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace tolvik::app {

class THintWindow;

// The main window: collects the keystrokes of a swipe, hands them to the stripe reader on
// Enter and shows the decoded licence in eight edit boxes. Typing is accepted only while the
// keyboard indicator reads "KBD: ENGLISH".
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
    TAnchoring FAnchoring{QSize(ClientWidth, ClientHeight)};
    QPointer<THintWindow> FLayoutWarning;
    // The indicator's geometry as laid out in the form; it keeps its right edge.
    QRect FIndicatorDesign;
    QLabel* FNote = nullptr;
    QLabel* FChecksPanel = nullptr;
    std::optional<TDate> FReferenceDate;
};

} // namespace tolvik::app
