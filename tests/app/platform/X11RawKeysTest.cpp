// The X server's raw keys against a real X server: run-under-xvfb.sh starts a private Xvfb.
// Keys are typed through XTest as a card reader types them, under the German layout, whose
// "=" key is a dead key.

#include "app/platform/X11RawKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <tuple>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using tolvik::platform::CreateX11RawKeys;

namespace {

constexpr uint8_t LeftShift = 50, Key5 = 14, KeyEqual = 21, Return = 36;

struct Received {
    QEvent::Type type;
    quint32 code;
    int key;
    QString text;
    bool operator==(const Received&) const = default;
};

// A window that is its own focus object and keeps every key event it gets.
class KeyWindow : public QWindow {
public:
    QList<Received> Keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { Keep(event); }
    void keyReleaseEvent(QKeyEvent* event) override { Keep(event); }

private:
    void Keep(const QKeyEvent* event) {
        Keys << Received{event->type(), event->nativeScanCode(), event->key(), event->text()};
    }
};

// Presses and releases X key codes through XTest, from a connection of its own.
void Press(std::initializer_list<std::pair<uint8_t, bool>> keys) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection));
    for (const auto& [code, down] : keys) {
        xcb_test_fake_input(connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

Received Raw(QEvent::Type type, quint32 code) {
    return {type, code, Qt::Key_unknown, QString()};
}

} // namespace

class X11RawKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<KeyWindow> window;

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb")
            return;
        QCOMPARE(QProcess::execute("setxkbmap", {"-layout", "de"}), 0);
    }
    void init() {
        if (QGuiApplication::platformName() != "xcb") {
            if (QByteArray(QTest::currentTestFunction()) != "offscreenHasNoRawKeys")
                QSKIP("needs an X server (run-under-xvfb.sh)");
            return;
        }
        window = std::make_unique<KeyWindow>();
        window->resize(200, 100);
        window->show();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    // Pressed and released in the order typed, the dead key too, with the X key code and
    // state only: nothing of Qt's translation, no second copy from Qt.
    void takenKeysReachTheirReceiverRaw() {
        QList<std::tuple<QObject*, uint32_t, uint16_t>> asked;
        const auto rawKeys = CreateX11RawKeys([&](QObject* focus, uint32_t code, uint16_t state) {
            asked << std::tuple(focus, code, state);
            return window.get();
        });
        QVERIFY(rawKeys);
        Press({{KeyEqual, true},
               {KeyEqual, false},
               {LeftShift, true},
               {Key5, true},
               {Key5, false},
               {LeftShift, false},
               {Return, true},
               {Return, false}});
        const QList<Received> expected{
            Raw(QEvent::KeyPress, KeyEqual),  Raw(QEvent::KeyRelease, KeyEqual),
            Raw(QEvent::KeyPress, LeftShift), Raw(QEvent::KeyPress, Key5),
            Raw(QEvent::KeyRelease, Key5),    Raw(QEvent::KeyRelease, LeftShift),
            Raw(QEvent::KeyPress, Return),    Raw(QEvent::KeyRelease, Return)};
        QTRY_COMPARE(window->Keys, expected);
        QTest::qWait(100);
        QCOMPARE(window->Keys, expected);
        // Asked at each press only, with the focus object and the X state (Shift held).
        QCOMPARE(asked.size(), 4);
        QCOMPARE(std::get<0>(asked[0]), window.get());
        QCOMPARE(std::get<1>(asked[2]), uint32_t(Key5));
        QCOMPARE(std::get<2>(asked[2]) & XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_SHIFT);
    }

    // A key not taken at its press reaches Qt as before, translated by the layout (the dead
    // key as Qt::Key_Dead_Acute); a key taken at its press keeps its release.
    void keysNotTakenPassToQt() {
        bool take = false;
        const auto rawKeys = CreateX11RawKeys([&](QObject*, uint32_t, uint16_t) -> QObject* {
            return take ? window.get() : nullptr;
        });
        QVERIFY(rawKeys);
        Press({{KeyEqual, true}, {KeyEqual, false}});
        QTRY_COMPARE(window->Keys.size(), 2);
        QCOMPARE(window->Keys[0].type, QEvent::KeyPress);
        QCOMPARE(window->Keys[0].code, quint32(KeyEqual));
        QCOMPARE(window->Keys[0].key, int(Qt::Key_Dead_Acute));
        window->Keys.clear();

        take = true;
        Press({{Key5, true}});
        QTRY_COMPARE(window->Keys.size(), 1);
        take = false;
        Press({{Key5, false}});
        QTRY_COMPARE(window->Keys.size(), 2);
        QCOMPARE(window->Keys[1], Raw(QEvent::KeyRelease, Key5));
    }

    // The receiver is the route's, not the focus object's: a key read for another object
    // reaches it, its release too, whatever has the focus when they are delivered.
    void keysReachTheReceiverTheRouteNamed() {
        KeyWindow receiver;
        const auto rawKeys = CreateX11RawKeys([&](QObject*, uint32_t code, uint16_t) -> QObject* {
            return code == Key5 ? &receiver : nullptr;
        });
        QVERIFY(rawKeys);
        Press({{Key5, true}, {Key5, false}});
        QTRY_COMPARE(receiver.Keys.size(), 2);
        QCOMPARE(receiver.Keys[0], Raw(QEvent::KeyPress, Key5));
        QCOMPARE(receiver.Keys[1], Raw(QEvent::KeyRelease, Key5));
        QVERIFY(window->Keys.isEmpty());
    }

    void offscreenHasNoRawKeys() {
        if (QGuiApplication::platformName() != "offscreen")
            QSKIP("run on the offscreen platform");
        QVERIFY(!CreateX11RawKeys([](QObject* focus, uint32_t, uint16_t) { return focus; }));
    }
};

QTEST_MAIN(X11RawKeysTest)
#include "X11RawKeysTest.moc"
