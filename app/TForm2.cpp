#include "app/TForm2.h"

#include "app/BoxMark.h"
#include "app/FormFont.h"
#include "app/TApplication.h"
#include "app/THintWindow.h"
#include "app/TfrmAbout.h"
#include "desk/BoxMark.h"
#include "desk/RawKeyCapture.h"
#include "desk/ReaderDeviceId.h"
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

QRect ToQRect(const desk::TRect& rect) {
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// What a label's text needs.
desk::TSize TextSize(const QLabel& label) {
    const QSize hint = label.sizeHint();
    return {hint.width(), hint.height()};
}

// The room between a check and its box's edge.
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

TForm2::TForm2(platform::KeyboardLayout& keyboardLayout, std::u16string dateSeparator,
               QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm2>()), FKeyboardLayout(keyboardLayout),
      FRawKeyReceiver(std::make_unique<TRawKeyReceiver>(*this)),
      FDateSeparator(std::move(dateSeparator)) {
    ui->setupUi(this);
    FBoxes = {ui->EdtDRIVING_NO, ui->EdtDRIVING_TYPE, ui->EdtCID,         ui->EdtOWNERNAME,
              ui->EdtSEX,        ui->EdtBIRTHDATE,    ui->EdtEXPIRE_DATE, ui->EdtISSUE_BY};
    resize(ClientWidth, ClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Lets a style sheet paint the window's background.
    setAttribute(Qt::WA_StyledBackground);
    ApplyFonts();
    AutoSizeLabels();
    CreateCheckLabels();

    FNote = new QLabel(ui->StatusBar1);
    FNote->setObjectName(QStringLiteral("StatusBar1Panel0"));
    FNote->setFont(QApplication::font());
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
    connect(FCopiedNoteTimer, &QTimer::timeout, this, [this] { FDesk.NoteTimeUp(); });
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
    return Str(Label4HintText);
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
    for (const desk::TBoxDesign& row : desk::form::Boxes) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(row.Label.Name));
        label->setGeometry(ToQRect(desk::form::FittedLabel(row, TextSize(*label))));
    }
    ui->Label1->setGeometry(ToQRect(desk::form::FittedTitle(TextSize(*ui->Label1))));
}

void TForm2::CreateCheckLabels() {
    for (const desk::TBox box : desk::form::CheckedBoxes) {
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
    for (const desk::TBox box : desk::form::CheckedBoxes) {
        QLineEdit* edit = Box(box);
        QLabel* check = CheckLabel(box);
        const int width = check->sizeHint().width();
        check->setGeometry(edit->width() - CheckLabelInset - width, 0, width, edit->height());
        // What is typed into the box never runs under the verdict.
        edit->setTextMargins(0, 0, check->isVisibleTo(edit) ? width + 2 * CheckLabelInset : 0, 0);
    }
}

void TForm2::AutoSizeIndicator() {
    FAnchoring.SetDesignGeometry(ui->Label4,
                                 ToQRect(desk::form::FittedIndicator(TextSize(*ui->Label4))));
    FAnchoring.Apply(size());
}

void TForm2::SetUpAnchors() {
    // The anchors of the design; the geometries are the form's, as laid out.
    namespace form = desk::form;
    const auto add = [this](QWidget* control, const desk::TControlDesign& design) {
        FAnchoring.Add(control, static_cast<int>(design.Anchors));
    };
    add(ui->Label1, form::Label1);
    add(ui->Label4, form::Label4);
    for (const desk::TBoxDesign& row : form::Boxes) {
        add(Box(row.Box), row.Edit);
    }
    add(ui->Button1, form::Button1);
    add(ui->Button3, form::Button3);
    add(ui->Button2, form::Button2);
    add(ui->StatusBar1, form::StatusBar1);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    FAnchoring.Apply(size());
    PlaceCheckLabels();
    QWidget::resizeEvent(event);
}

void TForm2::FormCreate() {
    FDesk.FormCreate();
}

void TForm2::ShowIndicator(const std::u16string& text) {
    ui->Label4->setText(Str(text));
    AutoSizeIndicator();
}

void TForm2::EnableAnyLayout(const desk::TReaderKeyTable& readerKeys) {
    FDesk.EnableAnyLayout(readerKeys);
}

void TForm2::SetUsLayout(const desk::TReaderKeyTable& readerKeys) {
    FDesk.SetUsLayout(readerKeys);
}

bool TForm2::KnowsLayoutKeys() const {
    return FKeyboardLayout.KnowsKeys();
}

desk::TTypedKey TForm2::ActiveLayoutKey(uint32_t keyCode, bool shift) const {
    const platform::TypedKey typed = FKeyboardLayout.ActiveLayoutKey(keyCode, shift);
    return desk::TTypedKey{typed.character, typed.dead};
}

bool TForm2::TakesRawKey(QObject* focusObject, uint32_t xKeyCode, uint16_t xState) {
    // Control, Mod1 (Alt) and Mod4 (Super): shortcuts and accelerators, never a reader's.
    constexpr uint16_t Shortcuts = 0x04 | 0x08 | 0x40;
    constexpr uint16_t ShiftMask = 0x01;
    const desk::TReaderKeys* readerKeys = FDesk.ReaderKeys();
    if (readerKeys == nullptr || xKeyCode < EvdevToX) {
        return false;
    }
    // The next card typed at the error box: its first key (the desk's ClosesErrorBox: "%", or
    // ";" of a card without track 1) and every key after it up to its Enter, wherever the
    // focus is (the box may not have it yet, and the window it blocks drops keys).
    const bool atErrorBox = FReadAfterErrorBox || FErrorBoxOpen;
    auto* edit = qobject_cast<QLineEdit*>(focusObject);
    const bool boxFocused = ReadsKeyCodes() && edit != nullptr && edit->window() == this;
    if (!desk::CaptureTakesKey(*readerKeys, xKeyCode - EvdevToX, (xState & Shortcuts) != 0,
                               atErrorBox || boxFocused)) {
        return false;
    }
    if (FReadAfterErrorBox) {
        return true;
    }
    if (FErrorBoxOpen) {
        const char32_t c =
            FDesk.UsLayout()->Characters[xKeyCode - EvdevToX][(xState & ShiftMask) ? 1 : 0];
        if (c >= 0x10000 || !FDesk.ClosesErrorBox(static_cast<char16_t>(c))) {
            return false;
        }
        // Decided here, not when the key is delivered: the card's next keys may be read from
        // the X server before that, and would go to the box.
        FReadAfterErrorBox = true;
        FFirstKeyCode = xKeyCode;
        FFirstKey = static_cast<char16_t>(c);
    }
    return true;
}

QObject* TForm2::RawKeyReceiver() const {
    return FRawKeyReceiver.get();
}

void TForm2::ReaderKey(uint32_t xKeyCode, bool press) {
    desk::TReaderKeys* readerKeys = FDesk.ReaderKeys();
    if (readerKeys == nullptr || xKeyCode < EvdevToX) {
        return;
    }
    char16_t key = 0;
    if (press && FFirstKeyCode != 0 && xKeyCode == FFirstKeyCode) {
        // Taken as the next card's first key, as it was read (a Shift before it was the
        // keyboard's, not read here).
        FFirstKeyCode = 0;
        CloseErrorBox();
        key = FFirstKey;
    } else {
        key = readerKeys->Key(xKeyCode - EvdevToX, press);
    }
    if (key == 0) {
        return;
    }
    if (key == u'\r') {
        FReadAfterErrorBox = false;
    }
    // The key was read while an edit box had the focus: it is the capture's, wherever the
    // focus is now.
    FDesk.ReaderCharacter(key);
}

void TForm2::DeviceSwipe(std::u16string_view swipe) {
    FDesk.DeviceSwipe(swipe);
}

void TForm2::DeviceSwipeLost() {
    FDesk.DeviceSwipeLost();
}

void TForm2::AskForAttention() {
    // Nothing where the window is the active one.
    QApplication::alert(this);
}

void TForm2::ShowReaderConnected(bool connected) {
    FReaderConnected = connected;
    ShowReaderNote();
}

void TForm2::ShowReaderHeldElsewhere(bool held) {
    FReaderHeldElsewhere = held;
    ShowReaderNote();
}

void TForm2::ShowReaderNote() {
    if (FReaderNote == nullptr) {
        FReaderNote = new QLabel(ui->StatusBar1);
        FReaderNote->setObjectName(QStringLiteral("StatusBar1ReaderNote"));
        FReaderNote->setFont(QApplication::font());
        ui->StatusBar1->addPermanentWidget(FReaderNote);
    }
    // Held elsewhere first: the other program gets the swipes, even where one of the
    // reader's nodes is held here.
    FReaderNote->setText(Str(FReaderHeldElsewhere
                                 ? desk::ReaderHeldElsewhereNote(FReaderDevice)
                                 : desk::ReaderConnectionNote(FReaderDevice, FReaderConnected)));
}

void TForm2::TypeIntoFocusedBox(char16_t character) {
    // The box that has the focus now, if any.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit != nullptr && edit->window() == this) {
        edit->insert(QString(QChar(character)));
    }
}

void TForm2::SetFocusedBoxText(const std::u16string& text) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit != nullptr && edit->window() == this) {
        edit->setText(Str(text));
    }
}

std::optional<bool> TForm2::ReaderKeyEvent(const QKeyEvent& event) {
    const uint32_t code = event.nativeScanCode();
    // No X key code (the offscreen platform), or a shortcut: typed as without --any-layout.
    if (code < EvdevToX ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return std::nullopt;
    }
    const uint32_t evdev = code - EvdevToX;
    const desk::TReaderKeys& readerKeys = *FDesk.ReaderKeys();
    if (!readerKeys.IsReaderKey(evdev)) {
        return std::nullopt;
    }
    // The release goes with its press; a Shift key is left to Qt as well.
    ReaderKey(code, event.type() == QEvent::KeyPress);
    return !readerKeys.IsShiftKey(evdev);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    desk::TReaderKeys* readerKeys = FDesk.ReaderKeys();
    // Keys held while the window loses the activation are released elsewhere.
    if (event->type() == QEvent::WindowDeactivate && watched == this && readerKeys != nullptr) {
        readerKeys->ReleaseShift();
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
    if (event->type() == QEvent::KeyPress && FErrorBoxOpen && SwipeKeyAtErrorBox(watched, event)) {
        return true;
    }
    if (event->type() == QEvent::KeyPress && FTypingPastErrorBox &&
        TypedPastErrorBox(watched, event)) {
        return true;
    }
    const bool readsKeyCodes = ReadsKeyCodes();
    if (event->type() != QEvent::KeyPress && !(keyRelease && readsKeyCodes)) {
        return false;
    }
    // Only the window's own focused control: key events that travel on to the parents, and
    // those of other windows, are not typed characters of this window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || widget != QApplication::focusWidget()) {
        return false;
    }
    const auto* keyEvent = static_cast<const QKeyEvent*>(event);
    if (readsKeyCodes && qobject_cast<QLineEdit*>(widget) != nullptr) {
        if (const std::optional<bool> consumed = ReaderKeyEvent(*keyEvent)) {
            return *consumed;
        }
    }
    // A Shift released on a button: the reader's Shift goes with it.
    if (readsKeyCodes && keyRelease && keyEvent->nativeScanCode() >= EvdevToX &&
        readerKeys->IsShiftKey(keyEvent->nativeScanCode() - EvdevToX)) {
        readerKeys->Key(keyEvent->nativeScanCode() - EvdevToX, false);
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
    if (!FDesk.FormKeyPress(Key, editFocused)) {
        Key = 0;
    }
}

void TForm2::ShowBoxText(desk::TBox box, const std::u16string& text) {
    Box(box)->setText(Str(text));
}

void TForm2::ShowChecks(const std::vector<desk::TCheckView>& checks) {
    ClearChecks();
    for (const desk::TCheckView& check : checks) {
        if (QLabel* label = CheckLabel(check.Box)) {
            label->setText(Str(check.Verdict));
            label->setAccessibleName(Str(check.Text));
            label->setStyleSheet(CheckStyleSheet(check.Severity));
            label->show();
        }
        const TBoxMark mark = desk::BoxMarkOf(check.Severity);
        SetBoxMark(Box(check.Box), mark, mark == TBoxMark::None ? QString() : Str(check.Text));
    }
    PlaceCheckLabels();
}

void TForm2::ClearChecks() {
    for (const desk::TBox box : desk::form::CheckedBoxes) {
        QLabel* label = CheckLabel(box);
        label->hide();
        label->clear();
        label->setAccessibleName(QString());
        SetBoxMark(Box(box), TBoxMark::None, QString());
    }
    PlaceCheckLabels();
}

void TForm2::ShowError(const std::u16string& text) {
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    // Keys already read from the X server (a reader typing the next card at once) reach the
    // window first: once the box is open the window would drop them. A swipe begun among them
    // is the next card, which closes the box before it opens.
    const unsigned swipesBegun = FDesk.SwipesBegun();
    QCoreApplication::processEvents();
    if (FDesk.SwipesBegun() != swipesBegun) {
        return;
    }
    FErrorBoxOpen = true;
    FSwipeKeyAtErrorBox = 0;
    // The application's error report, as for any error of a handler.
    TApplication::ShowException(Str(text));
    FErrorBoxOpen = false;
    TakeKeyboardBack(box);
    const char16_t swipeKey = std::exchange(FSwipeKeyAtErrorBox, char16_t(0));
    if (swipeKey != 0 && box != nullptr) {
        // The next card's first key, as if typed into the box; its other keys follow.
        FTypingPastErrorBox = true;
        TypeInto(box, swipeKey);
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

bool TForm2::SwipeKeyAtErrorBox(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (box == nullptr || widget == nullptr || widget->window() != box || key->text().size() != 1 ||
        !FDesk.ClosesErrorBox(key->text().front().unicode())) {
        return false;
    }
    FSwipeKeyAtErrorBox = key->text().front().unicode();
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

void TForm2::EnableCopy(bool enabled) {
    ui->Button2->setEnabled(enabled);
}

bool TForm2::PutOnClipboard(const desk::TLicenseCopy& copy, const std::string& json) {
    auto* data = new QMimeData;
    data->setText(Str(copy.Text));
    data->setHtml(QString::fromUtf8(copy.Html));
    data->setData(QStringLiteral("application/json"),
                  QByteArray(json.data(), qsizetype(json.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void TForm2::ShowNote(const std::u16string& note, desk::TNote kind) {
    // What was copied, and that a swipe was not read, show in the idle note's place, each in
    // a label of its own that screen readers read.
    // What became of typing into the program in front is a passing word, as a copy's is.
    QLabel* const byKind[] = {FNote, FCopiedNote, FSwipeNote, FCopiedNote};
    QLabel* const labels[] = {FNote, FCopiedNote, FSwipeNote};
    QLabel* shown = byKind[static_cast<std::size_t>(kind)];
    shown->setText(Str(note));
    if (kind == desk::TNote::Idle) {
        FNote->setMinimumWidth(std::max(50, FNote->sizeHint().width()));
    } else {
        shown->setAccessibleName(shown->text());
    }
    if (kind != desk::TNote::Copied) {
        // What is shown now is no copy.
        FCopiedNoteTimer->stop();
    }
    for (QLabel* label : labels) {
        label->setVisible(label == shown);
    }
    if (kind != desk::TNote::NotRead) {
        // Gone from what assistive tools read too, until the next swipe not read.
        FSwipeNote->clear();
        FSwipeNote->setAccessibleName(QString());
    }
}

void TForm2::StartNoteTimer(int ms) {
    FCopiedNoteTimer->start(ms);
}

std::u16string TForm2::ActiveLanguageName() const {
    return KeyboardLanguageName(QString()).toStdU16String();
}

std::u16string TForm2::DateSeparator() const {
    return FDateSeparator;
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
    FDesk.InputLanguageChanged();
}

void TForm2::ShowLayoutWarning() {
    ShowLayoutWarning(Label4Hint(), LayoutWarningMs);
}

void TForm2::FlashLayoutWarning(const std::u16string& text, int hideMs) {
    ShowLayoutWarning(Str(text), hideMs);
}

void TForm2::ShowLayoutWarning(const QString& text, int hideMs) {
    auto* hint = new THintWindow(ui->Label4);
    QRect rect = hint->CalcHintRect(THintWindow::MaxTextWidth, text);
    // At the window's outer top left corner, moved by the label's position in the window.
    const QRect frame = frameGeometry();
    rect.translate(frame.left() + ui->Label4->x(), frame.top() + ui->Label4->y());
    hint->ActivateHint(rect, text, hideMs);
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
