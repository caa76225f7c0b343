// What tells that a reader may have been plugged in: /dev/input itself, and udev's events.

#include "readerdevice/InotifyDeviceWatch.h"
#include "readerdevice/UdevDeviceWatch.h"
#include "tests/readerdevice/FakeInputTree.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

namespace tolvik::readerdevice {
namespace {

bool Ready(const DeviceWatch& watch) {
    pollfd descriptor{watch.Descriptor(), POLLIN, 0};
    return ::poll(&descriptor, 1, 1000) == 1;
}

TEST(InotifyDeviceWatchTest, SeesNodesAndLinksComeAndTheirAccessChange) {
    test::FakeInputTree tree;
    InotifyDeviceWatch watch(tree.Paths().dev);
    EXPECT_FALSE(watch.TakeChanges());

    tree.Add(7, "0c2e", "0b61", "Reader");
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.TakeChanges());
    EXPECT_FALSE(watch.TakeChanges());

    // by-id is made with the first link: the link in it is seen too.
    std::filesystem::create_directories(tree.Root() / "dev/input/by-id");
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.TakeChanges());
    tree.Link("usb-Reader-event-kbd", 7);
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.TakeChanges());

    ::chmod((tree.Root() / "dev/input/event7").c_str(), 0660);
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.TakeChanges());
}

struct UeventCase {
    const char* action;
    const char* devnode;
    bool matters;
};

class UdevEventTest : public testing::TestWithParam<UeventCase> {};

// Events as udevadm monitor --udev --property showed them for a USB keyboard plugged in,
// given access, and unplugged.
TEST_P(UdevEventTest, OnlyAnEventNodeAddedOrChangedIsLookedAt) {
    EXPECT_EQ(IsReaderNodeUevent(GetParam().action, GetParam().devnode), GetParam().matters);
}

INSTANTIATE_TEST_SUITE_P(Uevents, UdevEventTest,
                         testing::Values(UeventCase{"add", "/dev/input/event21", true},
                                         UeventCase{"change", "/dev/input/event21", true},
                                         UeventCase{"remove", "/dev/input/event21", false},
                                         UeventCase{"add", "/dev/input/mouse3", false},
                                         UeventCase{"add", "/dev/hidraw4", false},
                                         UeventCase{"bind", "/dev/input/event21", false}));

} // namespace
} // namespace tolvik::readerdevice
