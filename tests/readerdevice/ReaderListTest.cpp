// What the list of readers makes of the names devices give themselves: safe on a terminal,
// one field of one line for a script, the device's bytes recoverable.

#include "readerdevice/ReaderList.h"

#include <gtest/gtest.h>

namespace tolvik::readerdevice {
namespace {

struct ListedNameCase {
    const char* what;
    std::string name;     // as the device reports it
    std::string terminal; // as a terminal is shown it
    std::string script;   // as a file or a pipe gets it
};

const ListedNameCase ListedNameCases[] = {
    {"plain", "Tolvik Test Reader", "Tolvik Test Reader", "Tolvik Test Reader"},
    {"Thai", "เครื่องอ่านบัตร", "เครื่องอ่านบัตร", "เครื่องอ่านบัตร"},
    {"accents", "Lecteur à piste, Größe", "Lecteur à piste, Größe", "Lecteur à piste, Größe"},
    {"four-byte character", "Card \xf0\x9f\x92\xb3", "Card \xf0\x9f\x92\xb3",
     "Card \xf0\x9f\x92\xb3"},
    {"no-break space, not C1",
     "A\xc2\xa0"
     "B",
     "A\xc2\xa0"
     "B",
     "A\xc2\xa0"
     "B"},
    // Retitles the terminal, turns its text red, and starts a sequence with the one-byte CSI.
    {"escape sequences", "Evil \x1b]0;PWNED\x07\x1b[31mRED\x1b[0m \xc2\x9b",
     "Evil ^[]0;PWNED^G^[[31mRED^[[0m M-^[",
     "Evil \\x1b]0;PWNED\\x07\\x1b[31mRED\\x1b[0m \\xc2\\x9b"},
    {"field and line breaks",
     "A\tB\rC\x0b"
     "D",
     "A^IB^MC^KD", "A\\x09B\\x0dC\\x0bD"},
    {"DEL and NEL",
     "A\x7f"
     "B\xc2\x85",
     "A^?BM-^E", "A\\x7fB\\xc2\\x85"},
    // A backslash is escaped itself: "\x1b" written by the device is no ESC.
    {"backslash", "C:\\x1b\\", "C:\\x1b\\", "C:\\x5cx1b\\x5c"},
    {"bytes that are no UTF-8",
     "A\xff\xfe"
     "B",
     "A\xef\xbf\xbd\xef\xbf\xbd"
     "B",
     "A\\xff\\xfeB"},
    {"overlong slash", "A\xc0\xaf", "A\xef\xbf\xbd\xef\xbf\xbd", "A\\xc0\\xaf"},
    {"surrogate", "A\xed\xa0\x80", "A\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "A\\xed\\xa0\\x80"},
    {"past U+10FFFF", "A\xf4\x90\x80\x80", "A\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
     "A\\xf4\\x90\\x80\\x80"},
    {"Thai cut short", "Reader \xe0\xb8", "Reader \xef\xbf\xbd\xef\xbf\xbd", "Reader \\xe0\\xb8"},
};

// Each \xHH replaced by its byte.
std::string Unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\') {
            bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
            at += 3;
        } else {
            bytes += text[at];
        }
    }
    return bytes;
}

TEST(ReaderListTest, ANameIsSafeOnATerminalAndOneFieldForAScript) {
    for (const ListedNameCase& c : ListedNameCases) {
        SCOPED_TRACE(c.what);
        InputDevice device;
        device.node = "/dev/input/event3";
        device.id = {0x0c2e, 0x0b61};
        device.name = c.name;
        device.keyboard = true;
        device.readable = true;
        const std::string start = "/dev/input/event3\t0c2e:0b61\t-\treadable\t";
        EXPECT_EQ(FormatReaderList({device}, ReaderListForm::Terminal), start + c.terminal + "\n");
        EXPECT_EQ(FormatReaderList({device}, ReaderListForm::Script), start + c.script + "\n");
        EXPECT_EQ(Unescaped(c.script), c.name);
    }
}

TEST(ReaderListTest, ALinkIsShownAsANameIs) {
    InputDevice device;
    device.node = "/dev/input/event3";
    device.id = {0x0c2e, 0x0b61};
    device.byIdLink = "/dev/input/by-id/usb-Evil\x1b[2J\\x20Reader-event-kbd";
    device.name = "Reader";
    device.keyboard = true;
    EXPECT_EQ(FormatReaderList({device}, ReaderListForm::Script),
              "/dev/input/event3\t0c2e:0b61\t/dev/input/by-id/usb-Evil\\x1b[2J\\x5cx20Reader-"
              "event-kbd\tno access\tReader\n");
    EXPECT_EQ(FormatReaderList({device}, ReaderListForm::Terminal),
              "/dev/input/event3\t0c2e:0b61\t/dev/input/by-id/usb-Evil^[[2J\\x20Reader-"
              "event-kbd\tno access\tReader\n");
}

} // namespace
} // namespace tolvik::readerdevice
