// The pieces of the program's start-up: style lookup, font, date separator, platform choice,
// the fallback keyboard layout and the application's error report.

#include "app/ApplicationFont.h"
#include "app/PlatformChoice.h"
#include "app/StyleManager.h"
#include "app/platform/InputMethodKeyboardLayout.h"
#include "tests/app/TestSupport.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

using namespace tolvik;
using tolvik::app::TStyleManager;
using tolvik::test::ModalWatcher;

namespace {

// Throws from its key handler, as a decoding error would.
class ThrowingEdit : public QLineEdit {
protected:
    // It throws on every key press, whatever the key, so a single QTest::keyClick is enough to
    // send an exception out of an event handler.
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("broken on purpose"); }
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // A test that applies a style leaves it on qApp. Clearing it after each test keeps the
    // empty-sheet check in missingStyleShowsItsErrorBoxAndChangesNothing independent of the order
    // the tests run in.
    void cleanup() { qApp->setStyleSheet(QString()); }

    void cobaltXEMediaIsEmbedded() {
        QVERIFY(TStyleManager::StyleNames().contains(QStringLiteral("Cobalt XEMedia")));
    }

    void stylesAreFoundByNameWhateverTheCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("as declared") << "Cobalt XEMedia" << true;
        QTest::newRow("lower case") << "cobalt xemedia" << true;
        QTest::newRow("upper case") << "COBALT XEMEDIA" << true;
        // The whole name must match, with case ignored: a prefix finds nothing, and so does the
        // name without its space.
        QTest::newRow("part of the name") << "Cobalt" << false;
        QTest::newRow("resource file name") << "CobaltXEMedia" << false;
        QTest::newRow("empty") << "" << false;
    }
    void stylesAreFoundByNameWhateverTheCase() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const std::optional<QString> sheet = TStyleManager::FindStyleSheet(name);
        QCOMPARE(sheet.has_value(), found);
        if (found) {
            // A found sheet is only checked for a QLineEdit rule, which is enough to tell a real
            // sheet from an empty one.
            QVERIFY(sheet->contains(QStringLiteral("QLineEdit")));
        }
    }

    void declaredNameIsReadFromTheFirstComment_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/* Style: Cobalt XEMedia */\nQLabel {}"
                               << "Cobalt XEMedia";
        QTest::newRow("spaces") << "  /*Style:   Dark  */"
                                << "Dark";
        // A first comment without "Style:", and a declaration after other rules, both give an
        // empty name.
        QTest::newRow("no declaration") << "/* A comment */ QLabel {}"
                                        << "";
        QTest::newRow("not first") << "QLabel {} /* Style: Late */"
                                   << "";
    }
    void declaredNameIsReadFromTheFirstComment() {
        QFETCH(QString, sheet);
        QFETCH(QString, name);
        QCOMPARE(TStyleManager::DeclaredName(sheet), name);
    }

    void applyingAStyleSetsTheApplicationsStyleSheet() {
        // Lower-case lookup works here as it does in FindStyleSheet. The sheet installed on qApp
        // must be the very text FindStyleSheet returns for the declared name.
        QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("cobalt xemedia")));
        QCOMPARE(qApp->styleSheet(),
                 *TStyleManager::FindStyleSheet(QStringLiteral("Cobalt XEMedia")));
    }

    void missingStyleShowsItsErrorBoxAndChangesNothing() {
        QStringList texts;
        QList<QMessageBox::StandardButtons> buttons;
        bool applied = true;
        {
            // Every QMessageBox handed to the watcher adds its text and buttons. The braces end
            // the watcher before the checks, and exactly one box is expected.
            ModalWatcher watcher([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    texts << box->text();
                    buttons << box->standardButtons();
                }
            });
            applied = TStyleManager::TrySetStyle(QStringLiteral("Sapphire Kamri"));
        }
        QVERIFY(!applied);
        QCOMPARE(texts, QStringList{QStringLiteral("Style 'Sapphire Kamri' not found")});
        QCOMPARE(buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Close});
        // A failed lookup leaves the application's style sheet as it was: empty, after cleanup.
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void missingStyleIsQuietWithoutErrorReport() {
        // With false as the second argument the missing style only returns false. No watcher is
        // set up here to answer a box.
        QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Sapphire Kamri"), false));
    }

    void fontBesideTheProgramIsRegisteredWhileTheObjectLives() {
        // The font is looked for in the folder named by TOLVIK_FONT_DIR. The test is skipped, not
        // failed, where the file is absent.
        const QString folder = qEnvironmentVariable("TOLVIK_FONT_DIR");
        if (!QFileInfo::exists(folder + QStringLiteral("/fontawesome-webfont.ttf"))) {
            QSKIP("fontawesome-webfont.ttf not installed (Debian package fonts-font-awesome)");
        }
        int id = -1;
        {
            // Inside the braces the font is registered under a valid id that has one family. Once
            // the object is destroyed, the same id lists no families.
            const app::TApplicationFont font(folder);
            id = font.Id();
            QVERIFY(id != -1);
            QCOMPARE(QFontDatabase::applicationFontFamilies(id),
                     QStringList{QStringLiteral("FontAwesome")});
        }
        QVERIFY(QFontDatabase::applicationFontFamilies(id).isEmpty());
    }

    void missingFontFileIsSilent() {
        QTemporaryDir empty;
        // Any warning at all fails the test, so a folder without the font must give -1 without
        // even logging a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const app::TApplicationFont font(empty.path());
        QCOMPARE(font.Id(), -1);
    }

    void x11IsAskedForOnlyOnWaylandWithADisplayAndNoChoice_data() {
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("qpa");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("askForX11");
        // X11 is asked for only when both the Wayland and the display value are set and no
        // platform was chosen, either by variable or by "-platform". An unrelated argument such as
        // "-reverse" does not count as a choice.
        QTest::newRow("Wayland with XWayland") << "wayland-0"
                                               << ":0"
                                               << "" << QStringList{} << true;
        QTest::newRow("X11 desktop") << ""
                                     << ":0"
                                     << "" << QStringList{} << false;
        QTest::newRow("Wayland without XWayland") << "wayland-0"
                                                  << ""
                                                  << "" << QStringList{} << false;
        QTest::newRow("user chose by variable") << "wayland-0"
                                                << ":0"
                                                << "wayland" << QStringList{} << false;
        QTest::newRow("user chose by argument")
            << "wayland-0"
            << ":0"
            << "" << QStringList{"-platform", "wayland"} << false;
        QTest::newRow("other arguments") << "wayland-0"
                                         << ":0"
                                         << "" << QStringList{"-reverse"} << true;
    }
    void x11IsAskedForOnlyOnWaylandWithADisplayAndNoChoice() {
        QFETCH(QString, wayland);
        QFETCH(QString, display);
        QFETCH(QString, qpa);
        QFETCH(QStringList, args);
        QFETCH(bool, askForX11);
        // storage owns the UTF-8 bytes, so the pointers in argv stay valid through the call. As in
        // main, argv[0] is the program's name.
        std::vector<QByteArray> storage{"tolvik-reader"};
        for (const QString& arg : args) {
            storage.push_back(arg.toUtf8());
        }
        std::vector<const char*> argv;
        for (const QByteArray& arg : storage) {
            argv.push_back(arg.constData());
        }
        const QByteArray w = wayland.toUtf8(), d = display.toUtf8(), q = qpa.toUtf8();
        // An empty Wayland or display value is passed as nullptr, as for an unset variable. The
        // platform value is always passed as a pointer and is empty when no platform was chosen.
        QCOMPARE(app::ShouldAskForX11(wayland.isEmpty() ? nullptr : w.constData(),
                                      display.isEmpty() ? nullptr : d.constData(), q.constData(),
                                      static_cast<int>(argv.size()), argv.data()),
                 askForX11);
    }

    void fallbackLayoutNamesLanguagesInEnglish_data() {
        QTest::addColumn<QString>("layoutId");
        QTest::addColumn<QString>("name");
        QTest::newRow("en_US") << "en_US"
                               << "English";
        QTest::newRow("th_TH") << "th_TH"
                               << "Thai";
        QTest::newRow("de_DE") << "de_DE"
                               << "German";
        // The "C" locale is named English, and an empty id gives an empty name.
        QTest::newRow("C") << "C"
                           << "English";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fallbackLayoutNamesLanguagesInEnglish() {
        QFETCH(QString, layoutId);
        QFETCH(QString, name);
        const platform::InputMethodKeyboardLayout layout;
        QCOMPARE(layout.EnglishLanguageName(layoutId), name);
        // Whatever id the row asks about, the layout still reports some active layout id.
        QVERIFY(!layout.ActiveLayoutId().isEmpty());
    }

    // An exception leaving an event handler ends in the error box; the program goes on.
    void exceptionsFromEventHandlersShowTheErrorBox() {
        ThrowingEdit edit;
        edit.show();
        QStringList texts;
        {
            ModalWatcher watcher([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    texts << box->text();
                }
            });
            // The click makes ThrowingEdit throw. The exception's text then shows up as the text
            // of one message box, and the click returns.
            QTest::keyClick(&edit, Qt::Key_A);
        }
        QCOMPARE(texts, QStringList{QStringLiteral("broken on purpose")});
        // The edit is still shown, so the program went on after the exception.
        QVERIFY(edit.isVisible());
    }
};

TOLVIK_APP_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
