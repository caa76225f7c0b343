#include "app/TForm2.h"

#include "app/BoxMark.h"
#include "app/BuildInfo.h"
#include "app/THintWindow.h"
#include "app/TfrmAbout.h"
#include "cardreader/LicenseCheckTexts.h"
#include "cardreader/LocalToday.h"
#include "cardreader/TextUtils.h"
#include "keymap/ReaderKeyMap.h"
#include "ui_TForm2.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>
#include <algorithm>
#include <functional>

namespace tolvik::app {

namespace {

QString Str(std::u16string_view text) {
    return QStringView(text).toString();
}

QFont FormFont(int pixels) {
    QFont font(QStringLiteral("FontAwesome"));
    font.setPixelSize(pixels);
    return font;
}

// The layout's minimum width from its widgets' size hints as they are now: nested layouts
// keep what they computed until they are invalidated themselves.
int FreshMinimumWidth(QLayout* layout) {
    const std::function<void(QLayoutItem*)> invalidate = [&](QLayoutItem* item) {
        item->invalidate();
        if (QLayout* nested = item->layout()) {
            for (int i = 0; i < nested->count(); ++i) {
                invalidate(nested->itemAt(i));
            }
        }
    };
    invalidate(layout);
    return layout->minimumSize().width();
}

// Emptied when it goes out of scope, also when an exception passes.
struct TEmptyOnExit {
    std::u16string& Text;
    ~TEmptyOnExit() { Text.clear(); }
};

} // namespace

TForm2::TForm2(platform::KeyboardLayout& keyboardLayout, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm2>()), FKeyboardLayout(keyboardLayout) {
    ui->setupUi(this);
    resize(ClientWidth, ClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Lets a style sheet paint the window's background.
    setAttribute(Qt::WA_StyledBackground);
    ApplyFonts();
    FIndicatorDesign = ui->Label4->geometry();
    AutoSizeLabels();

    FNote = new QLabel(
        QStringLiteral(TOLVIK_PROGRAM_NAME " " TOLVIK_VERSION " \u2014 free software, GNU GPL v3+"),
        ui->StatusBar1);
    FNote->setObjectName(QStringLiteral("StatusBar1Panel0"));
    FNote->setFont(QApplication::font());
    // Never squeezed, so never clipped: where it does not fit it gives way (FitStatusBar).
    FNote->setMinimumWidth(std::max(50, FNote->sizeHint().width()));
    // The checks come first: they change with every licence, the note never does. A font of
    // fixed size, like the window's own: the longest line of checks fits in the window's
    // width whatever the desktop's font; Thai first, like the boxes.
    FChecksPanel = new QLabel(ui->StatusBar1);
    FChecksPanel->setObjectName(QStringLiteral("StatusBar1Checks"));
    FChecksPanel->setTextFormat(Qt::PlainText);
    QFont checksFont = QApplication::font();
    checksFont.setFamilies({QStringLiteral("Loma"), QApplication::font().family()});
    checksFont.setPixelSize(ChecksFontPixels);
    FChecksPanel->setFont(checksFont);
    ui->StatusBar1->addWidget(FChecksPanel);
    ui->StatusBar1->addWidget(FNote);
    SetUpAnchors();

    // The window ignores the reader's OnAfterReadCard: only a decoded licence concerns it.
    FTolvikMagneticStripeReader1.SetOnReadCardSuccess(
        [this](TTolvikMagneticStripeReader& sender, const TDrivingLicenseInfo& cardData) {
            TolvikMagneticStripeReader1ReadCardSuccess(sender, cardData);
        });
    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(&FKeyboardLayout, &platform::KeyboardLayout::LayoutChanged, this,
            &TForm2::InputLanguageChanged);

    // Key preview: the window sees every typed character before the focused control.
    qApp->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
    ui->EdtDRIVING_NO->setFocus();
    FormCreate();
}

TForm2::~TForm2() {
    qApp->removeEventFilter(this);
}

QLabel* TForm2::Label1() const {
    return ui->Label1;
}
QLabel* TForm2::Label4() const {
    return ui->Label4;
}
QLineEdit* TForm2::EdtDRIVING_NO() const {
    return ui->EdtDRIVING_NO;
}
QLineEdit* TForm2::EdtDRIVING_TYPE() const {
    return ui->EdtDRIVING_TYPE;
}
QLineEdit* TForm2::EdtCID() const {
    return ui->EdtCID;
}
QLineEdit* TForm2::EdtOWNERNAME() const {
    return ui->EdtOWNERNAME;
}
QLineEdit* TForm2::EdtSEX() const {
    return ui->EdtSEX;
}
QLineEdit* TForm2::EdtBIRTHDATE() const {
    return ui->EdtBIRTHDATE;
}
QLineEdit* TForm2::EdtEXPIRE_DATE() const {
    return ui->EdtEXPIRE_DATE;
}
QLineEdit* TForm2::EdtISSUE_BY() const {
    return ui->EdtISSUE_BY;
}
QPushButton* TForm2::Button1() const {
    return ui->Button1;
}
QPushButton* TForm2::Button3() const {
    return ui->Button3;
}
QStatusBar* TForm2::StatusBar1() const {
    return ui->StatusBar1;
}
QLabel* TForm2::StatusBar1Checks() const {
    return FChecksPanel;
}

QString TForm2::Label4Hint() const {
    return QString::fromUtf16(Label4HintText);
}

THintWindow* TForm2::LayoutWarning() const {
    return FLayoutWarning;
}

void TForm2::ApplyFonts() {
    // Every control gets its font itself: an application style sheet keeps a font only when it
    // was set on the widget, not when inherited from the window.
    setFont(FormFont(WindowFontPixels));
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setFont(FormFont(WindowFontPixels));
    }
    for (QLabel* label : {ui->Label1, ui->Label5, ui->Label8, ui->Label2, ui->Label7, ui->Label3,
                          ui->Label11, ui->Label9, ui->Label10}) {
        label->setFont(FormFont(LabelFontPixels));
    }
    // A line edit clips its text to the line height of its first font, and that of
    // "FontAwesome" (an icon font) leaves no room for Thai marks above and below the letters.
    // The edit boxes therefore ask first for a Thai text font with room for them.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        QFont font = FormFont(WindowFontPixels);
        font.setFamilies({QStringLiteral("Loma"), QStringLiteral("FontAwesome")});
        edit->setFont(font);
    }
    // The status bar draws with the desktop's own font, as status bars do.
    ui->StatusBar1->setFont(QApplication::font());
}

void TForm2::AutoSizeLabels() {
    // Wider as the text needs; taller too, but never over the edit box below.
    for (QLabel* label : {ui->Label5, ui->Label8, ui->Label2, ui->Label7, ui->Label3, ui->Label11,
                          ui->Label9, ui->Label10}) {
        const QSize fit = label->size().expandedTo(label->sizeHint());
        const int room = label->buddy()->y() - label->y();
        label->resize(fit.width(), std::min(fit.height(), room));
    }
    const int room = ui->Label4->y();
    ui->Label1->resize(
        ui->Label1->width(),
        std::min(room, std::max(ui->Label1->height(), ui->Label1->sizeHint().height())));
}

void TForm2::AutoSizeIndicator() {
    // Anchored right: it grows to the left so that its text stays inside the window.
    const QSize fit = FIndicatorDesign.size().expandedTo(ui->Label4->sizeHint());
    const QRect design(FIndicatorDesign.right() + 1 - fit.width(), FIndicatorDesign.top(),
                       fit.width(), fit.height());
    FAnchoring.SetDesignGeometry(ui->Label4, design);
    FAnchoring.Apply(size());
}

void TForm2::SetUpAnchors() {
    const int edges = TAnchor::Left | TAnchor::Top | TAnchor::Right;
    FAnchoring.Add(ui->Label1, edges);
    FAnchoring.Add(ui->Label4, TAnchor::Top | TAnchor::Right);
    for (QLineEdit* edit : {ui->EdtDRIVING_NO, ui->EdtDRIVING_TYPE, ui->EdtCID, ui->EdtOWNERNAME,
                            ui->EdtSEX, ui->EdtBIRTHDATE, ui->EdtEXPIRE_DATE, ui->EdtISSUE_BY}) {
        FAnchoring.Add(edit, edges);
    }
    FAnchoring.Add(ui->Button1, TAnchor::Right | TAnchor::Bottom);
    FAnchoring.Add(ui->Button3, TAnchor::Left | TAnchor::Bottom);
    FAnchoring.Add(ui->StatusBar1, TAnchor::Left | TAnchor::Right | TAnchor::Bottom);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    FAnchoring.Apply(size());
    FitStatusBar();
    QWidget::resizeEvent(event);
}

void TForm2::FormCreate() {
    // The English name, as on every layout change: the gate compares with "KBD: ENGLISH".
    SetIndicator(KeyboardLanguageName(QString()));
}

void TForm2::SetIndicator(const QString& languageName) {
    ui->Label4->setText(QStringLiteral("KBD: ") + Str(UpperCase(languageName.toStdU16String())));
    AutoSizeIndicator();
}

void TForm2::EnableAnyLayout(const keymap::ReaderKeyMap& readerKeys) {
    FReaderKeys = &readerKeys;
}

namespace {

// What a reader sends: printable ASCII and Enter.
bool IsCapturedCharacter(char32_t c) {
    return keymap::IsReaderCharacter(c) || c == U'\r';
}

} // namespace

char16_t TForm2::ReaderCharacter(uint32_t xKeyCode) const {
    const char32_t c = FReaderKeys->Character(xKeyCode, FReaderShiftKeys.any());
    return IsCapturedCharacter(c) ? static_cast<char16_t>(c) : 0;
}

bool TForm2::TakesRawKey(QObject* focusObject, uint32_t xKeyCode, uint16_t xState) const {
    // Control, Mod1 (Alt) and Mod4 (Super): shortcuts and accelerators, never a reader's.
    constexpr uint16_t Shortcuts = 0x04 | 0x08 | 0x40;
    auto* edit = qobject_cast<QLineEdit*>(focusObject);
    if (FReaderKeys == nullptr || edit == nullptr || edit->window() != this ||
        (xState & Shortcuts) != 0) {
        return false;
    }
    // Either level: whether Shift is held is known only once the keys before are handled.
    return FReaderKeys->IsShiftKey(xKeyCode) ||
           IsCapturedCharacter(FReaderKeys->Character(xKeyCode, false)) ||
           IsCapturedCharacter(FReaderKeys->Character(xKeyCode, true));
}

std::optional<bool> TForm2::ReaderKeyEvent(QLineEdit* edit, const QKeyEvent& event) {
    const uint32_t code = event.nativeScanCode();
    // No X key code (the offscreen platform), or a shortcut: typed as before.
    if (code == 0 ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return std::nullopt;
    }
    const bool press = event.type() == QEvent::KeyPress;
    if (FReaderKeys->IsShiftKey(code)) {
        // Set or cleared, never toggled: a held key repeats its presses without releases.
        FReaderShiftKeys.set(code % FReaderShiftKeys.size(), press);
        return false;
    }
    const char16_t key = ReaderCharacter(code);
    if (key == 0) {
        return std::nullopt;
    }
    // The release goes with its press; auto-repeated presses count (a reader's "00").
    if (press) {
        CaptureKey(key);
        if (key != u'\r' && ui->Label4->text() == QStringView(EnglishIndicator)) {
            edit->insert(QString(QChar(key)));
        }
    }
    return true;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Keys held while the window loses the focus are released elsewhere.
    if (event->type() == QEvent::WindowDeactivate && watched == this) {
        FReaderShiftKeys.reset();
    }
    // A button's accelerator presses it without taking the focus from the edit box (Qt's own
    // handling would focus the button first, and the next swipe would then press it).
    if (event->type() == QEvent::Shortcut && (watched == ui->Button1 || watched == ui->Button3) &&
        !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    const bool keyRelease = event->type() == QEvent::KeyRelease;
    if (event->type() != QEvent::KeyPress && !(keyRelease && FReaderKeys != nullptr)) {
        return false;
    }
    // Only the window's own focused control: key events that travel on to the parents, and
    // those of other windows, are not typed characters of this window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || widget != QApplication::focusWidget()) {
        return false;
    }
    const auto* keyEvent = static_cast<const QKeyEvent*>(event);
    if (FReaderKeys != nullptr) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (const std::optional<bool> consumed = ReaderKeyEvent(edit, *keyEvent)) {
                return *consumed;
            }
        }
    }
    if (keyRelease) {
        return false;
    }
    // Alt+letter presses a button by its accelerator; Tab moves the focus. Neither is typed.
    if (keyEvent->modifiers().testFlag(Qt::AltModifier) || keyEvent->key() == Qt::Key_Tab ||
        keyEvent->key() == Qt::Key_Backtab) {
        return false;
    }
    QString text = keyEvent->text();
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
        text = QStringLiteral("\r");
    }
    bool swallowed = false;
    for (const QChar c : text) {
        char16_t key = c.unicode();
        FormKeyPress(widget, key);
        swallowed = swallowed || key == 0;
    }
    return swallowed;
}

void TForm2::FormKeyPress(QObject* /*Sender*/, char16_t& Key) {
    if (qobject_cast<QLineEdit*>(focusWidget()) == nullptr) {
        return;
    }
    if (ui->Label4->text() != QStringView(EnglishIndicator)) {
        Key = 0;
        return;
    }
    CaptureKey(Key);
}

void TForm2::CaptureKey(char16_t Key) {
    if (Key == u'%') {
        ClearFields();
    }
    FRawTextFromCard.push_back(Key);
    if (Key == u'\r') {
        const TEmptyOnExit emptyBuffer{FRawTextFromCard};
        FTolvikMagneticStripeReader1.SetRawText(FRawTextFromCard);
        FTolvikMagneticStripeReader1.Process();
    }
}

void TForm2::TolvikMagneticStripeReader1ReadCardSuccess(TTolvikMagneticStripeReader&,
                                                        const TDrivingLicenseInfo& CardData) {
    ui->EdtDRIVING_NO->setText(Str(CardData.DRIVING_NO));
    ui->EdtDRIVING_TYPE->setText(Str(CardData.DRIVING_TYPE));
    ui->EdtCID->setText(Str(CardData.CID));
    ui->EdtSEX->setText(Str(CardData.SEX));
    ui->EdtBIRTHDATE->setText(Str(FormatDate(CardData.BIRTHDATE)));
    ui->EdtOWNERNAME->setText(Str(CardData.OWNERNAME));
    ui->EdtISSUE_BY->setText(Str(CardData.ISSUE_BY));
    ui->EdtEXPIRE_DATE->setText(Str(CardData.EXPIRE_DATE));
    ShowChecks(CardData);
}

void TForm2::ShowChecks(const TDrivingLicenseInfo& CardData) {
    const TLicenseChecks checks =
        CheckLicense(CardData, FReferenceDate ? *FReferenceDate : LocalToday());
    FChecksPanel->setText(Str(LicenseChecksText(checks)));
    FitStatusBar();
    SetBoxMark(ui->EdtCID, checks.Cid == TCidCheck::Valid ? TBoxMark::None : TBoxMark::Failure,
               Str(CidCheckText(checks.Cid)));
    const TBoxMark expiryMark = checks.Expiry == TExpiryCheck::Expired ? TBoxMark::Failure
                                : checks.Expiry == TExpiryCheck::ExpiresThisMonth
                                    ? TBoxMark::Caution
                                    : TBoxMark::None;
    SetBoxMark(ui->EdtEXPIRE_DATE, expiryMark, Str(ExpiryCheckText(checks.Expiry)));
}

void TForm2::ClearChecks() {
    FChecksPanel->clear();
    SetBoxMark(ui->EdtCID, TBoxMark::None, QString());
    SetBoxMark(ui->EdtEXPIRE_DATE, TBoxMark::None, QString());
    FitStatusBar();
}

void TForm2::FitStatusBar() {
    // The status bar is one line of 19 pixels: the note and a long line of checks do not fit
    // in it side by side at the window's width. The checks are what the desk needs, so the
    // note gives way to them, and comes back once there is room again.
    FNote->setVisible(true);
    if (FreshMinimumWidth(ui->StatusBar1->layout()) > ui->StatusBar1->width()) {
        FNote->setVisible(false);
    }
}

void TForm2::ClearFields() {
    ui->EdtCID->clear();
    ui->EdtSEX->clear();
    ui->EdtBIRTHDATE->clear();
    ui->EdtOWNERNAME->clear();
    ui->EdtEXPIRE_DATE->clear();
    ui->EdtDRIVING_NO->clear();
    ui->EdtDRIVING_TYPE->clear();
    ui->EdtISSUE_BY->clear();
    ClearChecks();
}

QString TForm2::KeyboardLanguageName(const QString& layoutId) const {
    const QString active = FKeyboardLayout.ActiveLayoutId();
    return FKeyboardLayout.EnglishLanguageName(layoutId.isEmpty() ? active : layoutId);
}

void TForm2::InputLanguageChanged() {
    if (QWidget* active = QApplication::focusWidget()) {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(active, &focusOut);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(active, &focusIn);
    }
    const QString layoutId = FKeyboardLayout.ActiveLayoutId();
    SetIndicator(KeyboardLanguageName(layoutId));
    if (ui->Label4->text().contains(QStringLiteral("THAI"))) {
        ShowLayoutWarning();
    }
}

void TForm2::ShowLayoutWarning() {
    auto* hint = new THintWindow(ui->Label4);
    const QString text = Label4Hint();
    QRect rect = hint->CalcHintRect(THintWindow::MaxTextWidth, text);
    // Window-outer coordinates plus the label's position, as the warning has always been placed.
    const QRect frame = frameGeometry();
    rect.translate(frame.left() + ui->Label4->x(), frame.top() + ui->Label4->y());
    hint->ActivateHint(rect, text, LayoutWarningMs);
    FLayoutWarning = hint;
}

void TForm2::Button1Click() {
    QCoreApplication::quit();
}

void TForm2::Button3Click() {
    const bool created = frmAbout.isNull();
    if (created) {
        frmAbout = new TfrmAbout(this);
    }
    TfrmAbout* dialog = frmAbout;
    dialog->CenterOver(this);
    dialog->exec();
    dialog->close();
    frmAbout = nullptr;
    // A closed dialog is never shown again; one the window made itself goes right away.
    if (created) {
        dialog->deleteLater();
    }
}

} // namespace tolvik::app
