#include "app/BoxMark.h"
#include "app/TApplication.h"
#include "app/TForm2.h"
#include "app/TForm2Support.h"
#include "app/THintWindow.h"
#include "desk/BoxMark.h"
#include "desk/ReaderDeviceId.h"
#include "ui_TForm2.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tolvik::app {

using form2::Str;

void TForm2::ShowIndicator(const std::u16string& text) {
    ui->Label4->setText(Str(text));
    AutoSizeIndicator();
}

bool TForm2::KnowsLayoutKeys() const {
    return FKeyboardLayout.KnowsKeys();
}

desk::TTypedKey TForm2::ActiveLayoutKey(uint32_t keyCode, bool shift) const {
    const platform::TypedKey typed = FKeyboardLayout.ActiveLayoutKey(keyCode, shift);
    return desk::TTypedKey{typed.character, typed.dead};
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

} // namespace tolvik::app
