// The input devices as sysfs and /dev list them, and the list of readers made from them.

#include "readerdevice/InputDevices.h"

#include "readerdevice/ReaderList.h"
#include "tests/readerdevice/FakeInputTree.h"

#include <gtest/gtest.h>

namespace tolvik::readerdevice {
namespace {

// The devices are added out of number order (10, 2, 3) and the expected order is event2, event3,
// event10: sorting the names as text would put "event10" before "event2", so the list must be
// ordered by the number. Only event10 gets a by-id link.
TEST(InputDevicesTest, ListsEveryEventNodeInNumberOrderWithItsIdAndLink) {
    test::FakeInputTree tree;
    tree.Add(10, "0c2e", "0b61", "Reader MSR");
    tree.Add(2, "0001", "0001", "AT Translated Set 2 keyboard");
    // MouseKeys gives a device that is no keyboard, and it is still among the three listed.
    tree.Add(3, "046d", "c077", "USB Optical Mouse", test::MouseKeys);
    tree.Link("usb-Reader_MSR_0001-event-kbd", 10);

    const std::vector<InputDevice> devices = ListInputDevices(tree.Paths());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].sysname, "event2");
    EXPECT_EQ(devices[1].sysname, "event3");
    EXPECT_EQ(devices[2].sysname, "event10");
    // The id is read from the hex text the tree wrote to sysfs id/vendor and id/product.
    EXPECT_EQ(devices[2].id, (UsbId{0x0c2e, 0x0b61}));
    EXPECT_EQ(devices[2].name, "Reader MSR");
    EXPECT_EQ(devices[2].node, (tree.Root() / "dev/input/event10").string());
    EXPECT_EQ(devices[2].byIdLink,
              (tree.Root() / "dev/input/by-id/usb-Reader_MSR_0001-event-kbd").string());
    // event2 was given no link, so its byIdLink stays empty.
    EXPECT_TRUE(devices[0].byIdLink.empty());
    EXPECT_TRUE(devices[0].keyboard);
    EXPECT_FALSE(devices[1].keyboard);
    // Here the node is a plain file the test itself created.
    EXPECT_TRUE(devices[2].readable);
}

// Only keyboards make lines, so the mouse at event3 is left out. The lines come in number order,
// and a device with no link shows "-" in that field.
TEST(InputDevicesTest, TheReaderListHasOneTabSeparatedLinePerKeyboard) {
    test::FakeInputTree tree;
    // The id is written upper-case in sysfs and comes out lower-case ("0c2e:0b61"). The name holds
    // a Tab.
    tree.Add(4, "0C2E", "0B61", "Reader\tMSR");
    tree.Add(3, "046d", "c077", "USB Optical Mouse", test::MouseKeys);
    tree.Add(1, "0001", "0001", "AT keyboard");
    tree.Link("usb-Reader-event-kbd", 4);
    // dev ends with a slash, so "event1" and "by-id/..." can be appended to it directly.
    const std::string dev = (tree.Root() / "dev/input/").string();
    // The Tab of a name is no field separator.
    EXPECT_EQ(FormatReaderList(ListInputDevices(tree.Paths()), ReaderListForm::Script),
              dev + "event1\t0001:0001\t-\treadable\tAT keyboard\n" + dev + "event4\t0c2e:0b61\t" +
                  dev + "by-id/usb-Reader-event-kbd\treadable\tReader\\x09MSR\n");
    // The Terminal form differs from the Script form only in how the Tab is shown: "^I" instead of
    // "\x09".
    EXPECT_EQ(FormatReaderList(ListInputDevices(tree.Paths()), ReaderListForm::Terminal),
              dev + "event1\t0001:0001\t-\treadable\tAT keyboard\n" + dev + "event4\t0c2e:0b61\t" +
                  dev + "by-id/usb-Reader-event-kbd\treadable\tReader^IMSR\n");
}

// The device is built by hand. readable and byIdLink are left unset, so the line shows "-" for the
// link and "no access".
TEST(InputDevicesTest, AReaderOfNoAccessIsListedSo) {
    InputDevice device;
    device.node = "/dev/input/event7";
    device.id = {0x0c2e, 0x0b61};
    device.name = "Reader";
    device.keyboard = true;
    EXPECT_EQ(FormatReaderList({device}, ReaderListForm::Script),
              "/dev/input/event7\t0c2e:0b61\t-\tno access\tReader\n");
}

// The id comes from sysfs under the sysname. event6 has no sysfs entry, so the result is nullopt
// rather than a zero id.
TEST(InputDevicesTest, AnEventNodesIdComesFromSysfs) {
    test::FakeInputTree tree;
    tree.Add(5, "0c2e", "0b61", "Reader");
    EXPECT_EQ(EventNodeUsbId(tree.Paths(), "event5"), (UsbId{0x0c2e, 0x0b61}));
    EXPECT_EQ(EventNodeUsbId(tree.Paths(), "event6"), std::nullopt);
}

// The link holds "../event5" and resolves to the node's sysname. Once Remove deletes the node, the
// link dangles and the result is the empty string.
TEST(InputDevicesTest, ALinkNamesTheEventNodeItPointsTo) {
    test::FakeInputTree tree;
    tree.Add(5, "0c2e", "0b61", "Reader");
    tree.Link("usb-Reader-event-kbd", 5);
    EXPECT_EQ(EventSysname((tree.Root() / "dev/input/by-id/usb-Reader-event-kbd").string()),
              "event5");
    tree.Remove(5);
    EXPECT_EQ(EventSysname((tree.Root() / "dev/input/by-id/usb-Reader-event-kbd").string()), "");
}

} // namespace
} // namespace tolvik::readerdevice
