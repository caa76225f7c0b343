// The reader looked for, and looked for again when something tells it may have come. The
// devices here are plain files in a tree of their own, which libevdev cannot read; the real
// devices are read in the guest (tests/readerdevice/guest/).

#include "readerdevice/ReaderConnection.h"

#include "tests/desk/UsKeys.h"
#include "tests/readerdevice/FakeInputTree.h"

#include <gtest/gtest.h>
#include <utility>

namespace tolvik::readerdevice {
namespace {

// Tells of a change when the test says so.
class FakeWatch : public DeviceWatch {
public:
    explicit FakeWatch(bool& changed) : FChanged(changed) {}
    int Descriptor() const override { return -1; }
    bool TakeChanges() override { return std::exchange(FChanged, false); }

private:
    bool& FChanged;
};

class ReaderConnectionTest : public testing::Test {
protected:
    ReaderConnection Connection(const std::string& name) {
        ReaderEvents events;
        events.message = [this](const std::string& message) { FMessages.push_back(message); };
        return ReaderConnection(*ParseReaderDeviceName(name), FTree.Paths(),
                                std::make_unique<FakeWatch>(FChanged), FTable, events);
    }

    test::FakeInputTree FTree;
    desk::TReaderKeyTable FTable = tolvik::test::UsKeyTable();
    bool FChanged = false;
    std::vector<std::string> FMessages;
};

TEST_F(ReaderConnectionTest, AnIdNotThereIsWaitedFor) {
    ReaderConnection reader = Connection("0c2e:0b61");
    std::string problem;
    EXPECT_EQ(reader.Start(problem), ReaderConnection::StartStatus::Waiting);
    EXPECT_EQ(FMessages, (std::vector<std::string>{"0c2e:0b61: no such device; waiting for it"}));
    EXPECT_FALSE(reader.Connected());
}

TEST_F(ReaderConnectionTest, ALinkNotThereIsWaitedFor) {
    ReaderConnection reader = Connection("/dev/input/by-id/usb-Reader-event-kbd");
    std::string problem;
    EXPECT_EQ(reader.Start(problem), ReaderConnection::StartStatus::Waiting);
}

TEST_F(ReaderConnectionTest, ABareNodeNotThereIsAnError) {
    ReaderConnection reader = Connection("/dev/input/event99");
    std::string problem;
    EXPECT_EQ(reader.Start(problem), ReaderConnection::StartStatus::Missing);
    EXPECT_EQ(problem, "/dev/input/event99: No such file or directory");
}

TEST_F(ReaderConnectionTest, AnIdsKeyboardIsTriedWhenTheWatchTellsOfIt) {
    ReaderConnection reader = Connection("0c2e:0b61");
    std::string problem;
    reader.Start(problem);
    FMessages.clear();
    // Of the id, but no keyboard; of another id; then the reader's keyboard interface.
    FTree.Add(3, "0c2e", "0b61", "Reader mouse", test::MouseKeys);
    FTree.Add(4, "1234", "5678", "Keyboard");
    reader.Dispatch();
    EXPECT_TRUE(FMessages.empty()); // not looked at before the watch told
    FChanged = true;
    reader.Dispatch();
    EXPECT_TRUE(FMessages.empty());
    FTree.Add(5, "0c2e", "0b61", "Reader");
    FChanged = true;
    reader.Dispatch();
    // A plain file is no event device: the attempt is what is seen.
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0], "0c2e:0b61: " + (FTree.Root() / "dev/input/event5").string() +
                                " cannot be opened: Inappropriate ioctl for device");
    EXPECT_FALSE(reader.Connected());
    EXPECT_EQ(reader.TimeoutMs(), -1);
}

} // namespace
} // namespace tolvik::readerdevice
