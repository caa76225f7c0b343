// The window's source of --reader swipes on the real device, on Qt Core's event loop: the
// swipe read and held, the connection followed through an unplug and a replug, a swipe that
// lost keys told, a reader held by another program taken when that one lets go.

#include "app/EvdevReaderSource.h"
#include "tests/readerdevice/guest/GuestSupport.h"
#include "tests/readerdevice/guest/VirtualKeyboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <memory>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvik::readerdevice::guest {
namespace {

// Runs the event loop until done() or the time is up.
template <typename Predicate> bool RunUntil(Predicate done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Types the swipe and Enter on a thread of its own while the event loop reads the device, as a
// reader types while the window runs; the events would overflow the kernel's buffer otherwise.
void TypeWhileTheLoopRuns(VirtualKeyboard& reader, std::u16string_view swipe) {
    std::atomic<bool> typed = false;
    std::thread typing([&] {
        reader.Type(swipe);
        reader.Enter();
        typed = true;
    });
    RunUntil([&typed] { return typed.load(); });
    typing.join();
}

TEST(EvdevReaderSource, ReadsAndHoldsTheReaderAndFollowsItsConnection) {
    std::vector<std::u16string> swipes;
    std::vector<bool> connections;
    app::TEvdevReaderSource source(*ParseReaderDeviceName("0c2e:0b61"));
    app::TReaderDeviceSource::TEvents events;
    events.Swipe = [&swipes](std::u16string_view swipe) { swipes.emplace_back(swipe); };
    events.Connection = [&connections](bool connected) { connections.push_back(connected); };
    std::string messages;
    events.Message = [&messages](const std::string& message) { messages += message + '\n'; };

    auto reader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    std::string problem;
    ASSERT_TRUE(source.Start(events, problem)) << problem;
    EXPECT_TRUE(source.Connected());
    EXPECT_TRUE(HeldByAnother(reader->Node()));
    TypeWhileTheLoopRuns(*reader, u"%^DOE$JOHN$MR.^^?");
    ASSERT_TRUE(RunUntil([&] { return swipes.size() == 1; })) << messages;
    EXPECT_EQ(swipes[0], u"%^DOE$JOHN$MR.^^?");

    reader.reset();
    ASSERT_TRUE(RunUntil([&] { return connections.size() == 1; })) << messages;
    EXPECT_FALSE(source.Connected());
    reader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    ASSERT_TRUE(RunUntil([&] { return source.Connected(); })) << messages;
    EXPECT_EQ(connections, (std::vector<bool>{false, true}));
    EXPECT_TRUE(HeldByAnother(reader->Node()));
    TypeWhileTheLoopRuns(*reader, u";6007641234567890123=251219870515?");
    ASSERT_TRUE(RunUntil([&] { return swipes.size() == 2; })) << messages;
    EXPECT_EQ(swipes[1], u";6007641234567890123=251219870515?");
}

// Typed in a burst while the event loop does not run: the kernel drops events, and the line
// is told lost once, not read; the next swipe is read on its own.
TEST(EvdevReaderSource, ASwipeThatLostKeysIsToldAndTheNextIsRead) {
    std::vector<std::u16string> swipes;
    int lost = 0;
    app::TEvdevReaderSource source(*ParseReaderDeviceName("0c2e:0b61"));
    app::TReaderDeviceSource::TEvents events;
    events.Swipe = [&swipes](std::u16string_view swipe) { swipes.emplace_back(swipe); };
    events.SwipeLost = [&lost] { ++lost; };
    std::string messages;
    events.Message = [&messages](const std::string& message) { messages += message + '\n'; };

    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    std::string problem;
    ASSERT_TRUE(source.Start(events, problem)) << problem;
    reader.SetPause(false);
    reader.Type(u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?", true);
    reader.Enter();
    reader.SetPause(true);
    ASSERT_TRUE(RunUntil([&] { return lost == 1; })) << messages;
    EXPECT_EQ(messages, "0c2e:0b61: a swipe lost keys: swipe again\n");
    TypeWhileTheLoopRuns(reader, u";6007641234567890123=251219870515?");
    ASSERT_TRUE(RunUntil([&] { return swipes.size() == 1; })) << messages;
    EXPECT_EQ(swipes[0], u";6007641234567890123=251219870515?");
    EXPECT_EQ(lost, 1);
}

TEST(EvdevReaderSource, AReaderHeldByAnotherProgramIsTakenWhenItLetsGo) {
    std::vector<bool> held;
    std::vector<bool> connections;
    app::TEvdevReaderSource source(*ParseReaderDeviceName("0c2e:0b61"));
    app::TReaderDeviceSource::TEvents events;
    events.HeldElsewhere = [&held](bool isHeld) { held.push_back(isHeld); };
    events.Connection = [&connections](bool connected) { connections.push_back(connected); };
    std::string messages;
    events.Message = [&messages](const std::string& message) { messages += message + '\n'; };

    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    const int other = ::open(reader.Node().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ioctl(other, EVIOCGRAB, 1), 0);
    std::string problem;
    ASSERT_TRUE(source.Start(events, problem)) << problem;
    EXPECT_TRUE(source.HeldElsewhere());
    EXPECT_FALSE(source.Connected());
    EXPECT_EQ(messages,
              "0c2e:0b61: " + reader.Node() +
                  " cannot be held: Device or resource busy; trying again every second\n");
    ::close(other);
    ASSERT_TRUE(RunUntil([&] { return source.Connected(); }, 5000)) << messages;
    EXPECT_FALSE(source.HeldElsewhere());
    EXPECT_EQ(held, std::vector<bool>{false});
    EXPECT_EQ(connections, std::vector<bool>{true});
    EXPECT_TRUE(HeldByAnother(reader.Node()));
}

} // namespace
} // namespace tolvik::readerdevice::guest
