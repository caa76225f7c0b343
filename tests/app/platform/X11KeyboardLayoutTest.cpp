// The X11 keyboard-layout layer against a real X server: run-under-xvfb.sh starts a private
// Xvfb with the layouts "us,th". Switching groups is done the way a desktop's layout switcher
// does it, by locking an XKB group from a second client.

#include "app/platform/X11KeyboardLayout.h"

#include "app/platform/XkbLanguageNames.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <utility>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

using tolvik::platform::CreateX11KeyboardLayout;
using tolvik::platform::KeyboardLayout;
using tolvik::platform::TypedKey;

namespace {

// Locks an XKB group on the core keyboard from a connection of its own.
void LockGroup(uint8_t group) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection));
    // XKB requests are only accepted after use_extension has been sent on the same connection,
    // here asking for version 1.0.
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
    QVERIFY(use && use->supported);
    std::free(use);
    // Only the group lock is changed: both modifier masks are zero and lockGroup is 1, so
    // groupLock is applied as is, and 1 selects the second layout, "th". The checked request with
    // xcb_request_check blocks until the server has answered, so the lock is in place before this
    // returns.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_xkb_latch_lock_state_checked(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                                     group, 0, 0, 0));
    QVERIFY(!error);
    xcb_disconnect(connection);
}

// Rewrites the layouts' names the server keeps on the root window, as setxkbmap does right
// after loading a keymap, but without loading one.
void WriteRulesNames(const QByteArray& names) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection));
    // The length passed to intern_atom is sizeof minus one, which drops the array's terminating
    // NUL: 17 bytes for the 16 characters of the name.
    static const char kAtomName[] = "_XKB_RULES_NAMES";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kAtomName - 1, kAtomName), nullptr);
    QVERIFY(atom);
    // The property goes on the first screen's root window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Format 8 with names.size() bytes replaces the whole property byte for byte, so the NULs
    // inside names are written too.
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, root, atom->atom,
                                    XCB_ATOM_STRING, 8, names.size(), names.constData()));
    std::free(atom);
    QVERIFY(!error);
    xcb_disconnect(connection);
}

// QProcess::execute returns the program's exit code, and a negative value if it could not be
// started or crashed, so anything but a clean run fails.
void SetLayouts(const QString& layouts) {
    QCOMPARE(QProcess::execute("setxkbmap", {"-layout", layouts}), 0);
}

} // namespace

class X11KeyboardLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test. Off xcb it returns with FLayout empty, and the tests that need it
    // skip through RequireXcb.
    void init() {
        if (QGuiApplication::platformName() != "xcb")
            return;
        // Earlier tests load other keymaps and lock other groups, so each test starts again from
        // "us,th" with group 0 active.
        SetLayouts("us,th");
        LockGroup(0);
        FLayout = CreateX11KeyboardLayout();
        // The server's notifications of the set-up above are still on their way: let them
        // pass, so that each test sees only what it does itself.
        if (FLayout) {
            // The spy is made before the loop so that no emission is missed. wait(500) returns
            // true whenever a signal arrives within 500 ms, so the loop only ends after half a
            // second with none.
            QSignalSpy settled(FLayout.get(), &KeyboardLayout::LayoutChanged);
            while (settled.wait(500)) {
            }
        }
    }

    // Dropping the object between tests makes init create a fresh one that reads the reset state.
    void cleanup() { FLayout.reset(); }

    void offscreenHasNoLayouts() {
        if (QGuiApplication::platformName() != "offscreen")
            QSKIP("runs on the offscreen platform");
        // Off xcb the factory is expected to return an empty pointer rather than an object.
        QVERIFY(!CreateX11KeyboardLayout());
    }

    void readsTheActiveLayout() {
        RequireXcb();
        QVERIFY(FLayout);
        QCOMPARE(FLayout->ActiveLayoutId(), QString("us"));
        QCOMPARE(FLayout->EnglishLanguageName(FLayout->ActiveLayoutId()), QString("English"));
    }

    void followsAGroupLock() {
        RequireXcb();
        QVERIFY(FLayout);
        // The spy exists before the lock is sent, so the notification cannot slip past it.
        QSignalSpy changed(FLayout.get(), &KeyboardLayout::LayoutChanged);
        LockGroup(1);
        QVERIFY(changed.wait(5000));
        QCOMPARE(FLayout->ActiveLayoutId(), QString("th"));
        QCOMPARE(FLayout->EnglishLanguageName(FLayout->ActiveLayoutId()), QString("Thai"));

        // wait only counts emissions that come after the call, so the earlier signal does not
        // satisfy this one.
        LockGroup(0);
        QVERIFY(changed.wait(5000));
        QCOMPARE(FLayout->ActiveLayoutId(), QString("us"));
    }

    void lockingTheActiveGroupAgainSaysNothing() {
        RequireXcb();
        QVERIFY(FLayout);
        QSignalSpy changed(FLayout.get(), &KeyboardLayout::LayoutChanged);
        LockGroup(0);
        // Group 0 is already active after init, so no change should be reported within 300 ms.
        QVERIFY(!changed.wait(300));
    }

    void followsANewKeymap() {
        RequireXcb();
        QVERIFY(FLayout);
        QSignalSpy changed(FLayout.get(), &KeyboardLayout::LayoutChanged);
        // The id keeps the variant in parentheses, while the language name comes from the layout.
        SetLayouts("de(nodeadkeys),th");
        QVERIFY(changed.wait(5000));
        QCOMPARE(FLayout->ActiveLayoutId(), QString("de(nodeadkeys)"));
        QCOMPARE(FLayout->EnglishLanguageName(FLayout->ActiveLayoutId()), QString("German"));
    }

    // What the active group's keys type, from the server's own keymap, new keymaps and
    // group locks included: US International's "'" and "^" are dead keys, UK English has '"'
    // on Shift+2, the Thai group Thai letters.
    void knowsWhatTheActiveLayoutsKeysType() {
        RequireXcb();
        QVERIFY(FLayout);
        QVERIFY(FLayout->KnowsKeys());
        constexpr uint32_t Key2 = 3, Key6 = 7, A = 30, Apostrophe = 40;
        const auto typed = [this](uint32_t code, bool shift) {
            const TypedKey key = FLayout->ActiveLayoutKey(code, shift);
            return std::pair{key.character, key.dead};
        };
        // Under plain "us", apostrophe, Shift+6 and Shift+2 type their characters directly, none
        // of them as a dead key.
        QCOMPARE(typed(Apostrophe, false), std::pair(char32_t(U'\''), false));
        QCOMPARE(typed(Key6, true), std::pair(char32_t(U'^'), false));
        QCOMPARE(typed(Key2, true), std::pair(char32_t(U'@'), false));

        QSignalSpy changed(FLayout.get(), &KeyboardLayout::LayoutChanged);
        LockGroup(1);
        QVERIFY(changed.wait(5000));
        // In the Thai group the A key types a Thai letter.
        QCOMPARE(typed(A, false), std::pair(char32_t(U'\u0E1F'), false));

        // The variant list "intl," gives the first group the intl variant and leaves the Thai
        // group without one. The lock then returns to group 0 from group 1.
        QCOMPARE(QProcess::execute("setxkbmap", {"-layout", "us,th", "-variant", "intl,"}), 0);
        LockGroup(0);
        QVERIFY(changed.wait(5000));
        // QTRY_VERIFY polls because the signal can arrive before the new keymap's keys have been
        // read.
        QTRY_VERIFY(typed(Apostrophe, false).second);
        QVERIFY(typed(Key6, true).second);

        // "gb" alone has a single group. There is no spy wait here: QTRY_COMPARE polls until
        // Shift+2 gives the UK character.
        SetLayouts("gb");
        QTRY_COMPARE(typed(Key2, true), std::pair(char32_t(U'"'), false));
    }

    void followsTheLayoutNamesWrittenAfterTheKeymap() {
        RequireXcb();
        QVERIFY(FLayout);
        QSignalSpy changed(FLayout.get(), &KeyboardLayout::LayoutChanged);
        // rules, model, layouts, variants, options, each with its NUL
        static const char kNames[] = "evdev\0pc105\0fr,th\0,\0";
        WriteRulesNames(QByteArray(kNames, sizeof kNames));
        QVERIFY(changed.wait(5000));
        // The keymap itself is still "us,th". Only the names changed, and group 0 is now reported
        // under the first name written, "fr".
        QCOMPARE(FLayout->ActiveLayoutId(), QString("fr"));
    }

    // When a variant has no language of its own, or is not listed at all, the layout's language is
    // used. An unknown or empty id gives an empty name.
    void namesLanguagesInEnglish_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<QString>("name");
        QTest::newRow("US") << "us"
                            << "English";
        QTest::newRow("Thai") << "th"
                              << "Thai";
        QTest::newRow("Thai Pattachote") << "th(pat)"
                                         << "Thai";
        QTest::newRow("variant with a language of its own") << "us(rus)"
                                                            << "Russian";
        QTest::newRow("variant not in the registry") << "fr(nosuch)"
                                                     << "French";
        QTest::newRow("unknown layout") << "nosuch"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void namesLanguagesInEnglish() {
        RequireXcb();
        QFETCH(QString, layoutId);
        QFETCH(QString, name);
        QVERIFY(FLayout);
        QCOMPARE(FLayout->EnglishLanguageName(layoutId), name);
    }

    // The registry files are looked for where the XKB tools look: the user's folders first.
    void readsTheUsersRegistryFirst() {
        // The directory and the registry file are removed when config goes out of scope.
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QVERIFY(QDir(config.path()).mkpath("xkb/rules"));
        QFile registry(config.filePath("xkb/rules/evdev.xml"));
        QVERIFY(registry.open(QIODevice::WriteOnly));
        registry.write(R"(<?xml version="1.0"?>
<xkbConfigRegistry version="1.1">
  <layoutList>
    <layout>
      <configItem><name>zz</name><languageList><iso639Id>tha</iso639Id></languageList></configItem>
      <variantList>
        <variant><configItem><name>de</name><languageList><iso639Id>deu</iso639Id></languageList></configItem></variant>
        <variant><configItem><name>plain</name></configItem></variant>
      </variantList>
    </layout>
    <layout><configItem><name>nolanguage</name></configItem></layout>
  </layoutList>
</xkbConfigRegistry>
)");
        registry.close();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // The search path is taken at construction: the object still holds the user's file after
        // the variable is unset.
        const tolvik::platform::XkbLanguageNames names;
        qunsetenv("XDG_CONFIG_HOME");

        // value(0) yields an empty string when no file was found, so an empty list fails the
        // comparison instead of indexing out of range.
        QCOMPARE(names.RegistryFiles().value(0), config.filePath("xkb/rules/evdev.xml"));
        QCOMPARE(names.EnglishName("zz"), QString("Thai"));
        QCOMPARE(names.EnglishName("zz(de)"), QString("German"));
        // "plain" lists no language and inherits the layout's "tha".
        QCOMPARE(names.EnglishName("zz(plain)"), QString("Thai"));
        QCOMPARE(names.EnglishName("nolanguage"), QString(""));
        // What the user's file does not list comes from the system's.
        QCOMPARE(names.EnglishName("th"), QString("Thai"));
    }

    void aBrokenRegistryNamesNothing() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath("rules"));
        QFile registry(root.filePath("rules/evdev.xml"));
        QVERIFY(registry.open(QIODevice::WriteOnly));
        // The XML is cut off with no closing tags, so it cannot be parsed.
        registry.write("<xkbConfigRegistry><layoutList><layout><configItem><name>us");
        registry.close();
        // Every place searched is pointed at the temporary root or at a folder that does not
        // exist, HOME included, so only the broken file is found.
        qputenv("XKB_CONFIG_ROOT", root.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", root.filePath("none").toLocal8Bit());
        qputenv("HOME", root.filePath("none").toLocal8Bit());
        const tolvik::platform::XkbLanguageNames names;
        qunsetenv("XKB_CONFIG_ROOT");
        qunsetenv("XDG_CONFIG_HOME");
        // HOME is restored from the value saved when the test object was built.
        qputenv("HOME", FHome);

        QCOMPARE(names.RegistryFiles(), QStringList{root.filePath("rules/evdev.xml")});
        // A file that fails to parse names nothing, not even the layout it had started to
        // describe.
        QCOMPARE(names.EnglishName("us"), QString(""));
    }

private:
    static void RequireXcb() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server");
    }

    std::unique_ptr<KeyboardLayout> FLayout;
    // Read once when the test object is constructed, before any test changes HOME.
    const QByteArray FHome = qgetenv("HOME");
};

QTEST_MAIN(X11KeyboardLayoutTest)
#include "X11KeyboardLayoutTest.moc"
