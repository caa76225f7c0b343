// The main window with --any-layout: key events carrying X key codes, as the X11 layer hands
// them over (or as Qt itself delivers them on xcb), read as a card reader's keys whatever
// layout is active and whatever text the layout made of them.

#include "app/AnyLayoutCapture.h"
#include "app/TForm2.h"
#include "keymap/ReaderKeyMap.h"
#include "keymap/ReaderKeyTable.h"
#include "tests/app/FakeKeyboardLayout.h"
#include "tests/app/FormSwipes.h"
#include "tests/app/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <map>
#include <memory>

using namespace tolvik;
using namespace Qt::StringLiterals;
using tolvik::app::TForm2;
using tolvik::test::FakeKeyboardLayout;
using tolvik::test::GoodSwipe;
using tolvik::test::ImpossibleBirthDateSwipe;
using tolvik::test::ModalWatcher;

namespace {

constexpr quint32 LeftShift = 50;
constexpr quint32 RightShift = 62;
constexpr quint32 Return = 36;
// X states: Shift, Lock (Caps Lock), Control; group 2 (the Thai layout of "us,th").
constexpr quint32 ShiftState = 0x01, LockState = 0x02, ControlState = 0x04, Group2 = 0x2000;

// The X key codes of a US keyboard and whether Shift goes with them, by character.
struct UsKey {
    quint32 code = 0;
    bool shift = false;
};
UsKey KeyOf(QChar c) {
    static const struct Row {
        quint32 first;
        const char* plain;
        const char* shifted;
    } rows[] = {{10, "1234567890-=", "!@#$%^&*()_+"},
                {24, "qwertyuiop[]", "QWERTYUIOP{}"},
                {38, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
                {51, "\\zxcvbnm,./", "|ZXCVBNM<>?"}};
    if (c == u' ') {
        return {65, false};
    }
    if (c == u'\r') {
        return {Return, false};
    }
    for (const Row& row : rows) {
        for (quint32 i = 0; row.plain[i] != 0; ++i) {
            if (c == QLatin1Char(row.plain[i])) {
                return {row.first + i, false};
            }
            if (c == QLatin1Char(row.shifted[i])) {
                return {row.first + i, true};
            }
        }
    }
    return {};
}

// Sends a key event to target, or to the focused widget.
void SendKey(QEvent::Type type, quint32 code, quint32 state, const QString& text = QString(),
             bool autoRepeat = false, QWidget* target = nullptr) {
    target = target != nullptr ? target : QApplication::focusWidget();
    QVERIFY2(target != nullptr, "nothing has the keyboard focus");
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, (state & ShiftState) != 0);
    modifiers.setFlag(Qt::ControlModifier, (state & ControlState) != 0);
    QKeyEvent event(type, Qt::Key_unknown, modifiers, code, 0, state, text, autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

// Types text by key codes as a reader does: Left Shift pressed and released around the
// shifted characters. Every event carries the X state (extra: bits always set in it, such as
// Shift under caps:shiftlock) and the text the layout made of the key (layoutText).
void TypeKeyCodes(const QString& text, quint32 extra = 0, const QString& layoutText = {}) {
    for (const QChar c : text) {
        const UsKey key = KeyOf(c);
        QVERIFY2(key.code != 0, qPrintable(u"no US key for "_s + c));
        const quint32 state = extra | (key.shift ? ShiftState : 0);
        // The releases go where the presses went, even if Enter's decoding error took the
        // focus away in between.
        QWidget* target = QApplication::focusWidget();
        if (key.shift) {
            SendKey(QEvent::KeyPress, LeftShift, extra, {}, false, target);
        }
        SendKey(QEvent::KeyPress, key.code, state, layoutText, false, target);
        SendKey(QEvent::KeyRelease, key.code, state, layoutText, false, target);
        if (key.shift) {
            SendKey(QEvent::KeyRelease, LeftShift, state, {}, false, target);
        }
    }
}

// The presses and releases a reader sends for text, by X key code.
QList<std::pair<quint32, bool>> ReaderKeys(const QString& text) {
    QList<std::pair<quint32, bool>> keys;
    for (const QChar c : text) {
        const UsKey key = KeyOf(c);
        if (key.shift) {
            keys << std::pair{LeftShift, true};
        }
        keys << std::pair{key.code, true} << std::pair{key.code, false};
        if (key.shift) {
            keys << std::pair{LeftShift, false};
        }
    }
    return keys;
}

} // namespace

class AnyLayoutTest : public QObject {
    Q_OBJECT

private:
    const desk::TReaderKeyTable readerKeys = keymap::ReaderKeyTable(keymap::ReaderKeyMap());
    std::unique_ptr<FakeKeyboardLayout> layout;
    std::unique_ptr<TForm2> form;

    QStringList BoxTexts() const { return test::BoxTexts(*form); }
    void ExpectGoodSwipeShown() const { test::ExpectGoodSwipeShown(*form); }
    void OpenWindow(const QString& layoutId) {
        form.reset();
        layout = std::make_unique<FakeKeyboardLayout>(layoutId);
        form = std::make_unique<TForm2>(*layout);
        form->EnableAnyLayout(readerKeys);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void init() { OpenWindow(QStringLiteral("us")); }
    void cleanup() {
        form.reset();
        layout.reset();
    }

    // Under every layout, English or not, whatever text the layout made of the keys.
    void swipeByKeyCodesFillsTheBoxes_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<quint32>("state");
        QTest::addColumn<QString>("layoutText");
        QTest::newRow("us") << "us" << quint32(0) << QString();
        QTest::newRow("th") << "th" << Group2 << u"\u0E01"_s;
        QTest::newRow("de, Caps Lock on") << "de" << LockState << u"\u00E4"_s;
        QTest::newRow("th, Shift Lock: Shift always set")
            << "th" << (Group2 | ShiftState | LockState) << u"\u0E01"_s;
    }
    void swipeByKeyCodesFillsTheBoxes() {
        QFETCH(QString, layoutId);
        QFETCH(quint32, state);
        QFETCH(QString, layoutText);
        OpenWindow(layoutId);
        TypeKeyCodes(GoodSwipe, state, layoutText);
        ExpectGoodSwipeShown();
        QVERIFY(form->RawTextFromCard().empty());
    }

    // The layout's own characters stay out of the boxes unless it is English; the reader's
    // go into the buffer either way, and into the focused box under English.
    void whatTheBoxShowsWhileTyping_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<QString>("focusedBox");
        QTest::newRow("us") << "us"
                            << "%^DOE$";
        QTest::newRow("th") << "th"
                            << "";
        QTest::newRow("de") << "de"
                            << "";
    }
    void whatTheBoxShowsWhileTyping() {
        QFETCH(QString, layoutId);
        QFETCH(QString, focusedBox);
        OpenWindow(layoutId);
        form->EdtSEX()->setText(QStringLiteral("old"));
        TypeKeyCodes(QStringLiteral("%^DOE$"), 0, QStringLiteral("x"));
        QCOMPARE(QString::fromStdU16String(form->RawTextFromCard()), QStringLiteral("%^DOE$"));
        QCOMPARE(form->EdtDRIVING_NO()->text(), focusedBox);
        QVERIFY(form->EdtSEX()->text().isEmpty());
    }

    // A held key repeats its press, and Qt marks the second key of "00" as auto-repeat.
    void autoRepeatedPressesCount() {
        const UsKey zero = KeyOf(u'0');
        SendKey(QEvent::KeyPress, zero.code, 0);
        SendKey(QEvent::KeyPress, zero.code, 0, QString(), true);
        SendKey(QEvent::KeyRelease, zero.code, 0);
        QCOMPARE(QString::fromStdU16String(form->RawTextFromCard()), QStringLiteral("00"));
    }

    void eitherShiftKeyShiftsUntilItsOwnRelease() {
        const UsKey four = KeyOf(u'4');
        SendKey(QEvent::KeyPress, RightShift, 0);
        SendKey(QEvent::KeyPress, RightShift, ShiftState); // held: it repeats
        SendKey(QEvent::KeyPress, four.code, ShiftState);
        SendKey(QEvent::KeyPress, LeftShift, ShiftState);
        SendKey(QEvent::KeyRelease, RightShift, ShiftState);
        SendKey(QEvent::KeyPress, four.code, ShiftState);
        SendKey(QEvent::KeyRelease, LeftShift, ShiftState);
        // The state still says Shift (a Shift Lock): the keys' releases count.
        SendKey(QEvent::KeyPress, four.code, ShiftState);
        QCOMPARE(QString::fromStdU16String(form->RawTextFromCard()), QStringLiteral("$$4"));
    }

    void shiftIsForgottenWhenTheWindowLosesTheFocus() {
        SendKey(QEvent::KeyPress, LeftShift, 0);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        SendKey(QEvent::KeyPress, KeyOf(u'5').code, 0);
        QCOMPARE(QString::fromStdU16String(form->RawTextFromCard()), QStringLiteral("5"));
    }

    // Keys without an X key code (other platforms) and shortcuts are typed as without --any-layout.
    void otherKeysAreTypedAsBefore() {
        OpenWindow(QStringLiteral("th"));
        test::Type(QStringLiteral("%^DOE"));
        QVERIFY(form->RawTextFromCard().empty());
        OpenWindow(QStringLiteral("us"));
        SendKey(QEvent::KeyPress, KeyOf(u'a').code, ControlState, u"\x01"_s);
        QCOMPARE(form->RawTextFromCard(), std::u16string(u"\x01"));
    }

    void decodingErrorShowsTheErrorBoxThenTheNextSwipeDecodes() {
        OpenWindow(QStringLiteral("th"));
        QStringList shown;
        {
            ModalWatcher watcher([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    shown << box->text();
                }
            });
            TypeKeyCodes(ImpossibleBirthDateSwipe, Group2);
        }
        QCOMPARE(shown, QStringList{QStringLiteral("Invalid argument to date encode")});
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(form->RawTextFromCard().empty());
        TypeKeyCodes(GoodSwipe, Group2);
        ExpectGoodSwipeShown();
    }

    // Posts raw keys to where the X11 layer sends those the window takes, as it does while
    // the program is busy: they wait in the queue.
    void PostRaw(const QList<std::pair<quint32, bool>>& keys) {
        for (const auto& [code, press] : keys) {
            QCoreApplication::postEvent(form->RawKeyReceiver(),
                                        new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease,
                                                      Qt::Key_unknown, Qt::NoModifier, code, 0, 0,
                                                      QString()));
        }
    }

    // The next card typed at the error box, all its keys read from the X server before the
    // first of them is delivered (a loaded machine): the route decides each key as it is
    // read, and the keys it does not take go to the box. Its first key ("%", or the ";" or
    // "+" of a card without track 1) takes the rest of the card.
    void aCardReadWholeAtTheErrorBoxBeforeAnyKeyIsDelivered_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("track 1") << GoodSwipe << true;
        QTest::newRow("no track 1")
            << u";6007640987654321098=270319921130?+2100 2 87654321 10000?\r"_s << false;
        // "+" is a shifted key: its Shift reaches the box before the "+" is read.
        QTest::newRow("track 3 alone") << u"+2100 2 87654321 10000?\r"_s << false;
    }
    void aCardReadWholeAtTheErrorBoxBeforeAnyKeyIsDelivered() {
        QFETCH(QString, next);
        QFETCH(bool, decoded);
        OpenWindow(QStringLiteral("us"));
        bool routed = false;
        {
            ModalWatcher watcher([&](QWidget* modal) {
                if (routed || qobject_cast<QMessageBox*>(modal) == nullptr) {
                    return;
                }
                routed = true;
                std::map<quint32, bool> taken;
                quint32 state = 0;
                for (const auto& [code, press] : ReaderKeys(next)) {
                    if (press) {
                        taken[code] = form->TakesRawKey(QApplication::focusObject(), code,
                                                        static_cast<uint16_t>(state));
                    }
                    if (taken[code]) {
                        PostRaw({{code, press}});
                    } else {
                        SendKey(press ? QEvent::KeyPress : QEvent::KeyRelease, code, state, {},
                                false, QApplication::focusWidget());
                    }
                    if (code == LeftShift) {
                        state = press ? ShiftState : 0;
                    }
                }
            });
            TypeKeyCodes(ImpossibleBirthDateSwipe);
        }
        QVERIFY(routed);
        QCoreApplication::processEvents();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(form->RawTextFromCard().empty());
        if (decoded) {
            ExpectGoodSwipeShown();
            return;
        }
        // Told not read, as any swipe not read: nothing of the impossible card is left (the
        // box that had the focus may show what the card typed).
        QVERIFY(form->StatusBar1SwipeNote()->isVisible());
        QCOMPARE(form->StatusBar1SwipeNote()->text(),
                 QStringView(desk::TSwipeCapture::IncompleteNote).toString());
        for (const QString& text : test::BoxTexts(*form)) {
            QVERIFY2(text.isEmpty() || text == next.chopped(1), qPrintable(text));
        }
        QVERIFY(!form->Button2()->isEnabled());
    }

    // Keys read while an edit box had the focus are the capture's, however the focus moves
    // before they are handled: none is lost, none doubled, and the layout's characters show
    // in the box that has the focus when they are handled.
    void aFocusChangeDuringASwipeLosesNoKey_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<bool>("toButton");
        QTest::newRow("us, to another box") << "us" << false;
        QTest::newRow("th, to another box") << "th" << false;
        QTest::newRow("us, to a button") << "us" << true;
    }
    void aFocusChangeDuringASwipeLosesNoKey() {
        QFETCH(QString, layoutId);
        QFETCH(bool, toButton);
        OpenWindow(layoutId);
        const QList<std::pair<quint32, bool>> keys = ReaderKeys(GoodSwipe);
        const qsizetype half = keys.size() / 2;
        PostRaw(keys.mid(0, half));
        // The click lands before the waiting keys are handled.
        if (toButton) {
            form->Button3()->setFocus(Qt::MouseFocusReason);
        } else {
            QTest::mouseClick(form->EdtCID(), Qt::LeftButton);
        }
        PostRaw(keys.mid(half));
        QCoreApplication::processEvents();
        ExpectGoodSwipeShown();
        QVERIFY(form->RawTextFromCard().empty());
        if (toButton) {
            QCOMPARE(QApplication::focusWidget(), form->Button3());
        }
    }

    // Right Shift held over Shift+Tab onto a button: its release reaches the button, and the
    // reader's Shift goes with it; back in a box, the next swipe reads unshifted.
    void shiftReleasedOnAButtonIsReleased() {
        SendKey(QEvent::KeyPress, RightShift, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* button = QApplication::focusWidget();
        QVERIFY(qobject_cast<QPushButton*>(button) != nullptr);
        SendKey(QEvent::KeyRelease, RightShift, ShiftState, {}, false, button);
        form->EdtDRIVING_NO()->setFocus();
        TypeKeyCodes(GoodSwipe);
        ExpectGoodSwipeShown();
    }

    // The same through the X11 layer's route: a Shift taken in a box has its release taken
    // too, wherever the focus went meanwhile.
    void rawShiftReleasedAfterTheFocusLeftTheBoxIsReleased() {
        PostRaw({{RightShift, true}});
        QCoreApplication::processEvents();
        form->Button1()->setFocus(Qt::TabFocusReason);
        PostRaw({{RightShift, false}});
        QCoreApplication::processEvents();
        form->EdtDRIVING_NO()->setFocus();
        PostRaw(ReaderKeys(GoodSwipe));
        QCoreApplication::processEvents();
        ExpectGoodSwipeShown();
    }

    void takesTheRawKeysOfItsEditBoxesOnly_data() {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<quint32>("state");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a letter") << KeyOf(u'a').code << quint32(0) << false << true;
        QTest::newRow("a shifted one, Caps Lock on")
            << KeyOf(u'%').code << (ShiftState | LockState) << false << true;
        QTest::newRow("space") << quint32(65) << quint32(0) << false << true;
        QTest::newRow("Enter") << Return << quint32(0) << false << true;
        QTest::newRow("Left Shift") << LeftShift << quint32(0) << false << true;
        QTest::newRow("Tab") << quint32(23) << quint32(0) << false << false;
        QTest::newRow("BackSpace") << quint32(22) << quint32(0) << false << false;
        QTest::newRow("Control+A") << KeyOf(u'a').code << ControlState << false << false;
        QTest::newRow("Alt+X") << KeyOf(u'x').code << quint32(0x08) << false << false;
        QTest::newRow("on a button") << KeyOf(u'a').code << quint32(0) << true << false;
    }
    void takesTheRawKeysOfItsEditBoxesOnly() {
        QFETCH(quint32, code);
        QFETCH(quint32, state);
        QFETCH(bool, onButton);
        QFETCH(bool, taken);
        QObject* focus = onButton ? static_cast<QObject*>(form->Button3())
                                  : static_cast<QObject*>(form->EdtCID());
        QCOMPARE(form->TakesRawKey(focus, code, static_cast<uint16_t>(state)), taken);
    }

    void rawKeysOfOtherWindowsAreNotTaken() {
        QLineEdit elsewhere;
        QVERIFY(!form->TakesRawKey(&elsewhere, KeyOf(u'a').code, 0));
        FakeKeyboardLayout plainLayout;
        TForm2 plain(plainLayout);
        QVERIFY(!plain.TakesRawKey(plain.EdtCID(), KeyOf(u'a').code, 0));
    }

    // Without --any-layout: an English layout whose "'" is a dead key (US International) keeps
    // its indicator, but typed characters are not taken; the reader's keys are read by key
    // code. Once the layout types as US again, typing is taken as before.
    void englishLayoutNotTypingAsUsIsReadByKeyCode() {
        form.reset();
        layout = std::make_unique<FakeKeyboardLayout>(QStringLiteral("us"));
        const auto usKeys = [this](uint32_t evdevCode, bool shift) {
            return platform::TypedKey{readerKeys.Characters[evdevCode][shift ? 1 : 0], false};
        };
        const uint32_t apostrophe = KeyOf(u'\'').code - 8;
        layout->Keys = [&](uint32_t evdevCode, bool shift) {
            return evdevCode == apostrophe ? platform::TypedKey{0, true} : usKeys(evdevCode, shift);
        };
        form = std::make_unique<TForm2>(*layout);
        form->SetUsLayout(readerKeys);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(form->Label4()->text(), u"KBD: ENGLISH"_s);
        QVERIFY(form->ReadsKeyCodes() && !form->AnyLayout());
        QVERIFY(form->TakesRawKey(form->EdtDRIVING_NO(), KeyOf(u'a').code, 0));
        // Typed characters without key codes stay out.
        test::Type(QStringLiteral("%abc"));
        QVERIFY(form->EdtDRIVING_NO()->text().isEmpty());
        QVERIFY(form->RawTextFromCard().empty());
        TypeKeyCodes(GoodSwipe);
        ExpectGoodSwipeShown();

        layout->Keys = usKeys;
        layout->Switch(QStringLiteral("us"));
        QVERIFY(!form->ReadsKeyCodes());
        QVERIFY(!form->TakesRawKey(form->EdtDRIVING_NO(), KeyOf(u'a').code, 0));
        test::Type(QStringLiteral("%abc"));
        QCOMPARE(form->EdtDRIVING_NO()->text(), u"%abc"_s);
    }

    // Offscreen has no X key codes: the option says so and changes nothing.
    void anyLayoutCannotStartWithoutAnXServer() {
        FakeKeyboardLayout plainLayout;
        TForm2 plain(plainLayout);
        QString message;
        QVERIFY(!app::TAnyLayoutCapture::Start(plain, app::TAnyLayoutCapture::CompileReaderKeys(),
                                               true, message));
        QVERIFY2(message.contains(u"offscreen"_s), qPrintable(message));
        QVERIFY(!plain.AnyLayout());
    }
};

TOLVIK_APP_TEST_MAIN(AnyLayoutTest)
#include "AnyLayoutTest.moc"
