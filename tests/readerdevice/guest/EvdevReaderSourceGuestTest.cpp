// The window's source of --reader swipes on the real device, on Qt Core's event loop: the
// swipe read and held, the connection followed through an unplug and a replug.

#include "app/EvdevReaderSource.h"
#include "tests/readerdevice/guest/GuestSupport.h"
#include "tests/readerdevice/guest/VirtualKeyboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <memory>
#include <thread>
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

} // namespace
} // namespace tolvik::readerdevice::guest
