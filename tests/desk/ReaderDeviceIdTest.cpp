// The reader's id of --reader VVVV:PPPP.

#include "desk/ReaderDeviceId.h"

#include <gtest/gtest.h>

namespace tolvik::desk::test {
namespace {

// One parse case: the text given, and the id expected from it, or nullopt where the text must be
// refused.
struct IdCase {
    const char16_t* Text;
    std::optional<TReaderDeviceId> Id;
};

class ReaderDeviceIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(ReaderDeviceIds, AreParsed) {
    EXPECT_EQ(ParseReaderDeviceId(GetParam().Text), GetParam().Id);
}

// Only four hex digits, a colon and four hex digits are taken, in either letter case. Each refused
// text breaks one rule: too few or too many digits, another separator, a non-hex letter, a space
// before or after, a 0x or sign prefix, or a digit outside ASCII (U+0660).
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderDeviceIds,
    ::testing::Values(IdCase{u"845E:0002", TReaderDeviceId{0x845e, 0x0002}},
                      IdCase{u"845e:0002", TReaderDeviceId{0x845e, 0x0002}},
                      IdCase{u"ffff:0000", TReaderDeviceId{0xffff, 0x0000}},
                      IdCase{u"1234:5678", TReaderDeviceId{0x1234, 0x5678}},
                      IdCase{u"", std::nullopt}, IdCase{u"845E", std::nullopt},
                      IdCase{u"845E:002", std::nullopt}, IdCase{u"845E:00002", std::nullopt},
                      IdCase{u"845E-0002", std::nullopt}, IdCase{u"845G:0002", std::nullopt},
                      IdCase{u" 845E:0002", std::nullopt}, IdCase{u"845E:0002 ", std::nullopt},
                      IdCase{u"0x45:0002", std::nullopt}, IdCase{u"+845:0002", std::nullopt},
                      IdCase{u"845E:\u0660002", std::nullopt}));

// Each half is padded to four digits and A–F are written upper case. The last check shows that
// parsing a formatted id gives the same id back.
TEST(ReaderDeviceId, IsWrittenUpperCaseWithFourDigitsEach) {
    EXPECT_EQ(FormatReaderDeviceId({0x845e, 0x0002}), u"845E:0002");
    EXPECT_EQ(FormatReaderDeviceId({0x0001, 0xabcd}), u"0001:ABCD");
    EXPECT_EQ(ParseReaderDeviceId(FormatReaderDeviceId({0x0ace, 0xf00d})),
              (TReaderDeviceId{0x0ace, 0xf00d}));
}

// The note has the same fixed text before the comma whatever the flag; after it, the id is written
// as FormatReaderDeviceId writes it, and the wording follows the connected flag.
TEST(ReaderConnectionNote, NamesTheReaderAndWhetherItIsThere) {
    EXPECT_EQ(ReaderConnectionNote({0x845e, 0x0002}, true),
              u"เชื่อมต่อเครื่องอ่านบัตรแล้ว, Card reader 845E:0002 connected");
    EXPECT_EQ(ReaderConnectionNote({0x1234, 0x5678}, false),
              u"ยังไม่ได้เชื่อมต่อเครื่องอ่านบัตร, Card reader 1234:5678 not connected");
}

// Without a USB id yet (an event node, a by-id link on Linux), the device as it was given.
TEST(ReaderConnectionNote, NamesADeviceWithoutAnIdAsGiven) {
    // Given as text, the device goes into the note unchanged, so a whole path shows.
    EXPECT_EQ(ReaderConnectionNote(u"/dev/input/event7", true),
              u"เชื่อมต่อเครื่องอ่านบัตรแล้ว, Card reader /dev/input/event7 connected");
    EXPECT_EQ(ReaderConnectionNote(u"/dev/input/by-id/usb-reader-event-kbd", false),
              u"ยังไม่ได้เชื่อมต่อเครื่องอ่านบัตร, Card reader "
              u"/dev/input/by-id/usb-reader-event-kbd not connected");
}

// The device is already text here, an id or a path, and is put in as it is.
TEST(ReaderHeldElsewhereNote, NamesTheReaderAndTheOtherProgram) {
    EXPECT_EQ(ReaderHeldElsewhereNote(u"845E:0002"),
              u"เครื่องอ่านบัตรถูกใช้งานโดยโปรแกรมอื่น, Card reader 845E:0002 held by another "
              u"program");
    EXPECT_EQ(ReaderHeldElsewhereNote(u"/dev/input/event7"),
              u"เครื่องอ่านบัตรถูกใช้งานโดยโปรแกรมอื่น, Card reader /dev/input/event7 held by "
              u"another program");
}

} // namespace
} // namespace tolvik::desk::test
