#include "app/TForm2.h"
#include "desk/RawKeyCapture.h"
#include "ui_TForm2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcutEvent>

namespace tolvik::app {

namespace {

constexpr uint32_t EvdevToX = 8;

} // namespace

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

} // namespace tolvik::app
