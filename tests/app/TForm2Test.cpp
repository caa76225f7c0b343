// The main window: its layout, the keystroke capture, the keyboard-layout guard and its buttons.

#include "app/TForm2.h"

#include "app/BoxMark.h"
#include "app/THintWindow.h"
#include "app/TfrmAbout.h"
#include "cardreader/Date.h"
#include "cardreader/LicenseCheckTexts.h"
#include "desk/CheckVerdicts.h"
#include "tests/app/FakeKeyboardLayout.h"
#include "tests/app/FormSwipes.h"
#include "tests/app/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <memory>

using namespace tolvik;
using namespace Qt::StringLiterals;
using tolvik::app::TForm2;
using tolvik::test::FakeKeyboardLayout;
using tolvik::test::GoodSwipe;
using tolvik::test::ImpossibleBirthDateSwipe;
using tolvik::test::ModalWatcher;
using tolvik::test::Type;

namespace {

// The sample swipe with another identification number, expiry and birth date.
QString SwipeWith(const QString& cid, const QString& expiry, const QString& birth) {
    return QStringLiteral("%^DOE$JOHN$MR.^^?;600764%1=%2%3?+1100 1 12345678 10000?\r")
        .arg(cid, expiry, birth);
}

// The date the checks below judge by.
constexpr TDate CheckDay{2026, 12, 16};

QString Text(std::u16string_view text) {
    return QStringView(text).toString();
}

// The colour of a box's frame: its left edge, half-way down.
QColor FrameColor(QLineEdit* box) {
    const QImage image = box->grab().toImage();
    return image.pixelColor(1, image.height() / 2);
}

// The colour a label's text is drawn in.
QColor TextColor(QLabel* label) {
    label->ensurePolished();
    return label->palette().color(label->foregroundRole());
}

// Whether the label, as drawn, holds a pixel of nearly that colour (a glyph's inside).
bool Shows(QLabel* label, const QColor& color) {
    const QImage image = label->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <=
                12) {
                return true;
            }
        }
    }
    return false;
}

// Whether the label's glyphs, as drawn, stay clear of its top and bottom rows (a glyph cut
// off at an edge would touch it).
bool InkClearOfEdges(QLabel* label) {
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const int y : {0, image.height() - 1}) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Records the focus events a widget receives.
class FocusRecorder : public QObject {
public:
    QList<QEvent::Type> Events;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            Events << event->type();
        }
        return false;
    }
};

} // namespace

class TForm2Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeKeyboardLayout> layout;
    std::unique_ptr<TForm2> form;

    QList<QLineEdit*> Boxes() const { return test::Boxes(*form); }
    QStringList BoxTexts() const { return test::BoxTexts(*form); }
    void ExpectGoodSwipeShown() const { test::ExpectGoodSwipeShown(*form); }
    // Without a window manager nothing gives the activation back when a dialog closes.
    // Activates the window again after a dialog. Activation hands the focus back to the
    // window's focus widget asynchronously, which a loaded machine shows: wait for it too.
    void Reactivate() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_COMPARE(QApplication::focusWidget(), form->focusWidget());
    }
    // Makes a fresh window the active one, with its layout on "us" and the date separator "/"
    // unless told otherwise.
    void OpenWindow(const QString& layoutId = QStringLiteral("us"),
                    std::u16string dateSeparator = u"/") {
        form.reset();
        layout = std::make_unique<FakeKeyboardLayout>(layoutId);
        form = std::make_unique<TForm2>(*layout, std::move(dateSeparator));
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        form.reset();
        layout.reset();
        app::frmAbout = nullptr;
    }

    void controlsSitWhereTheFormPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("EdtDRIVING_NO") << "EdtDRIVING_NO" << QRect(23, 68, 695, 29);
        QTest::newRow("EdtDRIVING_TYPE") << "EdtDRIVING_TYPE" << QRect(23, 133, 695, 29);
        QTest::newRow("EdtCID") << "EdtCID" << QRect(23, 198, 695, 29);
        QTest::newRow("EdtOWNERNAME") << "EdtOWNERNAME" << QRect(23, 263, 695, 29);
        QTest::newRow("EdtSEX") << "EdtSEX" << QRect(23, 328, 695, 29);
        QTest::newRow("EdtBIRTHDATE") << "EdtBIRTHDATE" << QRect(23, 393, 695, 29);
        QTest::newRow("EdtEXPIRE_DATE") << "EdtEXPIRE_DATE" << QRect(23, 458, 695, 29);
        QTest::newRow("EdtISSUE_BY") << "EdtISSUE_BY" << QRect(23, 523, 695, 29);
        QTest::newRow("Button1") << "Button1" << QRect(618, 572, 100, 30);
        QTest::newRow("Button3") << "Button3" << QRect(23, 572, 75, 30);
        QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 620, 736, 19);
    }
    void controlsSitWhereTheFormPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QCOMPARE(form->size(), QSize(736, 639));
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), geometry);
    }

    // Labels start where the form puts them and are at least as large, grown to their text.
    void labelsCarryTheirTextsAndNameTheirBoxes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("buddy");
        QTest::newRow("Label5") << "Label5" << QRect(23, 38, 144, 24) << u"เลขที่ใบอนุญาต, NO"_s
                                << "EdtDRIVING_NO";
        QTest::newRow("Label8") << "Label8" << QRect(23, 103, 150, 24) << u"ชนิดใบอนุญาต, Type"_s
                                << "EdtDRIVING_TYPE";
        QTest::newRow("Label2") << "Label2" << QRect(23, 168, 333, 24)
                                << u"เลขประจำตัวประชาชน , Identification Number"_s << "EdtCID";
        QTest::newRow("Label7") << "Label7" << QRect(23, 233, 77, 24) << u"ชื่อ, Name"_s
                                << "EdtOWNERNAME";
        QTest::newRow("Label3") << "Label3" << QRect(23, 298, 96, 24) << u"เพศ, Gender"_s
                                << "EdtSEX";
        QTest::newRow("Label11") << "Label11" << QRect(23, 363, 285, 24)
                                 << u"วันเกิด, Date of Birth (DD/MM/YYYY)"_s << "EdtBIRTHDATE";
        QTest::newRow("Label9") << "Label9" << QRect(23, 428, 244, 24)
                                << u"วันหมดอายุ (Expire date YYMM)"_s << "EdtEXPIRE_DATE";
        QTest::newRow("Label10") << "Label10" << QRect(23, 493, 186, 24)
                                 << u"นายทะเบียนจังหวัด, Issued"_s << "EdtISSUE_BY";
    }
    void labelsCarryTheirTextsAndNameTheirBoxes() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, buddy);
        auto* label = form->findChild<QLabel*>(name);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), geometry.topLeft());
        QVERIFY(label->width() >= geometry.width());
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= geometry.height());
        QVERIFY(label->geometry().bottom() < label->buddy()->y());
        QCOMPARE(label->buddy()->objectName(), buddy);
        QCOMPARE(label->font().pixelSize(), 24);
        QCOMPARE(label->font().family(), QStringLiteral("FontAwesome"));
    }

    void windowTextsAndFonts() {
        QCOMPARE(form->windowTitle(), u"โปรแกรมอ่านข้อมูลใบขับขี่รถยนต์ ชนิดแถบแม่เหล็ก"_s);
        QCOMPARE(form->Label1()->text(),
                 QStringLiteral("Tolvik Thai Driving License Reader Version Alpha."));
        QCOMPARE(form->Label1()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(form->Label1()->width(), 736);
        QVERIFY(form->Label1()->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(form->Label1()->font().pixelSize(), 24);
        QCOMPARE(form->Label4()->text(), QStringLiteral("KBD: ENGLISH"));
        QCOMPARE(form->Label4()->font().pixelSize(), 21);
        QCOMPARE(form->Label4()->geometry().right(), 590 + 114 - 1);
        QCOMPARE(form->Label4()->y(), 30);
        QVERIFY(form->Label4()->width() >= 114);
        QCOMPARE(form->Label4Hint(), QStringLiteral("Keyboard Layout is not English\r\n"
                                                    "Please change keyboard layout to English."));
        // Shown only as the layout warning, never as an ordinary tool tip.
        QVERIFY(form->Label4()->toolTip().isEmpty());
        QCOMPARE(form->Button1()->text(), QStringLiteral("E&xit"));
        QCOMPARE(form->Button3()->text(), QStringLiteral("&About"));
        for (QWidget* control :
             {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->Button1()),
              static_cast<QWidget*>(form->Button3())}) {
            QCOMPARE(control->font().family(), QStringLiteral("FontAwesome"));
            QCOMPARE(control->font().pixelSize(), 21);
        }
        for (const QLineEdit* box : Boxes()) {
            QVERIFY(box->font().families().contains(QStringLiteral("FontAwesome")));
            QCOMPARE(box->font().pixelSize(), 21);
        }
        const auto* note =
            form->StatusBar1()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"));
        QVERIFY(note != nullptr);
        // The product's full name, as the Windows program's status bar says it.
        QCOMPARE(note->text(), QStringLiteral("Tolvik Thai Driving License Reader " TOLVIK_VERSION
                                              " \u2014 free software, GNU GPL v3+"));
        QVERIFY(note->width() >= 50);
    }

    // Copy comes last: Exit and About keep the places the form gives them in the tab order.
    void tabOrderRunsDownTheBoxesThenExitAboutAndCopy() {
        QCOMPARE(QApplication::focusWidget(), form->EdtDRIVING_NO());
        QStringList order;
        QWidget* widget = form->EdtDRIVING_NO();
        do {
            if (widget->focusPolicy() & Qt::TabFocus) {
                order << widget->objectName();
            }
            widget = widget->nextInFocusChain();
        } while (widget != form->EdtDRIVING_NO());
        QCOMPARE(order, (QStringList{"EdtDRIVING_NO", "EdtDRIVING_TYPE", "EdtCID", "EdtOWNERNAME",
                                     "EdtSEX", "EdtBIRTHDATE", "EdtEXPIRE_DATE", "EdtISSUE_BY",
                                     "Button1", "Button3", "Button2"}));
    }

    void boxesWidenAndButtonsFollowTheEdges() {
        form->resize(736 + 164, 639 + 61);
        for (const QLineEdit* box : Boxes()) {
            QCOMPARE(box->x(), 23);
            QCOMPARE(box->width(), 695 + 164);
        }
        QCOMPARE(form->Button1()->geometry(), QRect(618 + 164, 572 + 61, 100, 30));
        QCOMPARE(form->Button3()->geometry(), QRect(23, 572 + 61, 75, 30));
        QCOMPARE(form->Label4()->geometry().right(), 590 + 114 - 1 + 164);
        QCOMPARE(form->Label1()->width(), 736 + 164);
        QCOMPARE(form->StatusBar1()->geometry(), QRect(0, 620 + 61, 736 + 164, 19));
        QCOMPARE(form->EdtISSUE_BY()->y(), 523);
    }

    void swipeFillsTheEightBoxes() {
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
        QVERIFY(form->RawTextFromCard().empty());
        QCOMPARE(QApplication::focusWidget(), form->EdtDRIVING_NO());
    }

    void birthDateUsesTheUsersDateSeparator() {
        OpenWindow(QStringLiteral("us"), u".");
        Type(GoodSwipe);
        QCOMPARE(form->EdtBIRTHDATE()->text(), QStringLiteral("15.05.1987"));
        QCOMPARE(form->DateSeparator(), std::u16string(u"."));
        QCOMPARE(QString::fromStdU16String(
                     form->TolvikMagneticStripeReader1().DrivingLicenseInfoText().at(2)),
                 QStringLiteral("DOB = 15.05.1987"));
    }

    // A "%" starts a new swipe: the boxes are cleared and what was collected before it is
    // dropped, so that a swipe cut short never mixes with the next one.
    void percentClearsTheBoxesAndStartsANewSwipe() {
        Type(GoodSwipe);
        form->EdtCID()->setFocus();
        Type(QStringLiteral("AB%"));
        QCOMPARE(form->RawTextFromCard(), u"%");
        QCOMPARE(BoxTexts(), (QStringList{"", "", "%", "", "", "", "", ""}));
    }

    // Typing by hand: Process finds no complete card, the focused box keeps what was typed.
    void enterHandsTheBufferOverAndEmptiesIt() {
        std::u16string handedOver;
        form->TolvikMagneticStripeReader1().SetOnAfterReadCard(
            [&](TTolvikMagneticStripeReader&, const std::u16string& rawText) {
                handedOver = rawText;
            });
        form->EdtSEX()->setFocus();
        Type(QStringLiteral("%abc\r"));
        QCOMPARE(handedOver, u"%ABC\r");
        QVERIFY(form->RawTextFromCard().empty());
        QCOMPARE(BoxTexts(), (QStringList{"", "", "", "", "%abc", "", "", ""}));
    }

    void charactersVanishUnlessTheLayoutIsEnglish_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<QString>("typed");
        // A card reader's "%^1" under the Thai layout.
        QTest::newRow("Thai") << "th" << u"๔ูๅ\r"_s;
        QTest::newRow("German") << "de" << GoodSwipe;
        QTest::newRow("no name") << "xx" << GoodSwipe;
    }
    void charactersVanishUnlessTheLayoutIsEnglish() {
        QFETCH(QString, layoutId);
        QFETCH(QString, typed);
        int decoded = 0;
        form->TolvikMagneticStripeReader1().SetOnAfterReadCard(
            [&](TTolvikMagneticStripeReader&, const std::u16string&) { ++decoded; });
        layout->Switch(layoutId);
        Type(typed);
        QCOMPARE(decoded, 0);
        QVERIFY(form->RawTextFromCard().empty());
        QCOMPARE(BoxTexts(), QStringList(8, QString()));
        // Back on English the next swipe goes through.
        layout->Switch(QStringLiteral("gb"));
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
    }

    void swipeWhileAButtonHasTheFocusIsNotCaptured() {
        int decoded = 0;
        form->TolvikMagneticStripeReader1().SetOnAfterReadCard(
            [&](TTolvikMagneticStripeReader&, const std::u16string&) { ++decoded; });
        QSignalSpy pressed(form->Button1(), &QPushButton::clicked);
        form->Button1()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), form->Button1());
        Type(GoodSwipe);
        QCOMPARE(decoded, 0);
        QVERIFY(form->RawTextFromCard().empty());
        QCOMPARE(BoxTexts(), QStringList(8, QString()));
        // Its spaces press the focused button, as any typing would.
        QCOMPARE(pressed.count(), 3);
    }

    void indicatorNamesTheLayoutsLanguageInEnglish_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<QString>("indicator");
        QTest::newRow("us") << "us"
                            << "KBD: ENGLISH";
        QTest::newRow("th") << "th"
                            << "KBD: THAI";
        QTest::newRow("de") << "de"
                            << "KBD: GERMAN";
        QTest::newRow("a-z only upper-cased") << "no" << u"KBD: NORWEGIAN BOKMåL"_s;
        QTest::newRow("unknown") << "xx"
                                 << "KBD: ";
    }
    void indicatorNamesTheLayoutsLanguageInEnglish() {
        QFETCH(QString, layoutId);
        QFETCH(QString, indicator);
        layout->Switch(layoutId);
        QCOMPARE(form->Label4()->text(), indicator);
        QVERIFY(form->Label4()->geometry().right() <= 590 + 114 - 1);
        QVERIFY(form->Label4()->width() >= form->Label4()->sizeHint().width());
        // At start-up too, the window asks for the English name of the active layout.
        FakeKeyboardLayout startLayout(layoutId);
        TForm2 started(startLayout);
        QCOMPARE(started.Label4()->text(), indicator);
    }

    void layoutChangeRefocusesTheFocusedBox() {
        FocusRecorder recorder;
        form->EdtCID()->setFocus();
        form->EdtCID()->installEventFilter(&recorder);
        layout->Switch(QStringLiteral("gb"));
        QCOMPARE(recorder.Events, (QList<QEvent::Type>{QEvent::FocusOut, QEvent::FocusIn}));
        QCOMPARE(QApplication::focusWidget(), form->EdtCID());
    }

    void thaiLayoutFlashesTheWarning() {
        layout->Switch(QStringLiteral("th"));
        QPointer<app::THintWindow> warning = form->LayoutWarning();
        QVERIFY(warning != nullptr);
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->Text(), form->Label4Hint());
        QVERIFY(warning->windowFlags().testFlag(Qt::ToolTip));
        QVERIFY(warning->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(warning->parentWidget(), form->Label4());
        QCOMPARE(warning->pos(), form->frameGeometry().topLeft() + form->Label4()->pos());
        QVERIFY(warning->width() <= app::THintWindow::MaxTextWidth + 10);
        QCOMPARE(warning->HideTimer().interval(), 515);
        QVERIFY(warning->HideTimer().isSingleShot());
        QVERIFY(warning->HideTimer().isActive());
        // The window keeps the activation and the box keeps the focus.
        QCOMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(QApplication::focusWidget(), form->EdtDRIVING_NO());
        QTRY_VERIFY_WITH_TIMEOUT(warning.isNull(), 5000);
    }

    // The next card typed while the error box is open: its "%" closes the box and starts the
    // swipe in the window, which reads the card whole; Enter and Space are the box's own.
    void percentAtTheErrorBoxStartsTheNextCard() {
        for (const QString& key :
             {QStringLiteral("\r"), QStringLiteral(" "), QStringLiteral("%")}) {
            int boxes = 0;
            QPointer<QMessageBox> counted; // a box is counted once, however often it is typed at
            bool percentTyped = false;
            QTimer typing;
            QObject::connect(&typing, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // A key reaches the box once the box has the keyboard, as a typed key would;
                // until then a key sent to the focus widget would land in the blocked window.
                QWidget* focus = QApplication::focusWidget();
                if (box == nullptr || !box->isVisible() || percentTyped || focus == nullptr ||
                    focus->window() != box) {
                    return;
                }
                // A box still closing from the key before may be seen again by the next tick.
                if (box != counted) {
                    ++boxes;
                    counted = box;
                }
                percentTyped = key == u"%"_s;
                Type(key);
            });
            typing.start(10);
            Type(ImpossibleBirthDateSwipe);
            typing.stop();
            QCOMPARE(boxes, 1);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            QTRY_COMPARE(QApplication::focusWidget(), form->EdtDRIVING_NO());
            QCOMPARE(form->RawTextFromCard(), percentTyped ? u"%" : u"");
            // The rest of the card, or a whole one after a box closed by Enter or Space.
            Type(percentTyped ? GoodSwipe.mid(1) : GoodSwipe);
            ExpectGoodSwipeShown();
        }
    }

    // The next card typed at the error box, one key at a time to whatever has the keyboard,
    // as a reader types it, whichever track it starts: its first key closes the box and the
    // window reads the card whole. One that decodes is shown; one that does not is told not
    // read as any swipe not read, and nothing of the impossible card is left in the boxes.
    void aSwipeAtTheErrorBoxIsReadWhicheverTrackItStarts_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("track 1") << GoodSwipe << true;
        QTest::newRow("a stray ';' before a whole card") << u';' + GoodSwipe << true;
        QTest::newRow("no track 1")
            << QStringLiteral(";6007640987654321098=270319921130?+2100 2 87654321 10000?\r")
            << false;
        QTest::newRow("track 3 alone") << QStringLiteral("+2100 2 87654321 10000?\r") << false;
    }
    void aSwipeAtTheErrorBoxIsReadWhicheverTrackItStarts() {
        QFETCH(QString, next);
        QFETCH(bool, decoded);
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
        int boxes = 0;
        QPointer<QMessageBox> counted; // a box is counted once
        bool boxSeen = false;
        qsizetype typed = 0;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            if (box != nullptr && box->isVisible() && box != counted) {
                ++boxes;
                counted = box;
                boxSeen = true;
            }
            if (typed == next.size()) {
                // The card is all typed: a box it left open would block the test.
                if (box != nullptr) {
                    box->done(QMessageBox::Close);
                }
                return;
            }
            // A key waits until the box, or the window once the box is gone, has the keyboard:
            // a key sent to the focus widget before would land in the blocked window.
            QWidget* const keyboard =
                box != nullptr && box->isVisible() ? static_cast<QWidget*>(box) : form.get();
            if (!boxSeen || focus == nullptr || focus->window() != keyboard) {
                return;
            }
            Type(next.mid(typed++, 1));
        });
        reader.start(5);
        Type(ImpossibleBirthDateSwipe);
        QTRY_COMPARE(typed, next.size());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        reader.stop();
        QCOMPARE(boxes, 1);
        QVERIFY(form->RawTextFromCard().empty());
        QLabel* swipeNote = form->StatusBar1SwipeNote();
        if (decoded) {
            ExpectGoodSwipeShown();
            QVERIFY(!swipeNote->isVisible());
            QVERIFY(form->Button2()->isEnabled());
            return;
        }
        QVERIFY(swipeNote->isVisible());
        QCOMPARE(swipeNote->text(), Text(desk::TSwipeCapture::IncompleteNote));
        // The focused box shows what this card typed, and only that; the others are empty.
        QCOMPARE(form->EdtDRIVING_NO()->text(), next.chopped(1));
        for (const QLineEdit* box : Boxes().mid(1)) {
            QVERIFY(box->text().isEmpty());
        }
        QVERIFY(!form->Button2()->isEnabled());
        // The next card after it is read as always.
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
    }

    void impossibleBirthDateShowsTheErrorBoxThenTheNextSwipeDecodes() {
        QStringList shown;
        {
            ModalWatcher watcher([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    shown << box->text();
                }
            });
            Type(ImpossibleBirthDateSwipe);
        }
        QCOMPARE(shown, QStringList{QStringLiteral("Invalid argument to date encode")});
        Reactivate();
        QVERIFY(form->RawTextFromCard().empty());
        // Cleared by the swipe's "%"; the focused box holds what was typed.
        QCOMPARE(form->EdtDRIVING_NO()->text(), ImpossibleBirthDateSwipe.chopped(1));
        for (const QLineEdit* box : Boxes().mid(1)) {
            QVERIFY(box->text().isEmpty());
        }
        QVERIFY(form->isVisible());
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
    }

    void checksShowBesideTheirBoxesAndMarkThem_data() {
        QTest::addColumn<QString>("swipe");
        QTest::addColumn<QStringList>("verdicts"); // age, expiry, number; empty: not shown
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("cidMark");
        QTest::addColumn<int>("expiryMark");
        const int none = int(app::TBoxMark::None);
        const int caution = int(app::TBoxMark::Caution);
        const int failure = int(app::TBoxMark::Failure);
        QTest::newRow("sample swipe")
            << GoodSwipe
            << QStringList{u"อายุ 39 ปี, Age 39"_s, Text(desk::SExpiredVerdict),
                           Text(desk::SCidInvalidVerdict)}
            << QStringList{u"อายุ 39 ปี, Age 39"_s, Text(SExpired), Text(SCidInvalid)} << failure
            << failure;
        QTest::newRow("expires this month")
            << SwipeWith("1112034563562", "2612", "20051217")
            << QStringList{u"อายุ 20 ปี, Age 20"_s, Text(desk::SExpiresThisMonthVerdict),
                           Text(desk::SCidValidVerdict)}
            << QStringList{u"อายุ 20 ปี, Age 20"_s, Text(SExpiresThisMonth), Text(SCidValid)} << none
            << caution;
        QTest::newRow("valid, birthday today")
            << SwipeWith("1112034563562", "2701", "20051216")
            << QStringList{u"อายุ 21 ปี, Age 21"_s, Text(desk::SExpiryValidVerdict),
                           Text(desk::SCidValidVerdict)}
            << QStringList{u"อายุ 21 ปี, Age 21"_s, Text(SExpiryValid), Text(SCidValid)} << none
            << none;
        // Unknown expiry and no birth date give no verdict and no mark.
        QTest::newRow("unknown expiry and age")
            << SwipeWith("111203456356X", "XX12", "XXXXXXXX")
            << QStringList{QString(), QString(), Text(desk::SCidInvalidVerdict)}
            << QStringList{QString(), QString(), Text(SCidInvalid)} << failure << none;
    }
    void checksShowBesideTheirBoxesAndMarkThem() {
        QFETCH(QString, swipe);
        QFETCH(QStringList, verdicts);
        QFETCH(QStringList, texts);
        QFETCH(int, cidMark);
        QFETCH(int, expiryMark);
        const QColor plainFrame = FrameColor(form->EdtSEX());
        form->SetReferenceDate(CheckDay);
        Type(swipe);
        const desk::TBox checked[] = {desk::TBox::BIRTHDATE, desk::TBox::EXPIRE_DATE,
                                      desk::TBox::CID};
        for (int i = 0; i < 3; ++i) {
            QLabel* label = form->CheckLabel(checked[i]);
            QCOMPARE(label->isVisible(), !verdicts[i].isEmpty());
            QCOMPARE(label->text(), verdicts[i]);
            // Screen readers read the whole text.
            QCOMPARE(label->accessibleName(), texts[i]);
        }
        for (const auto& [box, mark] :
             {std::pair{form->EdtCID(), cidMark}, std::pair{form->EdtEXPIRE_DATE(), expiryMark}}) {
            const QColor frame = mark == int(app::TBoxMark::Failure)   ? app::FailureFrameColor
                                 : mark == int(app::TBoxMark::Caution) ? app::CautionFrameColor
                                                                       : plainFrame;
            QCOMPARE(FrameColor(box), frame);
            if (mark == int(app::TBoxMark::None)) {
                QVERIFY(box->toolTip().isEmpty());
            } else {
                // The check's own words for what failed.
                QVERIFY2(texts.contains(box->toolTip()), qPrintable(box->toolTip()));
            }
            QCOMPARE(box->accessibleDescription(), box->toolTip());
        }
        // Nothing else is marked (the focused box has its focus frame).
        for (QLineEdit* box : Boxes()) {
            if (box != form->EdtCID() && box != form->EdtEXPIRE_DATE()) {
                QVERIFY(box->toolTip().isEmpty());
                QVERIFY(box->accessibleDescription().isEmpty());
                if (!box->hasFocus()) {
                    QCOMPARE(FrameColor(box), plainFrame);
                }
            }
        }
    }

    // Each verdict in its severity's colour: green passed, amber soon, red failed; the age in
    // the window's own text colour.
    void verdictsAreColouredBySeverity() {
        form->SetReferenceDate(CheckDay);
        const QColor windowText = TextColor(form->findChild<QLabel*>(QStringLiteral("Label11")));
        Type(SwipeWith("1112034563562", "2612", "20051217"));
        QVERIFY(Shows(form->CheckLabel(desk::TBox::CID), app::ValidTextColor));
        QVERIFY(Shows(form->CheckLabel(desk::TBox::EXPIRE_DATE), app::CautionFrameColor));
        QVERIFY(Shows(form->CheckLabel(desk::TBox::BIRTHDATE), windowText));
        Type(GoodSwipe);
        QVERIFY(Shows(form->CheckLabel(desk::TBox::CID), app::FailureTextColor));
        QVERIFY(Shows(form->CheckLabel(desk::TBox::EXPIRE_DATE), app::FailureTextColor));
        QVERIFY(!Shows(form->CheckLabel(desk::TBox::CID), app::ValidTextColor));
    }

    void percentClearsTheChecksAndTheMarks() {
        const QColor plainFrame = FrameColor(form->EdtSEX());
        form->SetReferenceDate(CheckDay);
        Type(GoodSwipe);
        QVERIFY(form->CheckLabel(desk::TBox::CID)->isVisible());
        Type(QStringLiteral("%"));
        for (const desk::TBox box :
             {desk::TBox::BIRTHDATE, desk::TBox::EXPIRE_DATE, desk::TBox::CID}) {
            QVERIFY(!form->CheckLabel(box)->isVisible());
            QVERIFY(form->CheckLabel(box)->text().isEmpty());
            QVERIFY(form->CheckLabel(box)->accessibleName().isEmpty());
        }
        for (QLineEdit* box : {form->EdtCID(), form->EdtEXPIRE_DATE()}) {
            QVERIFY(box->toolTip().isEmpty());
            QVERIFY(box->accessibleDescription().isEmpty());
            QCOMPARE(FrameColor(box), plainFrame);
        }
        // The next licence gets its own checks.
        Type(SwipeWith("1112034563562", "2701", "20051216"));
        QCOMPARE(form->CheckLabel(desk::TBox::BIRTHDATE)->text(), u"อายุ 21 ปี, Age 21"_s);
        QCOMPARE(form->CheckLabel(desk::TBox::CID)->text(), Text(desk::SCidValidVerdict));
        QCOMPARE(FrameColor(form->EdtCID()), plainFrame);
    }

    // A swipe that ends without a whole card takes the licence off: the boxes and checks are
    // emptied but for what it typed into the focused box, Copy goes, and the status bar says
    // so until the next swipe begins.
    void swipeNotReadTakesTheLicenseOff_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("no track 1 start") << GoodSwipe.mid(1);
        QTest::newRow("no track 3") << QStringLiteral("abc\r");
    }
    void swipeNotReadTakesTheLicenseOff() {
        QFETCH(QString, failing);
        form->SetReferenceDate(CheckDay);
        Type(GoodSwipe);
        QVERIFY(form->Button2()->isEnabled());
        auto* note = form->StatusBar1()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"));
        QLabel* swipeNote = form->StatusBar1SwipeNote();
        QVERIFY(note->isVisible() && !swipeNote->isVisible());
        form->EdtCID()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form->EdtCID());
        Type(failing);
        QCOMPARE(form->EdtCID()->text(), failing.chopped(1));
        for (QLineEdit* box : Boxes()) {
            QVERIFY(box == form->EdtCID() || box->text().isEmpty());
        }
        for (const desk::TBox box :
             {desk::TBox::BIRTHDATE, desk::TBox::EXPIRE_DATE, desk::TBox::CID}) {
            QVERIFY(!form->CheckLabel(box)->isVisible());
        }
        QVERIFY(form->EdtCID()->toolTip().isEmpty());
        QVERIFY(form->EdtCID()->accessibleDescription().isEmpty());
        QVERIFY(FrameColor(form->EdtCID()) != app::FailureFrameColor);
        QVERIFY(!form->Button2()->isEnabled());
        QVERIFY(swipeNote->isVisible() && !note->isVisible());
        QCOMPARE(swipeNote->text(), Text(desk::TSwipeCapture::IncompleteNote));
        QCOMPARE(swipeNote->accessibleName(), swipeNote->text());
        // The next swipe's first key takes the note away.
        Type(QStringLiteral("%"));
        QVERIFY(!swipeNote->isVisible() && note->isVisible());
        Type(GoodSwipe.mid(1));
        ExpectGoodSwipeShown();
    }

    // A line longer than any card: the box stops growing, the status bar says so at once, and
    // the window reads the next card as always.
    void runawayLineIsNotCollected() {
        const QString runaway = u'%' + QString(desk::TSwipeCapture::MaxSwipeLength + 50, u'7');
        Type(runaway);
        QCOMPARE(form->EdtDRIVING_NO()->text(), runaway.left(desk::TSwipeCapture::MaxSwipeLength));
        QCOMPARE(form->StatusBar1SwipeNote()->text(), Text(desk::TSwipeCapture::TooLongNote));
        QVERIFY(form->StatusBar1SwipeNote()->isVisible());
        Type(QStringLiteral("\r"));
        QVERIFY(form->RawTextFromCard().empty());
        QVERIFY(form->StatusBar1SwipeNote()->isVisible());
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
        QVERIFY(!form->StatusBar1SwipeNote()->isVisible());
    }

    // Nothing is clipped: each verdict stands whole inside its box, right of the value (the
    // longest verdicts, also after a resize), Thai marks whole; the status bar keeps its note.
    void checksFitInTheirBoxesBesideTheValues() {
        auto* note = form->StatusBar1()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"));
        QTRY_VERIFY(note->isVisible() && note->width() >= note->sizeHint().width());
        form->SetReferenceDate(CheckDay);
        for (const QString& swipe : {SwipeWith("1234567890123", "2612", "19870515"), GoodSwipe,
                                     SwipeWith("1112034563562", "2701", "20051216")}) {
            Type(swipe);
            for (const int width : {736, 736 + 300}) {
                form->resize(width, 639);
                for (const desk::TBox box :
                     {desk::TBox::BIRTHDATE, desk::TBox::EXPIRE_DATE, desk::TBox::CID}) {
                    QLabel* check = form->CheckLabel(box);
                    QLineEdit* edit = form->Box(box);
                    const QString what = check->text();
                    QVERIFY2(check->isVisible() && check->parentWidget() == edit, qPrintable(what));
                    QCOMPARE(check->font().pixelSize(), TForm2::WindowFontPixels);
                    QVERIFY2(check->width() >= check->sizeHint().width(), qPrintable(what));
                    QVERIFY(edit->rect().contains(check->geometry()));
                    // The value ends before the verdict begins.
                    const int valueEnd = edit->textMargins().left() + 4 +
                                         edit->fontMetrics().horizontalAdvance(edit->text());
                    QVERIFY2(valueEnd < check->x(), qPrintable(what));
                    QVERIFY(edit->textMargins().right() > check->width());
                    QVERIFY2(InkClearOfEdges(check), qPrintable(what));
                }
                QTRY_VERIFY(note->isVisible() && note->width() >= note->sizeHint().width());
            }
            form->resize(736, 639);
        }
        QCOMPARE(form->StatusBar1()->geometry(), QRect(0, 620, 736, 19));
        // Without a licence the boxes keep all their room.
        Type(QStringLiteral("%"));
        QCOMPARE(form->EdtCID()->textMargins().right(), 0);
    }

    // Copy sits between About and Exit, on their row, anchored like About.
    void copyButtonSitsBetweenAboutAndExit() {
        QPushButton* copy = form->Button2();
        QCOMPARE(copy->text(), QStringLiteral("&Copy"));
        QCOMPARE(copy->geometry(), QRect(110, 572, 100, 30));
        QVERIFY(copy->x() > form->Button3()->geometry().right());
        QVERIFY(copy->geometry().right() < form->Button1()->x());
        form->resize(736 + 164, 639 + 61);
        QCOMPARE(copy->geometry(), QRect(110, 572 + 61, 100, 30));
    }

    // Copy puts the licence shown on the clipboard as one spreadsheet row (text) and as an
    // HTML table of text cells, by the shortcut from any box or by the button.
    void copyPutsTheRowAndTheTableOnTheClipboard_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Ctrl+Shift+C") << false;
        QTest::newRow("the button") << true;
    }
    void copyPutsTheRowAndTheTableOnTheClipboard() {
        QFETCH(bool, byButton);
        form->SetReferenceDate(CheckDay);
        QGuiApplication::clipboard()->clear();
        Type(GoodSwipe);
        form->EdtSEX()->setFocus();
        if (byButton) {
            QTest::mouseClick(form->Button2(), Qt::LeftButton);
        } else {
            QTest::keyClick(form->EdtSEX(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        }
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QCOMPARE(data->text(), u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\tMR. JOHN DOE\t"
                               u"ชาย\t15/05/1987\t2512\tชัยนาท"_s);
        QVERIFY(data->hasHtml());
        QVERIFY(data->html().contains(u"sdnum=\"1033;0;@\">1234567890123</td>"_s));
        // The object tolvik-decode --checks writes for the same swipe on the same day (its
        // recorded output for the sample swipe, first line).
        QFile recorded(QStringLiteral(TOLVIK_TEST_DATA_DIR "/license-json.expected.jsonl"));
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QCOMPARE(data->data(QStringLiteral("application/json")), recorded.readLine().trimmed());
        // Neither the shortcut nor the click typed anything or took the focus from the box.
        QCOMPARE(QApplication::focusWidget(), form->EdtSEX());
        QCOMPARE(form->EdtSEX()->text(), u"ชาย"_s);
        QVERIFY(form->RawTextFromCard().empty());
        // The status bar says so, and a screen reader can read it; then the note returns.
        QLabel* copied = form->StatusBar1CopiedNote();
        auto* note = form->StatusBar1()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"));
        QVERIFY(copied->isVisible());
        QCOMPARE(copied->text(), u"คัดลอกแล้ว, Copied: MR. JOHN DOE 12345678"_s);
        QCOMPARE(copied->accessibleName(), copied->text());
        QVERIFY(!note->isVisible());
        if (byButton) { // once is enough to wait for
            QTRY_VERIFY_WITH_TIMEOUT(note->isVisible() && !copied->isVisible(),
                                     TForm2::CopiedNoteMs + 2000);
        }
    }

    // A crafted card's formulas reach the spreadsheet as text: the row and the table start
    // those cells with an apostrophe, the JSON holds the card's texts as decoded.
    void aCraftedCardsFormulasAreCopiedAsText() {
        form->SetCopyOnRead(true);
        Type(QStringLiteral("%^DOE$JOHN$=1+2^^?;6007641234567890123=251219870515?+1100 1 "
                            "=SUM(12) 10000?\r"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QCOMPARE(data->text(), u"'=SUM(12)\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\t'=1+2 JOHN DOE\t"
                               u"ชาย\t15/05/1987\t2512\tชัยนาท"_s);
        QVERIFY(data->html().contains(u"sdnum=\"1033;0;@\">'=1+2 JOHN DOE</td>"_s));
        QVERIFY(data->html().contains(u"sdnum=\"1033;0;@\">'=SUM(12)</td>"_s));
        const QByteArray json = data->data(QStringLiteral("application/json"));
        QVERIFY(json.contains("\"driving_no\":\"=SUM(12)\""));
        QVERIFY(json.contains("\"ownername\":\"=1+2 JOHN DOE\""));
    }

    // Alt+C presses Copy from a box and leaves the focus there; C alone is typed.
    void altCCopiesAndLeavesTheFocus() {
        Type(GoodSwipe);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(form->EdtDRIVING_NO(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"12345678\t"_s));
        QCOMPARE(QApplication::focusWidget(), form->EdtDRIVING_NO());
    }

    void aboutShowsTheStartUpDialogFirstThenNewOnes() {
        app::TfrmAbout startup;
        app::frmAbout = &startup;
        QList<QWidget*> dialogs;
        ModalWatcher watcher([&](QWidget* modal) { dialogs << modal; });
        QTest::mouseClick(form->Button3(), Qt::LeftButton);
        QCOMPARE(dialogs, QList<QWidget*>{&startup});
        QVERIFY(app::frmAbout.isNull());
        QTest::mouseClick(form->Button3(), Qt::LeftButton);
        QCOMPARE(dialogs.size(), 2);
        QVERIFY(dialogs[1] != &startup);
        QCOMPARE(dialogs[1]->parentWidget(), form.get());
        QVERIFY(app::frmAbout.isNull());
    }

    void clickingAButtonLeavesTheFocusInTheBox() {
        form->EdtOWNERNAME()->setFocus();
        {
            ModalWatcher watcher([](QWidget*) {});
            QTest::mouseClick(form->Button3(), Qt::LeftButton);
        }
        QCOMPARE(form->focusWidget(), form->EdtOWNERNAME());
        Reactivate();
        QCOMPARE(QApplication::focusWidget(), form->EdtOWNERNAME());
        QCOMPARE(form->Button1()->focusPolicy(), Qt::TabFocus);
        QCOMPARE(form->Button3()->focusPolicy(), Qt::TabFocus);
        // So the next swipe is captured.
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
    }

    void exitEndsTheEventLoop_data() {
        QTest::addColumn<bool>("byAccelerator");
        QTest::newRow("click") << false;
        QTest::newRow("Alt+X") << true;
    }
    void exitEndsTheEventLoop() {
        QFETCH(bool, byAccelerator);
        QSignalSpy pressed(form->Button1(), &QPushButton::clicked);
        QTimer::singleShot(0, form.get(), [&] {
            if (byAccelerator) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            } else {
                QTest::mouseClick(form->Button1(), Qt::LeftButton);
            }
        });
        // A watchdog, should Exit not end the loop; stopped with the test.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(form->focusWidget(), form->EdtDRIVING_NO());
    }

    // The accelerator presses About; the focus stays in the box, so the next swipe is captured.
    void altAOpensAboutAndLeavesTheFocus() {
        form->EdtSEX()->setFocus();
        int shown = 0;
        {
            ModalWatcher watcher(
                [&](QWidget* modal) { shown += qobject_cast<app::TfrmAbout*>(modal) != nullptr; });
            QTest::keyClick(form->EdtSEX(), Qt::Key_A, Qt::AltModifier);
        }
        QCOMPARE(shown, 1);
        QVERIFY(form->RawTextFromCard().empty());
        QVERIFY(form->EdtSEX()->text().isEmpty());
        QCOMPARE(form->focusWidget(), form->EdtSEX());
        Reactivate();
        Type(GoodSwipe);
        ExpectGoodSwipeShown();
    }
};

TOLVIK_APP_TEST_MAIN(TForm2Test)
#include "TForm2Test.moc"
