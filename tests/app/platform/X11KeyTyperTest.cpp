// The typer of --type against a real X server (run-under-xvfb.sh): another program's form
// (tolvik_typing_form, a process of its own) has the focus and receives what the typer types,
// under several layouts and groups; the keyboard map is the same afterwards; a focus moving,
// a Shift held on the keyboard and a crashed typer's spare keys are dealt with.

#include "app/platform/X11KeyTyper.h"

#include "app/QtWindowThread.h"
#include "app/platform/SpareKeyPlan.h"
#include "app/platform/X11KeyboardLayout.h"
#include "tests/app/platform/TypingFormProcess.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

using tolvik::desk::TKeyTyper;
using tolvik::desk::TTypeKey;
using tolvik::desk::TTypeTarget;
using tolvik::desk::TTypingEnd;
using tolvik::desk::TTypingOutcome;

namespace {

constexpr uint8_t LeftShift = 50;

// Runs the event loop until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
    return true;
}

// The test's own connection, for what another client does to the server.
class Server {
public:
    Server() : FConnection(xcb_connect(nullptr, nullptr)) {
        xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
            FConnection, xcb_xkb_use_extension(FConnection, 1, 0), nullptr);
        std::free(use);
    }
    ~Server() { xcb_disconnect(FConnection); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    xcb_connection_t* Connection() const { return FConnection; }
    xcb_window_t Root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    }

    void Sync() {
        std::free(
            xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    }

    // The group and Caps Lock locked as a layout switcher and the Caps Lock key do.
    void Lock(uint8_t group, bool capsLock) {
        xcb_xkb_latch_lock_state(FConnection, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK,
                                 capsLock ? XCB_MOD_MASK_LOCK : 0, 1, group, 0, 0, 0);
        Sync();
    }

    // A key pressed or released on the keyboard.
    void Key(uint8_t code, bool press) {
        xcb_test_fake_input(FConnection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
    }

    void Focus(xcb_window_t window) {
        xcb_set_input_focus(FConnection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        Sync();
    }

    // Every key code's keysyms, the whole core keyboard map.
    std::vector<xcb_keysym_t> KeyboardMap() {
        const xcb_setup_t* setup = xcb_get_setup(FConnection);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            FConnection,
            xcb_get_keyboard_mapping(FConnection, setup->min_keycode,
                                     setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        std::vector<xcb_keysym_t> map;
        if (reply) {
            const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
            map.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
            map.push_back(reply->keysyms_per_keycode);
        }
        std::free(reply);
        return map;
    }

    // The key's first group, both levels, trailing NoSymbols dropped (the core map shows a key
    // of one group twice over).
    std::vector<xcb_keysym_t> KeySyms(uint8_t code) {
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            FConnection, xcb_get_keyboard_mapping(FConnection, code, 1), nullptr);
        std::vector<xcb_keysym_t> keysyms;
        if (reply) {
            const xcb_keysym_t* first = xcb_get_keyboard_mapping_keysyms(reply);
            keysyms.assign(first, first + std::min<int>(2, reply->keysyms_per_keycode));
        }
        std::free(reply);
        while (!keysyms.empty() && keysyms.back() == 0) {
            keysyms.pop_back();
        }
        return keysyms;
    }

    void Map(uint8_t code, std::vector<xcb_keysym_t> keysyms) {
        xcb_change_keyboard_mapping(FConnection, 1, code, keysyms.size(), keysyms.data());
        Sync();
    }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = atom ? atom->atom : 0;
        std::free(atom);
        return value;
    }

    // The crash record on the root window: key code and two keysyms each; empty when absent.
    std::vector<uint32_t> Record() {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, Root(), Atom("_TOLVIK_TYPER_KEYS"), XCB_ATOM_CARDINAL,
                             0, 1024),
            nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(first, first + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    void WriteRecord(const std::vector<uint32_t>& values) {
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, Root(), Atom("_TOLVIK_TYPER_KEYS"),
                            XCB_ATOM_CARDINAL, 32, values.size(), values.data());
        Sync();
    }

private:
    xcb_connection_t* FConnection;
};

std::vector<TTypeKey> Keys(const QStringList& fields, int tabDelayMs = 0) {
    std::vector<TTypeKey> keys;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            keys.push_back(TTypeKey{TTypeKey::TKind::Tab, {}, 0});
            if (tabDelayMs > 0) {
                keys.push_back(TTypeKey{TTypeKey::TKind::Delay, {}, tabDelayMs});
            }
        }
        keys.push_back(TTypeKey{TTypeKey::TKind::Text, fields[i].toStdU16String(), 0});
    }
    return keys;
}

// Every Thai consonant and vowel sign: more characters than the spare keys hold at once.
QString ThaiAlphabet() {
    QString text;
    for (char16_t c = 0x0E01; c <= 0x0E2E; ++c) {
        text += QChar(c);
    }
    for (char16_t c = 0x0E30; c <= 0x0E39; ++c) {
        text += QString(QChar(0x0E01)) + QChar(c); // a sign after a consonant, as written
    }
    return text;
}

} // namespace

class X11KeyTyperTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb")
            return;
        // The session type of whoever runs the tests is not the private server's.
        qunsetenv("XDG_SESSION_TYPE");
        SetLayouts("us,th");
        FServer.Lock(0, false);
        QVERIFY(
            FForm.Start(QStringLiteral(TOLVIK_TYPING_FORM), QStringLiteral("Typing form ฟอร์ม")));
        std::string problem;
        FTyper = tolvik::platform::CreateX11KeyTyper(FWindowThread, {}, problem);
        QVERIFY2(FTyper, problem.c_str());
    }

    void cleanupTestCase() {
        FTyper.reset();
        if (QGuiApplication::platformName() == "xcb") {
            SetLayouts("us,th");
            FServer.Lock(0, false);
        }
    }

    void offscreenHasNoTyper() {
        if (QGuiApplication::platformName() != "offscreen")
            QSKIP("runs on the offscreen platform");
        std::string problem;
        QVERIFY(!tolvik::platform::CreateX11KeyTyper(FWindowThread, {}, problem));
        QVERIFY(!problem.empty());
    }

    // The display Qt was given (-display): the typer connects there, not to $DISPLAY.
    void connectsToTheDisplayGiven() {
        RequireXcb();
        std::string problem;
        QVERIFY(!tolvik::platform::CreateX11KeyTyper(FWindowThread, ":999", problem));
        QVERIFY(!problem.empty());
        problem.clear();
        QVERIFY2(tolvik::platform::CreateX11KeyTyper(FWindowThread,
                                                     qgetenv("DISPLAY").toStdString(), problem),
                 problem.c_str());
    }

    // The window's own layout watch does not take the typer's spare keys for a new layout
    // (no Thai warning, no Shift dropped), nor the server's copy of the XTest keyboard's keymap
    // onto the core keyboard at the first key it types (as at each switch between keyboards);
    // a real new keymap it still sees. First of the tests that type: no XTest key before it.
    void theLayoutWatchIgnoresTheSpareKeys() {
        RequireXcb();
        SetLayouts("us,th");
        FServer.Lock(1, false);
        const std::unique_ptr<tolvik::platform::KeyboardLayout> layout =
            tolvik::platform::CreateX11KeyboardLayout();
        QVERIFY(layout);
        QSignalSpy changed(layout.get(), &tolvik::platform::KeyboardLayout::LayoutChanged);
        // The server's notices of the set-up above are still on their way: let them pass.
        while (changed.wait(500)) {
        }
        changed.clear();
        QVERIFY(FForm.Clear());
        const std::optional<TTypingOutcome> outcome =
            Type(FTyper->FocusTarget(), Keys({"MR. JOHN DOE"}));
        QVERIFY(outcome);
        QCOMPARE(outcome->End, TTypingEnd::Typed);
        QCOMPARE(FForm.Texts().value(0), QStringLiteral("MR. JOHN DOE"));
        // The server's notices of both changes have reached the window's connection.
        FServer.Sync();
        QTest::qWait(300);
        QCOMPARE(changed.count(), 0);

        SetLayouts("us,th");
        QVERIFY(changed.wait(5000));
        FServer.Lock(0, false);
    }

    // Thai, Latin in both cases, digits, punctuation, dead-key and AltGr characters: each
    // arrives as it is, whatever the layout lacks in the active group, and the keyboard map is
    // the same afterwards.
    void typesEveryCharacterUnderEveryLayout_data() {
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("capsLock");
        QTest::newRow("us,th: English") << "us,th" << 0 << false;
        QTest::newRow("us,th: Thai locked") << "us,th" << 1 << false;
        QTest::newRow("th,us: Thai") << "th,us" << 0 << false;
        QTest::newRow("th,us: English locked") << "th,us" << 1 << false;
        QTest::newRow("us,th: English, Caps Lock") << "us,th" << 0 << true;
        QTest::newRow("us,th: Thai locked, Caps Lock") << "us,th" << 1 << true;
        QTest::newRow("de: dead keys, AltGr") << "de" << 0 << false;
        QTest::newRow("fr: dead keys, AltGr") << "fr" << 0 << false;
    }
    void typesEveryCharacterUnderEveryLayout() {
        RequireXcb();
        QFETCH(QString, layouts);
        QFETCH(int, group);
        QFETCH(bool, capsLock);
        SetLayouts(layouts);
        FServer.Lock(static_cast<uint8_t>(group), capsLock);
        const std::vector<xcb_keysym_t> before = FServer.KeyboardMap();
        QVERIFY(FForm.Clear());

        const QStringList fields = {
            QStringLiteral("MR. John Doe"),
            QStringLiteral("1234567890123 15/05/1987 15/05/2530"),
            QStringLiteral("ชัยนาท กรุงเทพมหานคร ๑๒๓"),
            QStringLiteral("é€ßñ@#$%&*()_+-=/?!,.;:{}[]~^`'\"<>|\\"),
        };
        const TTypeTarget target = FTyper->FocusTarget();
        QCOMPARE(target.Window, FForm.Window());
        const std::optional<TTypingOutcome> outcome = Type(target, Keys(fields));
        QVERIFY(outcome);
        QVERIFY2(outcome->End == TTypingEnd::Typed,
                 qPrintable(QString::fromStdU16String(outcome->Detail)));
        QCOMPARE(FForm.Texts(), fields + QStringList{QString()});
        QCOMPARE(FServer.KeyboardMap(), before);
        QVERIFY(FServer.Record().empty());
        FServer.Lock(0, false);
    }

    // More characters the layout lacks than the spare keys hold at once: typed in batches.
    void typesMoreCharactersThanSpareKeysInBatches() {
        RequireXcb();
        SetLayouts("us");
        const std::vector<xcb_keysym_t> before = FServer.KeyboardMap();
        QVERIFY(FForm.Clear());
        const QStringList fields = {ThaiAlphabet(), QStringLiteral("Latin ") + ThaiAlphabet()};
        const std::optional<TTypingOutcome> outcome = Type(FTyper->FocusTarget(), Keys(fields));
        QVERIFY(outcome);
        QCOMPARE(outcome->End, TTypingEnd::Typed);
        QCOMPARE(FForm.Texts().mid(0, 2), fields);
        QCOMPARE(FServer.KeyboardMap(), before);
    }

    // The focus moves to another window while keys are typed: typing stops at once, the rest
    // is typed nowhere, and the spare keys are given back.
    void stopsWhenTheFocusMoves() {
        RequireXcb();
        SetLayouts("us,th");
        const std::vector<xcb_keysym_t> before = FServer.KeyboardMap();
        QVERIFY(FForm.Clear());
        const QString text = QStringLiteral("ชัยนาท ").repeated(20);
        std::optional<TTypingOutcome> outcome;
        FTyper->Type(FTyper->FocusTarget(), Keys({text}), 20,
                     [&outcome](const TTypingOutcome& ended) { outcome = ended; });
        QVERIFY(WaitFor([&] { return FForm.Texts().value(0).size() >= 3; }));
        FServer.Focus(FForm.OtherWindow());
        QVERIFY(WaitFor([&] { return outcome.has_value(); }));
        QCOMPARE(outcome->End, TTypingEnd::FocusMoved);
        const QStringList texts = FForm.Texts();
        QVERIFY(texts[0].size() >= 3 && texts[0].size() < text.size());
        QVERIFY(text.startsWith(texts[0]));
        QCOMPARE(texts[4], QString());
        QCOMPARE(FServer.KeyboardMap(), before);
    }

    // A Shift held on the keyboard would turn the keys into others: typing waits for it and,
    // while it stays held, stops before the first key.
    void waitsForAHeldShiftThenStops() {
        RequireXcb();
        SetLayouts("us,th");
        QVERIFY(FForm.Clear());
        const TTypeTarget target = FTyper->FocusTarget();
        FServer.Key(LeftShift, true);
        const std::optional<TTypingOutcome> outcome = Type(target, Keys({"john", "doe"}));
        FServer.Key(LeftShift, false);
        QVERIFY(outcome);
        QCOMPARE(outcome->End, TTypingEnd::ModifierHeld);
        QCOMPARE(FForm.Texts().value(0), QString());
    }

    // Released while typing waits for it: everything is typed, none of it shifted.
    void typesOnceAHeldShiftIsReleased() {
        RequireXcb();
        SetLayouts("us,th");
        QVERIFY(FForm.Clear());
        const TTypeTarget target = FTyper->FocusTarget();
        FServer.Key(LeftShift, true);
        std::optional<TTypingOutcome> outcome;
        FTyper->Type(target, Keys({"john", "doe"}), 5,
                     [&outcome](const TTypingOutcome& ended) { outcome = ended; });
        // Well within TKeyTyper::ModifierWaitMs.
        QTest::qWait(300);
        FServer.Key(LeftShift, false);
        QVERIFY(WaitFor([&] { return outcome.has_value(); }));
        QCOMPARE(outcome->End, TTypingEnd::Typed);
        QCOMPARE(FForm.Texts().mid(0, 2), (QStringList{"john", "doe"}));
    }

    // The target: the focused program's window and its title (UTF-8); one of our own windows
    // is ours; no focus, no window.
    void findsTheWindowInFront() {
        RequireXcb();
        QVERIFY(FForm.Clear());
        TTypeTarget target = FTyper->FocusTarget();
        QCOMPARE(target.Window, FForm.Window());
        QCOMPARE(target.Title, u"Typing form ฟอร์ม");
        QVERIFY(!target.Ours);

        QWindow own;
        own.setTitle(QStringLiteral("Own window"));
        own.setGeometry(100, 300, 200, 100);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        FServer.Focus(static_cast<xcb_window_t>(own.winId()));
        target = FTyper->FocusTarget();
        QCOMPARE(target.Window, own.winId());
        QCOMPARE(target.Title, u"Own window");
        QVERIFY(target.Ours);

        FServer.Focus(XCB_NONE);
        QCOMPARE(FTyper->FocusTarget(), TTypeTarget{});
    }

    // On a Wayland session a program in front that is no X program is not reached: typing
    // says so.
    void aWaylandProgramInFrontIsUnreachable() {
        RequireXcb();
        qputenv("XDG_SESSION_TYPE", "wayland");
        std::string problem;
        std::unique_ptr<TKeyTyper> typer =
            tolvik::platform::CreateX11KeyTyper(FWindowThread, {}, problem);
        qunsetenv("XDG_SESSION_TYPE");
        QVERIFY(typer);
        FServer.Focus(XCB_NONE);
        const TTypeTarget target = typer->FocusTarget();
        QVERIFY(target.Window != 0);
        QVERIFY(!target.Ours);
        std::optional<TTypingOutcome> outcome;
        typer->Type(target, Keys({"john"}), 5,
                    [&outcome](const TTypingOutcome& ended) { outcome = ended; });
        QVERIFY(WaitFor([&] { return outcome.has_value(); }));
        QCOMPARE(outcome->End, TTypingEnd::Unreachable);
        QVERIFY(!outcome->Detail.empty());
    }

    // A typer that ended with spare keys mapped (a crash) left them in the record: the next
    // typer gives back those that still type what the record says, and deletes the record;
    // while another typer runs (owns the selection), nothing is touched.
    void givesBackWhatACrashedTyperLeftMapped() {
        RequireXcb();
        SetLayouts("us,th");
        FTyper.reset(); // the selection is free: no typer runs
        const std::vector<uint8_t> spare = SpareKeyCodes();
        QVERIFY(spare.size() >= 3);
        const std::vector<xcb_keysym_t> left = {0x0da1, 0x0da2}; // ก ข: the crashed typer's
        const std::vector<xcb_keysym_t> loadedSince = {0x0da4, 0x0da4}; // ค: a keymap's own
        FServer.Map(spare[0], left);
        FServer.Map(spare[1], {'x', 'X'});
        FServer.Map(spare[2], loadedSince);
        FServer.WriteRecord(
            {spare[0], left[0], left[1], spare[1], 'x', 'X', spare[2], 0x0da3, 0x0da3});

        // Another typer runs: its keys are left alone.
        const xcb_window_t owner = xcb_generate_id(FServer.Connection());
        xcb_create_window(FServer.Connection(), 0, owner, FServer.Root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(FServer.Connection(), owner, FServer.Atom("_TOLVIK_KEY_TYPER"),
                                XCB_CURRENT_TIME);
        FServer.Sync();
        StartTyperAndTypeOnce();
        QCOMPARE(FServer.KeySyms(spare[0]), left);
        QCOMPARE(FServer.Record().size(), 9u);

        // It has ended: the next typer gives them back.
        xcb_destroy_window(FServer.Connection(), owner);
        FServer.Sync();
        FTyper.reset();
        StartTyperAndTypeOnce();
        QCOMPARE(FServer.KeySyms(spare[0]), std::vector<xcb_keysym_t>{});
        QCOMPARE(FServer.KeySyms(spare[1]), std::vector<xcb_keysym_t>{});
        QCOMPARE(FServer.KeySyms(spare[2]), loadedSince);
        QVERIFY(FServer.Record().empty());
        FServer.Map(spare[2], {0, 0});
    }

private:
    static void RequireXcb() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (run-under-xvfb.sh)");
    }

    void SetLayouts(const QString& layouts) {
        QCOMPARE(QProcess::execute("setxkbmap", {"-layout", layouts}), 0);
        FServer.Sync();
    }

    std::optional<TTypingOutcome> Type(const TTypeTarget& target, std::vector<TTypeKey> keys,
                                       int delayMs = 5) {
        std::optional<TTypingOutcome> outcome;
        FTyper->Type(target, std::move(keys), delayMs,
                     [&outcome](const TTypingOutcome& ended) { outcome = ended; });
        WaitFor([&] { return outcome.has_value(); });
        return outcome;
    }

    // A new typer, and one typing to its end: its start (where it gives back a crashed
    // typer's keys) is over then.
    void StartTyperAndTypeOnce() {
        std::string problem;
        FTyper = tolvik::platform::CreateX11KeyTyper(FWindowThread, {}, problem);
        QVERIFY2(FTyper, problem.c_str());
        QVERIFY(FForm.Clear());
        const std::optional<TTypingOutcome> outcome = Type(FTyper->FocusTarget(), Keys({"x"}));
        QVERIFY(outcome);
        QCOMPARE(outcome->End, TTypingEnd::Typed);
    }

    std::vector<uint8_t> SpareKeyCodes() {
        std::vector<uint8_t> spare;
        const xcb_setup_t* setup = xcb_get_setup(FServer.Connection());
        for (unsigned code = setup->min_keycode; code <= setup->max_keycode; ++code) {
            if (FServer.KeySyms(static_cast<uint8_t>(code)).empty()) {
                spare.push_back(static_cast<uint8_t>(code));
            }
        }
        return spare;
    }

    Server FServer;
    tolvik::test::TypingFormProcess FForm;
    tolvik::app::TQtWindowThread FWindowThread;
    std::unique_ptr<TKeyTyper> FTyper;
};

QTEST_MAIN(X11KeyTyperTest)
#include "X11KeyTyperTest.moc"
