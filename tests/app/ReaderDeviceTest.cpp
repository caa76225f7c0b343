// The main window with --reader: swipes from the card reader's own device (a stand-in for its
// source here; the real source is read in the guest) fill the boxes whichever program has the
// focus, and the status bar says whether the reader is connected.

#include "app/EvdevReaderSource.h"
#include "app/ReaderDeviceCapture.h"
#include "app/ReaderDeviceSource.h"
#include "app/TForm2.h"
#include "desk/ReaderDeviceId.h"
#include "desk/SwipeCapture.h"
#include "readerdevice/ReaderDeviceName.h"
#include "tests/app/FakeKeyboardLayout.h"
#include "tests/app/FormSwipes.h"
#include "tests/app/TestSupport.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <memory>

using namespace tolvik;
using namespace Qt::StringLiterals;
using tolvik::app::TForm2;
using tolvik::app::TReaderDeviceCapture;
using tolvik::app::TReaderDeviceSource;
using tolvik::test::FakeKeyboardLayout;
using tolvik::test::GoodSwipe;

namespace {

// Hands the test's swipes and connection changes to the window as the device's source does.
class FakeReaderDeviceSource : public TReaderDeviceSource {
public:
    bool Start(TEvents events, std::string& problem) override {
        if (!FStartProblem.empty()) {
            problem = FStartProblem;
            return false;
        }
        FEvents = std::move(events);
        return true;
    }
    bool Connected() const override { return FConnected; }
    bool HeldElsewhere() const override { return FHeldElsewhere; }
    std::u16string Device() const override { return FDevice; }

    void Swipe(const QString& text) {
        const std::u16string swipe = text.toStdU16String();
        FEvents.Swipe(swipe);
    }
    void SetConnected(bool connected) {
        FConnected = connected;
        FEvents.Connection(connected);
    }
    void SwipeLost() { FEvents.SwipeLost(); }
    void SetHeldElsewhere(bool held) {
        FHeldElsewhere = held;
        FEvents.HeldElsewhere(held);
    }

    std::string FStartProblem;
    bool FConnected = false;
    bool FHeldElsewhere = false;
    std::u16string FDevice = u"845E:0002";

private:
    TEvents FEvents;
};

const QString Connected845E = u"เชื่อมต่อเครื่องอ่านบัตรแล้ว, Card reader 845E:0002 connected"_s;
const QString Absent845E = u"ยังไม่ได้เชื่อมต่อเครื่องอ่านบัตร, Card reader 845E:0002 not connected"_s;
const QString Held845E =
    u"เครื่องอ่านบัตรถูกใช้งานโดยโปรแกรมอื่น, Card reader 845E:0002 held by another program"_s;

// GoodSwipe without its Enter: the source hands over a swipe's text.
QString SwipeText(const QString& swipe) {
    return swipe.chopped(1);
}

} // namespace

class ReaderDeviceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeKeyboardLayout> layout;
    std::unique_ptr<TForm2> form;
    std::unique_ptr<QLineEdit> deskSystem; // the program in front: another window's box
    FakeReaderDeviceSource* source = nullptr;
    std::unique_ptr<TReaderDeviceCapture> capture;

    void StartCapture(bool connected = true) {
        auto fake = std::make_unique<FakeReaderDeviceSource>();
        fake->FConnected = connected;
        source = fake.get();
        QString message;
        capture = TReaderDeviceCapture::Start(*form, std::move(fake), message);
        QVERIFY(capture);
        QVERIFY(message.isEmpty());
    }
    // The other window in front, with the keyboard focus.
    void FocusTheDesksSystem() {
        deskSystem = std::make_unique<QLineEdit>();
        deskSystem->show();
        deskSystem->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(deskSystem.get()));
        deskSystem->setFocus();
    }
    // Runs the queued call that hands the swipe to the window.
    void DeliverSwipe(const QString& swipe) {
        source->Swipe(SwipeText(swipe));
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        layout = std::make_unique<FakeKeyboardLayout>(QStringLiteral("us"));
        form = std::make_unique<TForm2>(*layout);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        capture.reset();
        deskSystem.reset();
        form.reset();
        layout.reset();
    }

    // A swipe fills the eight boxes and the checks while another program has the focus,
    // which it keeps; its box gets nothing.
    void aSwipeFillsTheBoxesWhileAnotherWindowHasTheFocus() {
        StartCapture();
        FocusTheDesksSystem();
        DeliverSwipe(GoodSwipe);
        test::ExpectGoodSwipeShown(*form);
        QVERIFY(!form->CheckLabel(desk::TBox::CID)->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), deskSystem.get());
        QVERIFY(!form->isActiveWindow());
        QCOMPARE(deskSystem->text(), QString());
        QVERIFY(form->RawTextFromCard().empty());
    }

    // Under a layout that is not English the device's swipe is read all the same: its keys
    // were read by key code.
    void aSwipeIsReadWhateverTheLayout() {
        form.reset();
        layout = std::make_unique<FakeKeyboardLayout>(QStringLiteral("th"));
        form = std::make_unique<TForm2>(*layout);
        form->show();
        StartCapture();
        DeliverSwipe(GoodSwipe);
        test::ExpectGoodSwipeShown(*form);
    }

    // With --copy-on-read the licence is on the clipboard at once, ready to paste into the
    // desk's own system.
    void copyOnReadPutsTheLicenceOnTheClipboard() {
        form->SetCopyOnRead(true);
        StartCapture();
        FocusTheDesksSystem();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        DeliverSwipe(GoodSwipe);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"12345678\t"_s));
        deskSystem->paste();
        QVERIFY(deskSystem->text().startsWith(u"12345678"_s));
    }

    // The status bar follows the reader's connection.
    void theStatusBarSaysWhetherTheReaderIsConnected() {
        QVERIFY(form->StatusBar1ReaderNote() == nullptr); // without --reader: no word of it
        StartCapture(false);
        QVERIFY(form->StatusBar1ReaderNote() != nullptr);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Absent845E);
        QVERIFY(form->StatusBar1ReaderNote()->isVisible());
        source->SetConnected(true);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Connected845E);
        source->SetConnected(false);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Absent845E);
    }

    // A device with no USB id yet (an event node, a by-id link) is named as it was given;
    // the evdev source names a USB id as the notes write it.
    void theStatusBarNamesTheDeviceAsGiven() {
        auto fake = std::make_unique<FakeReaderDeviceSource>();
        fake->FDevice = u"/dev/input/by-id/usb-reader-event-kbd";
        fake->FHeldElsewhere = true;
        source = fake.get();
        QString message;
        capture = TReaderDeviceCapture::Start(*form, std::move(fake), message);
        QVERIFY(capture);
        QCOMPARE(form->StatusBar1ReaderNote()->text(),
                 u"เครื่องอ่านบัตรถูกใช้งานโดยโปรแกรมอื่น, Card reader "
                 u"/dev/input/by-id/usb-reader-event-kbd held by another program"_s);
        source->SetHeldElsewhere(false);
        QCOMPARE(form->StatusBar1ReaderNote()->text(),
                 u"ยังไม่ได้เชื่อมต่อเครื่องอ่านบัตร, Card reader "
                 u"/dev/input/by-id/usb-reader-event-kbd not connected"_s);

        const struct {
            const char* Given;
            std::u16string Named;
        } cases[] = {
            {"845e:0002", u"845E:0002"},
            {"/dev/input/event7", u"/dev/input/event7"},
            {"/dev/input/by-id/usb-reader-event-kbd", u"/dev/input/by-id/usb-reader-event-kbd"},
        };
        for (const auto& c : cases) {
            const std::optional<readerdevice::ReaderDeviceName> name =
                readerdevice::ParseReaderDeviceName(c.Given);
            QVERIFY2(name.has_value(), c.Given);
            QCOMPARE(QString::fromStdU16String(app::TEvdevReaderSource(*name).Device()),
                     QString::fromStdU16String(c.Named));
        }
    }

    // Another program holds the reader at start: the status bar says so at once, and the
    // reader is taken when that one lets go.
    void theStatusBarSaysWhenAnotherProgramHoldsTheReader() {
        auto fake = std::make_unique<FakeReaderDeviceSource>();
        fake->FHeldElsewhere = true;
        source = fake.get();
        QString message;
        capture = TReaderDeviceCapture::Start(*form, std::move(fake), message);
        QVERIFY(capture);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Held845E);
        source->SetHeldElsewhere(false);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Absent845E);
        source->SetConnected(true);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Connected845E);
        // Held elsewhere again (a replug another program took first) while a node is held here.
        source->SetHeldElsewhere(true);
        QCOMPARE(form->StatusBar1ReaderNote()->text(), Held845E);
    }

    // A swipe that lost keys on the device's way: the licence shown goes, the status bar
    // says the swipe was not read, Copy goes; the next whole swipe is read on its own.
    void aSwipeThatLostKeysIsToldNotRead() {
        StartCapture();
        FocusTheDesksSystem();
        DeliverSwipe(GoodSwipe);
        test::ExpectGoodSwipeShown(*form);
        QVERIFY(form->Button2()->isEnabled());
        source->SwipeLost();
        QVERIFY(!form->EdtCID()->text().isEmpty()); // handed over from the event loop
        QCoreApplication::processEvents();
        for (const QString& text : test::BoxTexts(*form)) {
            QVERIFY(text.isEmpty());
        }
        QVERIFY(!form->Button2()->isEnabled());
        QVERIFY(form->StatusBar1SwipeNote()->isVisible());
        QCOMPARE(form->StatusBar1SwipeNote()->text(),
                 QString::fromStdU16String(std::u16string(desk::TSwipeCapture::LostKeysNote)));
        QCOMPARE(QApplication::focusWidget(), deskSystem.get());
        DeliverSwipe(GoodSwipe);
        test::ExpectGoodSwipeShown(*form);
        QVERIFY(!form->StatusBar1SwipeNote()->isVisible());
    }

    // Typing into the window goes on as before, for readers not named.
    void typingIntoTheWindowStillWorks() {
        StartCapture();
        DeliverSwipe(u"%^ROE$JANE$MS.^^?;6007641234567890123=251219870515?+1100 1 87654321 "
                     "10000?\r"_s);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->EdtCID()->setFocus();
        test::Type(GoodSwipe);
        test::ExpectGoodSwipeShown(*form);
    }

    // A swipe that does not decode shows the error box, as typed ones do.
    void anImpossibleSwipeShowsTheErrorBox() {
        StartCapture();
        QString shown;
        const test::ModalWatcher watcher([&shown](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown = box->text();
            }
        });
        DeliverSwipe(test::ImpossibleBirthDateSwipe);
        QCOMPARE(shown, u"Invalid argument to date encode"_s);
    }

    // A device that cannot be read: no capture, and the reason for standard error.
    void aSourceThatCannotStartGivesItsReason() {
        auto fake = std::make_unique<FakeReaderDeviceSource>();
        fake->FStartProblem = "0c2e:0b61: /dev/input/event5: Permission denied";
        QString message;
        capture = TReaderDeviceCapture::Start(*form, std::move(fake), message);
        QVERIFY(!capture);
        QCOMPARE(message, u"0c2e:0b61: /dev/input/event5: Permission denied"_s);
        QVERIFY(form->StatusBar1ReaderNote() == nullptr);
    }
};

TOLVIK_APP_TEST_MAIN(ReaderDeviceTest)
#include "ReaderDeviceTest.moc"
