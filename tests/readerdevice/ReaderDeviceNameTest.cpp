// The names a user gives the reader's device, and the USB ids in them.

#include "readerdevice/ReaderDeviceName.h"

#include <gtest/gtest.h>

namespace tolvik::readerdevice {
namespace {

using Kind = ReaderDeviceName::Kind;

// kind empty means the text must fail to parse. id is compared only for Usb names; the other kinds
// are checked by path.
struct NameCase {
    const char* text;
    std::optional<Kind> kind; // none: not a device name
    UsbId id;
};

class ReaderDeviceNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ReaderDeviceNameTest, IsParsedAsItsKind) {
    const NameCase& c = GetParam();
    const std::optional<ReaderDeviceName> name = ParseReaderDeviceName(c.text);
    // Streaming the text makes a failing case name its input.
    ASSERT_EQ(name.has_value(), c.kind.has_value()) << c.text;
    if (!name) {
        return;
    }
    EXPECT_EQ(name->kind, *c.kind);
    // text keeps the input as given, so "0C2E:0B6F" keeps its case while id holds the numbers.
    EXPECT_EQ(name->text, c.text);
    if (*c.kind == Kind::Usb) {
        EXPECT_EQ(name->id, c.id);
    } else {
        // For EventNode and ByIdLink, path is the text unchanged.
        EXPECT_EQ(name->path, c.text);
    }
}

// The accepted cases show the rules. A USB id needs exactly four hex digits, in either case, on
// each side of a colon. An event node is /dev/input/event followed by digits and nothing else. A
// by-id link needs a name after by-id/ that is not "..". A bare "event5", the empty string and a
// mouse node are rejected.
INSTANTIATE_TEST_SUITE_P(
    Names, ReaderDeviceNameTest,
    testing::Values(
        NameCase{"0c2e:0b61", Kind::Usb, {0x0c2e, 0x0b61}},
        NameCase{"0C2E:0B6F", Kind::Usb, {0x0c2e, 0x0b6f}},
        NameCase{"ffff:0000", Kind::Usb, {0xffff, 0x0000}},
        NameCase{"/dev/input/event5", Kind::EventNode, {}},
        NameCase{"/dev/input/event12", Kind::EventNode, {}},
        NameCase{"/dev/input/by-id/usb-Reader_MSR-event-kbd", Kind::ByIdLink, {}},
        NameCase{"c2e:0b61", std::nullopt, {}}, NameCase{"0c2e:0b6g", std::nullopt, {}},
        NameCase{"0c2e-0b61", std::nullopt, {}}, NameCase{"0c2e:0b612", std::nullopt, {}},
        NameCase{"/dev/input/event", std::nullopt, {}},
        NameCase{"/dev/input/event5x", std::nullopt, {}},
        NameCase{"/dev/input/mouse0", std::nullopt, {}}, NameCase{"event5", std::nullopt, {}},
        NameCase{"/dev/input/by-id/", std::nullopt, {}},
        NameCase{"/dev/input/by-id/../event5", std::nullopt, {}},
        NameCase{"/dev/input/by-id/..", std::nullopt, {}}, NameCase{"", std::nullopt, {}}));

// Each half is zero-padded to four digits and written lower-case: {0x1, 0xABCD} gives "0001:abcd".
TEST(UsbIdTest, IsWrittenInLowerCaseWithFourDigitsEach) {
    EXPECT_EQ(FormatUsbId({0x0C2E, 0x0B61}), "0c2e:0b61");
    EXPECT_EQ(FormatUsbId({0x1, 0xABCD}), "0001:abcd");
}

} // namespace
} // namespace tolvik::readerdevice
