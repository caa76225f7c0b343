// tolvik-reader --reader --type end to end, in the guest with this machine's root over 9p
// (run-guest.sh ... desktop): Xvfb, another program's form of four line edits in front, a
// uinput reader typing the sample swipe; the form receives the licence whole, Thai included,
// under us,th with the Thai group locked and under th,us; each typing's time from the reader's
// Enter to the last key typed is printed, and screenshots of the form are left in the results.

#include "tests/readerdevice/guest/TypeIntoFormGuest.h"

#include "tests/app/platform/TypingFormProcess.h"
#include "tests/readerdevice/guest/GuestSupport.h"
#include "tests/readerdevice/guest/VirtualKeyboard.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

// A form's texts as GoogleTest prints them where they differ.
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

namespace tolvik::readerdevice::guest {

std::string TypingReaderPath;
std::string TypingFormPath;
std::string TypingResultsPath;
std::string TypingSwipesPath;

namespace {

const QString DefaultTemplate = QStringLiteral("{NAME}{TAB}{ID}{TAB}{BIRTH}{TAB}{PROVINCE}{ENTER}");
const QStringList SampleFields = {QStringLiteral("MR. JOHN DOE"), QStringLiteral("1234567890123"),
                                  QStringLiteral("15/05/1987"), QStringLiteral("ชัยนาท")};
// The keys the default template types for the sample (each character, three Tabs, Enter).
constexpr int SampleKeys = 12 + 13 + 10 + 6 + 4;
constexpr int DefaultDelayMs = 15;

std::u16string SampleSwipe() {
    std::ifstream in(TypingSwipesPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string swipe = text.str();
    while (!swipe.empty() && (swipe.back() == '\n' || swipe.back() == '\r')) {
        swipe.pop_back();
    }
    return std::u16string(swipe.begin(), swipe.end());
}

bool RunProgram(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// The group locked as a desktop's layout switcher locks it.
bool LockGroup(uint8_t group) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool locked = !xcb_connection_has_error(connection);
    if (locked) {
        std::free(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0),
                                              nullptr));
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_xkb_latch_lock_state_checked(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0,
                                                         1, group, 0, 0, 0));
        locked = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return locked;
}

// A process the test starts and ends: Xvfb, tolvik-reader.
class Program {
public:
    Program(const QString& program, const QStringList& arguments) {
        FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        FProcess.start(program, arguments);
    }
    ~Program() {
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    bool Running() const { return FProcess.state() == QProcess::Running; }

    // Waits until the process uses no processor for a while: done with what it was doing.
    bool WaitUntilIdle(int timeoutMs = 60000) {
        const auto cpu = [this] {
            std::ifstream stat("/proc/" + std::to_string(FProcess.processId()) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The fields after the command's closing parenthesis: utime and stime are the
            // 12th and 13th of them.
            std::istringstream fields(line.substr(line.rfind(')') + 2));
            std::string field;
            long long ticks = 0;
            for (int i = 1; i <= 13 && fields >> field; ++i) {
                if (i >= 12) {
                    ticks += std::stoll(field);
                }
            }
            return ticks;
        };
        long long before = cpu();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long long now = cpu();
            if (now == before) {
                return true;
            }
            before = now;
        }
        return false;
    }

private:
    QProcess FProcess;
};

class TypeIntoForm : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TypingReaderPath.empty()) << "run with --desktop (run-guest.sh desktop)";
        qputenv("DISPLAY", ":7");
        qputenv("QT_QPA_PLATFORM", "xcb");
        // -noreset: without it the server resets its keymap when the last client leaves.
        FXvfb = std::make_unique<Program>(
            QStringLiteral("Xvfb"),
            QStringList{":7", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists("/tmp/.X11-unix/X7"); }, 30000));
        FReader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    }

    // tolvik-reader reading the reader and typing with the template; then the form, in front.
    void Start(const QString& typeTemplate, const QStringList& more = {}) {
        FForm.reset();
        FWindow.reset();
        FWindow = std::make_unique<Program>(
            QString::fromStdString(TypingReaderPath),
            QStringList{"--reader", "0c2e:0b61", "--type", typeTemplate} + more);
        // Its window is shown and takes the focus before it holds the reader.
        ASSERT_TRUE(WaitUntil([this] { return HeldByAnother(FReader->Node()); }, 60000));
        FForm = std::make_unique<test::TypingFormProcess>();
        ASSERT_TRUE(FForm->Start(QString::fromStdString(TypingFormPath),
                                 QStringLiteral("Guest desk form"), 60000));
    }

    // One swipe with the layouts set and a group locked, the form emptied and in front: what
    // the form received at the template's Enter, and the time from the reader's Enter to it.
    std::optional<test::TypingFormProcess::Entered> Swipe(const QString& layouts, uint8_t group,
                                                          double& milliseconds) {
        // The window takes a while over a new layout (its warning for Thai), more under
        // emulation: a swipe meanwhile would overflow the device's buffer, and be lost.
        if (!RunProgram("setxkbmap", {"-layout", layouts}) || !LockGroup(group) ||
            !FWindow->WaitUntilIdle() || !FForm->Clear(60000)) {
            return std::nullopt;
        }
        FReader->Type(SampleSwipe());
        const auto enter = std::chrono::steady_clock::now();
        FReader->Enter();
        std::optional<test::TypingFormProcess::Entered> entered = FForm->NextEnter(60000);
        if (!entered) {
            // What arrived instead, and the screen (the window's status bar says why).
            std::printf("%s, group %d: no Enter typed; the form holds: %s\n", qPrintable(layouts),
                        group + 1, qPrintable(FForm->Texts().join(u'|')));
            Screenshot(
                qPrintable(QStringLiteral("not-typed-%1-%2.png").arg(layouts).arg(group + 1)));
        }
        if (entered) {
            milliseconds =
                (entered->SteadyNs -
                 std::chrono::duration_cast<std::chrono::nanoseconds>(enter.time_since_epoch())
                     .count()) /
                1e6;
            std::printf("%s, group %d: Enter to the last key typed %.0f ms (%d keys, %d ms "
                        "between keys: %d ms of it)\n",
                        qPrintable(layouts), group + 1, milliseconds, SampleKeys, DefaultDelayMs,
                        (SampleKeys - 1) * DefaultDelayMs);
        }
        return entered;
    }

    // The whole screen as a PNG in the results, taken by the form.
    void Screenshot(const std::string& name) {
        const QString file = QString::fromStdString(TypingResultsPath + '/' + name);
        EXPECT_TRUE(FForm->Screenshot(file)) << qPrintable(file);
    }

    std::unique_ptr<Program> FXvfb;
    std::unique_ptr<VirtualKeyboard> FReader;
    std::unique_ptr<Program> FWindow;
    std::unique_ptr<test::TypingFormProcess> FForm;
};

TEST_F(TypeIntoForm, TheLicenceIsTypedWholeIntoTheFormInFrontUnderEveryLayout) {
    Start(DefaultTemplate);
    struct Layout {
        QString Layouts;
        uint8_t Group;
        const char* Screenshot;
    };
    for (const Layout& layout :
         {Layout{"us,th", 0, nullptr}, Layout{"us,th", 1, "typed-us-th-thai-locked.png"},
          Layout{"th,us", 0, "typed-th-us-thai.png"}}) {
        double milliseconds = 0;
        const std::optional<test::TypingFormProcess::Entered> entered =
            Swipe(layout.Layouts, layout.Group, milliseconds);
        ASSERT_TRUE(entered) << qPrintable(layout.Layouts) << " group " << layout.Group + 1;
        EXPECT_EQ(entered->Texts, SampleFields + QStringList{QString()})
            << qPrintable(layout.Layouts) << " group " << layout.Group + 1 << ": "
            << qPrintable(entered->Texts.join(u'|'));
        if (layout.Screenshot != nullptr) {
            Screenshot(layout.Screenshot);
        }
    }
}

// With --copy-on-read beside it: typed, and on the clipboard too.
TEST_F(TypeIntoForm, TheBirthDateInTheBuddhistEraAndTheClipboard) {
    Start(QStringLiteral("{NAME}{TAB}{ID}{TAB}{BIRTH:DD/MM/BBBB}{TAB}{PROVINCE}{ENTER}"),
          {"--copy-on-read"});
    double milliseconds = 0;
    const std::optional<test::TypingFormProcess::Entered> entered = Swipe("th,us", 0, milliseconds);
    ASSERT_TRUE(entered);
    QStringList expected = SampleFields + QStringList{QString()};
    expected[2] = QStringLiteral("15/05/2530");
    EXPECT_EQ(entered->Texts, expected) << qPrintable(entered->Texts.join(u'|'));
    Screenshot("typed-buddhist-era.png");

    QProcess clipboard;
    clipboard.start("xclip", {"-selection", "clipboard", "-o"});
    ASSERT_TRUE(clipboard.waitForFinished(30000));
    const QString row = QString::fromUtf8(clipboard.readAllStandardOutput());
    EXPECT_TRUE(row.contains(u"1234567890123") && row.contains(u"MR. JOHN DOE") &&
                row.contains(u"ชัยนาท"))
        << qPrintable(row);
}

} // namespace
} // namespace tolvik::readerdevice::guest
