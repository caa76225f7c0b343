#include "app/TForm2.h"

#include "app/BoxMark.h"
#include "app/BuildInfo.h"
#include "app/FormFont.h"
#include "app/TApplication.h"
#include "app/THintWindow.h"
#include "app/TfrmAbout.h"
#include "cardreader/LicenseChecks.h"
#include "cardreader/LocalToday.h"
#include "desk/LicenseCopy.h"
#include "desk/UsTyping.h"
#include "records/LicenseJson.h"
#include "ui_TForm2.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tolvik::app {

namespace {

QString Str(std::u16string_view text) {
    return QStringView(text).toString();
}

constexpr uint32_t EvdevToX = 8;

// The boxes whose items are checked, and the room between a check and its box's edge.
constexpr desk::TBox CheckedBoxes[] = {desk::TBox::CID, desk::TBox::BIRTHDATE,
                                       desk::TBox::EXPIRE_DATE};
constexpr int CheckLabelInset = 6;

} // namespace

// Receives the raw keys the window takes: an object of its own, so that nothing else (key
// events passed on from the focused widget to its parents) ever looks like one of them.
class TForm2::TRawKeyReceiver : public QObject {
public:
    explicit TRawKeyReceiver(TForm2& form) : FForm(form) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return QObject::event(event);
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        FForm.ReaderKey(key->nativeScanCode(), event->type() == QEvent::KeyPress);
        return true;
    }

private:
    TForm2& FForm;
};

TForm2::TForm2(platform::KeyboardLayout& keyboardLayout, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm2>()), FKeyboardLayout(keyboardLayout),
      FRawKeyReceiver(std::make_unique<TRawKeyReceiver>(*this)) {
    ui->setupUi(this);
    FBoxes = {ui->EdtDRIVING_NO, ui->EdtDRIVING_TYPE, ui->EdtCID,         ui->EdtOWNERNAME,
              ui->EdtSEX,        ui->EdtBIRTHDATE,    ui->EdtEXPIRE_DATE, ui->EdtISSUE_BY};
    resize(ClientWidth, ClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Lets a style sheet paint the window's background.
    setAttribute(Qt::WA_StyledBackground);
    ApplyFonts();
    FIndicatorDesign = ui->Label4->geometry();
    AutoSizeLabels();
    CreateCheckLabels();

    FNote = new QLabel(
        QStringLiteral(TOLVIK_PROGRAM_NAME " " TOLVIK_VERSION " \u2014 free software, GNU GPL v3+"),
        ui->StatusBar1);
    FNote->setObjectName(QStringLiteral("StatusBar1Panel0"));
    FNote->setFont(QApplication::font());
    FNote->setMinimumWidth(std::max(50, FNote->sizeHint().width()));
    ui->StatusBar1->addWidget(FNote);
    // Says for a while what was copied, in the note's place; screen readers read it.
    FCopiedNote = new QLabel(ui->StatusBar1);
    FCopiedNote->setObjectName(QStringLiteral("StatusBar1CopiedNote"));
    FCopiedNote->setFont(QApplication::font());
    FCopiedNote->hide();
    ui->StatusBar1->addWidget(FCopiedNote);
    // Says that the last swipe was not read, in the note's place until the next swipe.
    FSwipeNote = new QLabel(ui->StatusBar1);
    FSwipeNote->setObjectName(QStringLiteral("StatusBar1SwipeNote"));
    FSwipeNote->setFont(QApplication::font());
    FSwipeNote->hide();
    ui->StatusBar1->addWidget(FSwipeNote);
    FCopiedNoteTimer = new QTimer(this);
    FCopiedNoteTimer->setSingleShot(true);
    FCopiedNoteTimer->setInterval(CopiedNoteMs);
    connect(FCopiedNoteTimer, &QTimer::timeout, this, [this] {
        FCopiedNote->hide();
        FNote->setVisible(FSwipeNote->isHidden());
    });
    SetUpAnchors();

    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    // Anywhere in the window, whatever has the focus.
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &TForm2::CopyLicense);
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
QPushButton* TForm2::Button2() const {
    return ui->Button2;
}
QLabel* TForm2::StatusBar1CopiedNote() const {
    return FCopiedNote;
}
QStatusBar* TForm2::StatusBar1() const {
    return ui->StatusBar1;
}
QLineEdit* TForm2::Box(desk::TBox box) const {
    return FBoxes[static_cast<std::size_t>(box)];
}
QLabel* TForm2::CheckLabel(desk::TBox box) const {
    return FCheckLabels[static_cast<std::size_t>(box)];
}

QString TForm2::Label4Hint() const {
    return QString::fromUtf16(Label4HintText);
}

THintWindow* TForm2::LayoutWarning() const {
    return FLayoutWarning;
}

void TForm2::ApplyFonts() {
    ApplyFormFont(*this, WindowFontPixels);
    for (QLabel* label : {ui->Label1, ui->Label5, ui->Label8, ui->Label2, ui->Label7, ui->Label3,
                          ui->Label11, ui->Label9, ui->Label10}) {
        label->setFont(FormFont(LabelFontPixels));
    }
    // A line edit clips its text to the line height of its first font, and that of
    // "FontAwesome" (an icon font) leaves no room for Thai marks above and below the letters.
    // The edit boxes therefore ask first for a Thai text font with room for them.
    for (QLineEdit* edit : FBoxes) {
        edit->setFont(ThaiTextFont(WindowFontPixels));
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

void TForm2::CreateCheckLabels() {
    for (const desk::TBox box : CheckedBoxes) {
        QLineEdit* edit = Box(box);
        // Inside the box, at its right end, beside the value it judges.
        auto* check = new QLabel(edit);
        check->setObjectName(QStringLiteral("LblCheck") + edit->objectName().mid(3));
        check->setTextFormat(Qt::PlainText);
        check->setFont(ThaiTextFont(WindowFontPixels));
        check->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Clicks go to the box.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->hide();
        FCheckLabels[static_cast<std::size_t>(box)] = check;
    }
}

void TForm2::PlaceCheckLabels() {
    for (const desk::TBox box : CheckedBoxes) {
        QLineEdit* edit = Box(box);
        QLabel* check = CheckLabel(box);
        const int width = check->sizeHint().width();
        check->setGeometry(edit->width() - CheckLabelInset - width, 0, width, edit->height());
        // What is typed into the box never runs under the verdict.
        edit->setTextMargins(0, 0, check->isVisibleTo(edit) ? width + 2 * CheckLabelInset : 0, 0);
    }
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
    for (QLineEdit* edit : FBoxes) {
        FAnchoring.Add(edit, edges);
    }
    FAnchoring.Add(ui->Button1, TAnchor::Right | TAnchor::Bottom);
    FAnchoring.Add(ui->Button3, TAnchor::Left | TAnchor::Bottom);
    FAnchoring.Add(ui->Button2, TAnchor::Left | TAnchor::Bottom);
    FAnchoring.Add(ui->StatusBar1, TAnchor::Left | TAnchor::Right | TAnchor::Bottom);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    FAnchoring.Apply(size());
    PlaceCheckLabels();
    QWidget::resizeEvent(event);
}

void TForm2::FormCreate() {
    // The English name, as on every layout change: the gate compares with "KBD: ENGLISH".
    FGate.SetLanguage(KeyboardLanguageName(QString()).toStdU16String(), ActiveLayoutTypesAsUs());
    ShowIndicator();
}

void TForm2::ShowIndicator() {
    ui->Label4->setText(Str(FGate.IndicatorText()));
    AutoSizeIndicator();
}

void TForm2::EnableAnyLayout(const desk::TReaderKeyTable& readerKeys) {
    FAnyLayout = true;
    SetUsLayout(readerKeys);
}

void TForm2::SetUsLayout(const desk::TReaderKeyTable& readerKeys) {
    FUsLayout = &readerKeys;
    FReaderKeys.emplace(readerKeys);
    // The layout was judged without the US keys at start-up.
    FGate.SetLanguage(KeyboardLanguageName(QString()).toStdU16String(), ActiveLayoutTypesAsUs());
    ShowIndicator();
}

bool TForm2::ActiveLayoutTypesAsUs() const {
    if (FUsLayout == nullptr || !FKeyboardLayout.KnowsKeys()) {
        return true;
    }
    return desk::TypesAsUs(*FUsLayout, [this](uint32_t evdevCode, bool shift) {
        const platform::TypedKey typed = FKeyboardLayout.ActiveLayoutKey(evdevCode, shift);
        return desk::TTypedKey{typed.character, typed.dead};
    });
}

bool TForm2::TakesRawKey(QObject* focusObject, uint32_t xKeyCode, uint16_t xState) {
    // Control, Mod1 (Alt) and Mod4 (Super): shortcuts and accelerators, never a reader's.
    constexpr uint16_t Shortcuts = 0x04 | 0x08 | 0x40;
    constexpr uint16_t ShiftMask = 0x01;
    if (!FReaderKeys || (xState & Shortcuts) != 0 || xKeyCode < EvdevToX ||
        !FReaderKeys->IsReaderKey(xKeyCode - EvdevToX)) {
        return false;
    }
    // The next card typed at the error box: its "%" and every key after it up to its Enter,
    // wherever the focus is (the box may not have it yet, and the window it blocks drops keys).
    if (FReadAfterErrorBox) {
        return true;
    }
    if (FErrorBoxOpen) {
        const char32_t c = FUsLayout->Characters[xKeyCode - EvdevToX][(xState & ShiftMask) ? 1 : 0];
        if (c >= 0x10000 || !desk::TSwipeCapture::ClosesErrorBox(static_cast<char16_t>(c))) {
            return false;
        }
        // Decided here, not when the "%" is delivered: the card's next keys may be read from
        // the X server before that, and would go to the box.
        FReadAfterErrorBox = true;
        FPercentKey = xKeyCode;
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(focusObject);
    return ReadsKeyCodes() && edit != nullptr && edit->window() == this;
}

QObject* TForm2::RawKeyReceiver() const {
    return FRawKeyReceiver.get();
}

void TForm2::ReaderKey(uint32_t xKeyCode, bool press) {
    if (!FReaderKeys || xKeyCode < EvdevToX) {
        return;
    }
    char16_t key = 0;
    if (press && FPercentKey != 0 && xKeyCode == FPercentKey) {
        // Taken as the "%" of the next card (its Shift was the keyboard's, not read here).
        FPercentKey = 0;
        CloseErrorBox();
        key = u'%';
    } else {
        key = FReaderKeys->Key(xKeyCode - EvdevToX, press);
    }
    if (key == 0) {
        return;
    }
    if (key == u'\r') {
        FReadAfterErrorBox = false;
    }
    // The key was read while an edit box had the focus: it is the capture's, wherever the
    // focus is now. The layout's character shows in the box that has the focus now, if any.
    const desk::TCaptureStep step = FCapture.ReaderKeyPress(key, FGate);
    ShowCaptureStep(step);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!step.Swallow && key != u'\r' && edit != nullptr && edit->window() == this) {
        edit->insert(QString(QChar(key)));
    }
}

void TForm2::DeviceSwipe(std::u16string_view swipe) {
    for (const char16_t key : swipe) {
        ShowCaptureStep(FCapture.ReaderKeyPress(key, FGate));
    }
    ShowCaptureStep(FCapture.ReaderKeyPress(u'\r', FGate));
    // Nothing where the window is the active one.
    QApplication::alert(this);
}

void TForm2::ShowReaderConnected(bool connected) {
    if (FReaderNote == nullptr) {
        FReaderNote = new QLabel(ui->StatusBar1);
        FReaderNote->setObjectName(QStringLiteral("StatusBar1ReaderNote"));
        FReaderNote->setFont(QApplication::font());
        ui->StatusBar1->addPermanentWidget(FReaderNote);
    }
    FReaderNote->setText(Str(connected ? ReaderConnectedText : ReaderNotConnectedText));
}

std::optional<bool> TForm2::ReaderKeyEvent(const QKeyEvent& event) {
    const uint32_t code = event.nativeScanCode();
    // No X key code (the offscreen platform), or a shortcut: typed as before.
    if (code < EvdevToX ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return std::nullopt;
    }
    const uint32_t evdev = code - EvdevToX;
    if (!FReaderKeys->IsReaderKey(evdev)) {
        return std::nullopt;
    }
    // The release goes with its press; a Shift key is left to Qt as well.
    ReaderKey(code, event.type() == QEvent::KeyPress);
    return !FReaderKeys->IsShiftKey(evdev);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Keys held while the window loses the activation are released elsewhere.
    if (event->type() == QEvent::WindowDeactivate && watched == this && FReaderKeys) {
        FReaderKeys->ReleaseShift();
    }
    // A button's accelerator presses it without taking the focus from the edit box (Qt's own
    // handling would focus the button first, and the next swipe would then press it).
    if (event->type() == QEvent::Shortcut &&
        (watched == ui->Button1 || watched == ui->Button2 || watched == ui->Button3) &&
        !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    const bool keyRelease = event->type() == QEvent::KeyRelease;
    if (event->type() == QEvent::KeyPress && FErrorBoxOpen && PercentAtErrorBox(watched, event)) {
        return true;
    }
    if (event->type() == QEvent::KeyPress && FTypingPastErrorBox &&
        TypedPastErrorBox(watched, event)) {
        return true;
    }
    if (event->type() != QEvent::KeyPress && !(keyRelease && ReadsKeyCodes())) {
        return false;
    }
    // Only the window's own focused control: key events that travel on to the parents, and
    // those of other windows, are not typed characters of this window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || widget != QApplication::focusWidget()) {
        return false;
    }
    const auto* keyEvent = static_cast<const QKeyEvent*>(event);
    if (ReadsKeyCodes() && qobject_cast<QLineEdit*>(widget) != nullptr) {
        if (const std::optional<bool> consumed = ReaderKeyEvent(*keyEvent)) {
            return *consumed;
        }
    }
    // A Shift released on a button: the reader's Shift goes with it.
    if (ReadsKeyCodes() && keyRelease && keyEvent->nativeScanCode() >= EvdevToX &&
        FReaderKeys->IsShiftKey(keyEvent->nativeScanCode() - EvdevToX)) {
        FReaderKeys->Key(keyEvent->nativeScanCode() - EvdevToX, false);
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
    const bool editFocused = qobject_cast<QLineEdit*>(focusWidget()) != nullptr;
    const desk::TCaptureStep step = FCapture.FormKeyPress(Key, editFocused, FGate);
    if (step.Swallow) {
        Key = 0;
    }
    ShowCaptureStep(step);
}

void TForm2::ShowCaptureStep(const desk::TCaptureStep& step) {
    if (step.ClearFields) {
        ClearFields();
        FNextCardBegun = FNextCardBegun || FErrorPending;
    }
    if (step.Decoded) {
        TolvikMagneticStripeReader1ReadCardSuccess(FCapture.TolvikMagneticStripeReader1(),
                                                   FCapture.License());
    }
    if (step.NotRead) {
        ShowNotRead(step);
    }
    ui->Button2->setEnabled(FCapture.LicenseShown());
    ShowSwipeNote();
    if (step.Decoded && FCopyOnRead) {
        CopyLicense();
    }
    if (!step.Error.empty()) {
        ShowCaptureError(step.Error);
    }
}

void TForm2::ShowCaptureError(const std::u16string& error) {
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    // Keys already read from the X server (a reader typing the next card at once) reach the
    // window first: once the box is open the window would drop them. A "%" among them is the
    // next card, which closes the box before it opens.
    const bool nested = std::exchange(FErrorPending, true);
    FNextCardBegun = false;
    QCoreApplication::processEvents();
    FErrorPending = nested;
    if (std::exchange(FNextCardBegun, false)) {
        return;
    }
    FErrorBoxOpen = true;
    FPercentAtErrorBox = false;
    // The application's error report, as for any error of a handler.
    TApplication::ShowException(Str(error));
    FErrorBoxOpen = false;
    TakeKeyboardBack(box);
    if (std::exchange(FPercentAtErrorBox, false) && box != nullptr) {
        // The next card's first key, as if typed into the box; its other keys follow.
        FTypingPastErrorBox = true;
        TypeInto(box, u'%');
    }
}

void TForm2::TypeInto(QLineEdit* box, char16_t key) {
    FormKeyPress(box, key);
    if (key != 0 && key != u'\r') {
        box->insert(QString(QChar(key)));
    }
}

bool TForm2::TypedPastErrorBox(QObject* watched, QEvent* event) {
    // Keys the X server sent to the box before it closed reach its hidden widgets: they are
    // the next card's, typed into the window's box, up to the card's Enter.
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    if (widget == nullptr || qobject_cast<QMessageBox*>(widget->window()) == nullptr ||
        widget->window()->isVisible() || box == nullptr) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    const QString text = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                             ? QStringLiteral("\r")
                             : key->text();
    for (const QChar c : text) {
        TypeInto(box, c.unicode());
        FTypingPastErrorBox = FTypingPastErrorBox && c != u'\r';
    }
    return true;
}

bool TForm2::PercentAtErrorBox(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (box == nullptr || widget == nullptr || widget->window() != box || key->text().size() != 1 ||
        !desk::TSwipeCapture::ClosesErrorBox(key->text().front().unicode())) {
        return false;
    }
    FPercentAtErrorBox = true;
    CloseErrorBox();
    return true;
}

void TForm2::CloseErrorBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->done(QMessageBox::Ok);
    }
}

void TForm2::TakeKeyboardBack(QLineEdit* box) {
    // With no window manager nothing else hands the keyboard back: the window asks for it
    // itself, as at start-up.
    activateWindow();
    if (box != nullptr && box->window() == this) {
        box->setFocus(Qt::OtherFocusReason);
    }
}

void TForm2::ShowNotRead(const desk::TCaptureStep& step) {
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ClearFields();
    if (focused != nullptr && focused->window() == this) {
        focused->setText(Str(step.Typed));
    }
}

void TForm2::ShowSwipeNote() {
    const QString note = Str(FCapture.Note());
    if (note == FSwipeNote->text() && FSwipeNote->isVisible() == !note.isEmpty()) {
        return;
    }
    FSwipeNote->setText(note);
    FSwipeNote->setAccessibleName(note);
    if (!note.isEmpty()) {
        // It replaces a word on a copy: what is shown now is no licence.
        FCopiedNoteTimer->stop();
        FCopiedNote->hide();
        FNote->hide();
    }
    FSwipeNote->setVisible(!note.isEmpty());
    FNote->setVisible(note.isEmpty() && FCopiedNote->isHidden());
}

TDate TForm2::ReferenceDate() const {
    return FReferenceDate ? *FReferenceDate : LocalToday();
}

desk::TLicenseView TForm2::ShownLicense() const {
    return desk::MakeLicenseView(FCapture.License(), ReferenceDate(), DateSeparator());
}

void TForm2::CopyLicense() {
    if (!FCapture.LicenseShown()) {
        return;
    }
    const desk::TLicenseView view = ShownLicense();
    const desk::TLicenseCopy copy = desk::MakeLicenseCopy(view);
    const TLicenseChecks checks = CheckLicense(FCapture.License(), ReferenceDate());
    const std::string json = LicenseJson(FCapture.License(), &checks);
    auto* data = new QMimeData;
    data->setText(Str(copy.Text));
    data->setHtml(QString::fromUtf8(copy.Html));
    data->setData(QStringLiteral("application/json"),
                  QByteArray(json.data(), qsizetype(json.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    ShowCopiedNote(Str(desk::CopiedNote(view)));
}

void TForm2::ShowCopiedNote(const QString& note) {
    FCopiedNote->setText(note);
    FCopiedNote->setAccessibleName(note);
    FNote->hide();
    FCopiedNote->show();
    FCopiedNoteTimer->start();
}

void TForm2::TolvikMagneticStripeReader1ReadCardSuccess(TTolvikMagneticStripeReader&,
                                                        const TDrivingLicenseInfo& CardData) {
    const desk::TLicenseView view =
        desk::MakeLicenseView(CardData, ReferenceDate(), DateSeparator());
    // In the order the boxes have always been filled.
    for (const desk::TBox box : {desk::TBox::DRIVING_NO, desk::TBox::DRIVING_TYPE, desk::TBox::CID,
                                 desk::TBox::SEX, desk::TBox::BIRTHDATE, desk::TBox::OWNERNAME,
                                 desk::TBox::ISSUE_BY, desk::TBox::EXPIRE_DATE}) {
        Box(box)->setText(Str(view.Box(box)));
    }
    ShowChecks(view);
}

void TForm2::ShowChecks(const desk::TLicenseView& view) {
    ClearChecks();
    for (const desk::TCheckView& check : view.Checks) {
        if (QLabel* label = CheckLabel(check.Box)) {
            label->setText(Str(check.Verdict));
            label->setAccessibleName(Str(check.Text));
            label->setStyleSheet(CheckStyleSheet(check.Severity));
            label->show();
        }
        const TBoxMark mark = check.Severity == desk::TSeverity::Failure   ? TBoxMark::Failure
                              : check.Severity == desk::TSeverity::Caution ? TBoxMark::Caution
                                                                           : TBoxMark::None;
        SetBoxMark(Box(check.Box), mark, mark == TBoxMark::None ? QString() : Str(check.Text));
    }
    PlaceCheckLabels();
}

void TForm2::ClearChecks() {
    for (const desk::TBox box : CheckedBoxes) {
        QLabel* label = CheckLabel(box);
        label->hide();
        label->clear();
        label->setAccessibleName(QString());
        SetBoxMark(Box(box), TBoxMark::None, QString());
    }
    PlaceCheckLabels();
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
    const bool thai = FGate.LanguageChanged(KeyboardLanguageName(layoutId).toStdU16String(),
                                            ActiveLayoutTypesAsUs());
    // Shift held under the old layout's reading is the keyboard's own now, or gone.
    if (FReaderKeys) {
        FReaderKeys->ReleaseShift();
    }
    ShowIndicator();
    if (thai) {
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

void TForm2::Button2Click() {
    CopyLicense();
}

void TForm2::Button3Click() {
    const bool created = frmAbout.isNull();
    if (created) {
        frmAbout = new TfrmAbout(this);
    }
    TfrmAbout* dialog = frmAbout;
    dialog->CenterOver(this);
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    dialog->exec();
    dialog->close();
    frmAbout = nullptr;
    TakeKeyboardBack(box);
    // A closed dialog is never shown again; one the window made itself goes right away.
    if (created) {
        dialog->deleteLater();
    }
}

} // namespace tolvik::app
