#include "app/TfrmAbout.h"

#include "app/BuildInfo.h"
#include "app/FormFont.h"
#include "ui_TfrmAbout.h"

#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

namespace tolvik::app {

QPointer<TfrmAbout> frmAbout;

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmAbout>()) {
    ui->setupUi(this);
    setFixedSize(ClientWidth, ClientHeight);
    setAttribute(Qt::WA_StyledBackground);
    ApplyFormFont(*this, FontPixels);
    ui->Label1->setText(
        ui->Label1->text() +
        QStringLiteral("\n\n" TOLVIK_PROGRAM_NAME " " TOLVIK_VERSION
                       " is free software under the GNU General Public License, version 3 "
                       "or later."));
    // Like a word-wrapped label that sizes itself: as tall as its text needs, above the button.
    QLabel* label = ui->Label1;
    const int room = ui->Button1->y() - label->y() - 8;
    label->resize(label->width(),
                  std::clamp(label->heightForWidth(label->width()), label->height(), room));
    ui->Button1->installEventFilter(this);
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Nothing else gives a dialog the keyboard on a kiosk desk; Qt waits for the mapping.
    activateWindow();
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Button1 &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmAbout::~TfrmAbout() = default;

QLabel* TfrmAbout::Image1() const {
    return ui->Image1;
}
QLabel* TfrmAbout::Label1() const {
    return ui->Label1;
}
QPushButton* TfrmAbout::Button1() const {
    return ui->Button1;
}

void TfrmAbout::CenterOver(QWidget* mainWindow) {
    const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : mainWindow;
    if (over == nullptr) {
        return;
    }
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), over->frameGeometry()));
}

} // namespace tolvik::app
