#include "app/TForm2.h"

#include "app/FormFont.h"
#include "app/TForm2Support.h"
#include "app/THintWindow.h"
#include "app/TfrmAbout.h"
#include "ui_TForm2.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <utility>

namespace tolvik::app {

using form2::Str;

namespace {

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

QObject* TForm2::RawKeyReceiver() const {
    return FRawKeyReceiver.get();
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

void TForm2::EnableAnyLayout(const desk::TReaderKeyTable& readerKeys) {
    FDesk.EnableAnyLayout(readerKeys);
}

void TForm2::SetUsLayout(const desk::TReaderKeyTable& readerKeys) {
    FDesk.SetUsLayout(readerKeys);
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
