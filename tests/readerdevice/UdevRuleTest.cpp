// The udev rule that gives one reader's access, written once per id.

#include "readerdevice/UdevRule.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvik::readerdevice {
namespace {

// Each test gets a fresh folder under /tmp standing in for the rules folder, removed in the
// destructor. The cases of one test share the folder, and WriteRules overwrites the file for each
// case.
class UdevRuleTest : public testing::Test {
protected:
    UdevRuleTest() {
        char pattern[] = "/tmp/tolvik-rules-XXXXXX";
        FFolder = ::mkdtemp(pattern);
    }
    ~UdevRuleTest() override { std::filesystem::remove_all(FFolder); }

    // Reads the whole rules file as it is now, through a symbolic link if there is one.
    std::string Rules() const {
        std::ifstream in(FFolder + "/70-tolvik-reader.rules");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string File() const { return FFolder + "/70-tolvik-reader.rules"; }

    // Binary mode keeps "\r\n" and bytes such as \xff exactly as given.
    void WriteRules(const std::string& text) const {
        std::ofstream(File(), std::ios::binary) << text;
    }

    // What AddUdevRule throws, empty for nothing.
    std::string Refusal(UsbId id, const std::optional<std::string>& group) const {
        // Only UdevRuleError is caught. Any other exception fails the test, and a return with
        // nothing thrown gives an empty string.
        try {
            AddUdevRule(FFolder, id, group);
        } catch (const UdevRuleError& error) {
            return error.what();
        }
        return {};
    }

    std::string FFolder;
};

constexpr UsbId Reader{0x0c2e, 0x0b61};
// The header written at the top of a file the rule creates.
constexpr const char* Comment =
    "# Card readers read by tolvik-decode and tolvik-reader (tolvik-decode --allow-reader).\n";
const std::string SeatLine = "SUBSYSTEM==\"input\", KERNEL==\"event*\", "
                             "ATTRS{idVendor}==\"0c2e\", ATTRS{idProduct}==\"0b61\", "
                             "TAG+=\"uaccess\"\n";

// Marks the next line as written for 0c2e:0b61.
constexpr const char* Marker = "# Written by tolvik-decode --allow-reader 0c2e:0b61\n";
// With a group, the line sets GROUP and MODE 0660 instead of TAG+="uaccess".
constexpr const char* KioskLine = "SUBSYSTEM==\"input\", KERNEL==\"event*\", "
                                  "ATTRS{idVendor}==\"0c2e\", ATTRS{idProduct}==\"0b61\", "
                                  "GROUP=\"kiosk\", MODE=\"0660\"\n";
constexpr const char* OtherLine = "SUBSYSTEM==\"input\", KERNEL==\"event*\", "
                                  "ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"5678\", "
                                  "TAG+=\"uaccess\"\n";

// The second call finds the same marker and line and reports Unchanged without rewriting. The
// masked mode, which includes the setuid, setgid and sticky bits, must be exactly 0644.
TEST_F(UdevRuleTest, GivesTheSeatsUserTheReaderAloneOnce) {
    EXPECT_EQ(AddUdevRule(FFolder, Reader, std::nullopt), UdevRuleChange::Added);
    EXPECT_EQ(Rules(), std::string(Comment) + Marker + SeatLine);
    EXPECT_EQ(AddUdevRule(FFolder, Reader, std::nullopt), UdevRuleChange::Unchanged);
    EXPECT_EQ(Rules(), std::string(Comment) + Marker + SeatLine);
    struct stat status {};
    ASSERT_EQ(::stat((FFolder + "/70-tolvik-reader.rules").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// The reader's marker and line are replaced in place after 1234:5678's lines, which stay as they
// were. The header appears once, from the first call.
TEST_F(UdevRuleTest, AGroupReplacesTheIdsLineAndKeepsOthers) {
    AddUdevRule(FFolder, {0x1234, 0x5678}, std::nullopt);
    AddUdevRule(FFolder, Reader, std::nullopt);
    EXPECT_EQ(AddUdevRule(FFolder, Reader, std::string("kiosk")), UdevRuleChange::Replaced);
    EXPECT_EQ(Rules(), std::string(Comment) +
                           "# Written by tolvik-decode --allow-reader 1234:5678\n" + OtherLine +
                           Marker + KioskLine);
}

// A rules file as found, and what giving the reader to the seat's user makes of it.
struct RulesFileCase {
    const char* what;
    std::string before;
    // after empty marks a refusal: the file must stay exactly as before and refusal holds the
    // reason.
    std::string after; // empty: refused, the file as it was
    UdevRuleChange change = UdevRuleChange::Added;
    std::string refusal = {};
};

// The vendor and product are upper-case, in reversed order and with ATTR, yet the rule still names
// 0c2e:0b61, so it counts as someone else's rule for the id.
const std::string HandRule = "ATTRS{idProduct}==\"0B61\", ATTR{idVendor}==\"0C2E\", "
                             "MODE=\"0666\", RUN+=\"/usr/local/bin/reader-plugged\"\n";

std::string HandRuleAt(int line) {
    return "a rule for 0c2e:0b61 not written by tolvik-decode is at line " + std::to_string(line) +
           "; edit it by hand";
}

// The cases show several rules. An unmarked line exactly like ours is replaced in place and gains
// a marker. A second marked line for the id is dropped. A marker before another id's line does not
// make that line ours. A missing line end gets "\n" before an appended rule, but is kept as
// missing when the last line is not ours. The header is never added to an existing file. Any other
// rule naming the id, including one continued over lines with a backslash or ending in "\r\n", is
// refused at the line where it starts, even when our own line is also present.
const std::vector<RulesFileCase>& RulesFileCases() {
    static const std::vector<RulesFileCase> cases = {
        {"a line written before there were markers, replaced in its place",
         std::string(Comment) + KioskLine + OtherLine,
         std::string(Comment) + Marker + SeatLine + OtherLine, UdevRuleChange::Replaced},
        {"our line with its marker, replaced with it", std::string(Marker) + KioskLine,
         std::string(Marker) + SeatLine, UdevRuleChange::Replaced},
        {"the very line, not written again", std::string(Comment) + SeatLine,
         std::string(Comment) + SeatLine, UdevRuleChange::Unchanged},
        {"a second line of ours for the id, dropped with its marker",
         std::string(Marker) + KioskLine + OtherLine + Marker + KioskLine,
         std::string(Marker) + SeatLine + OtherLine, UdevRuleChange::Replaced},
        {"every other line kept byte for byte",
         "# our readers\r\n\n  # indented comment \nKERNEL==\"event*\",  TAG+=\"x\"  \r\n" +
             std::string(Marker) + "ATTRS{idVendor}==\"0c2e\", ATTRS{idProduct}==\"0b62\"\n" +
             "\xff\xfe not even text",
         "# our readers\r\n\n  # indented comment \nKERNEL==\"event*\",  TAG+=\"x\"  \r\n" +
             std::string(Marker) + "ATTRS{idVendor}==\"0c2e\", ATTRS{idProduct}==\"0b62\"\n" +
             "\xff\xfe not even text\n" + Marker + SeatLine},
        {"a last line without its line end, kept so when our line is replaced",
         std::string(KioskLine) + "# end", std::string(Marker) + SeatLine + "# end",
         UdevRuleChange::Replaced},
        {"an administrator's own rule for the id, in other case and order",
         std::string(Comment) + OtherLine + HandRule + KioskLine, "", UdevRuleChange::Added,
         HandRuleAt(3)},
        {"our line edited by hand",
         std::string(Marker) + SeatLine.substr(0, SeatLine.size() - 1) + ", RUN+=\"/bin/true\"\n",
         "", UdevRuleChange::Added, HandRuleAt(2)},
        {"a rule for the id over two lines",
         std::string(Comment) + "ATTRS{idVendor}==\"0c2e\", \\\n# between\n"
                                "  ATTRS{idProduct}==\"0b61\", TAG+=\"uaccess\"\n",
         "", UdevRuleChange::Added, HandRuleAt(2)},
        {"a rule with a carriage return is no line of ours",
         std::string(Comment) + SeatLine.substr(0, SeatLine.size() - 1) + "\r\n", "",
         UdevRuleChange::Added, HandRuleAt(2)},
    };
    return cases;
}

// In every case, refused or written, no file named with ".new" may be left in the folder.
TEST_F(UdevRuleTest, ReplacesOnlyItsOwnLineForTheIdAndKeepsEveryOther) {
    for (const RulesFileCase& c : RulesFileCases()) {
        SCOPED_TRACE(c.what);
        WriteRules(c.before);
        if (c.after.empty()) {
            // The message is the file's path, ": ", then the reason.
            EXPECT_EQ(Refusal(Reader, std::nullopt), File() + ": " + c.refusal);
            EXPECT_EQ(Rules(), c.before);
        } else {
            EXPECT_EQ(AddUdevRule(FFolder, Reader, std::nullopt), c.change);
            EXPECT_EQ(Rules(), c.after);
        }
        EXPECT_FALSE(std::filesystem::exists(File() + ".new"));
    }
}

// The link is refused even with a group given. Rules reads through the link and shows the target
// still holding only SeatLine.
TEST_F(UdevRuleTest, ARulesFileThatIsALinkOrNoFileIsLeftAlone) {
    const std::string target = FFolder + "/elsewhere.rules";
    std::ofstream(target) << SeatLine;
    std::filesystem::create_symlink(target, File());
    EXPECT_EQ(Refusal(Reader, std::string("kiosk")),
              File() + " is a symbolic link: it would be replaced by a file and the file it "
                       "names left as it is; write the rule there by hand, or remove the link");
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(Rules(), SeatLine);
    std::filesystem::remove(File());

    // A directory at the rules path is refused with its own message and left as it is.
    std::filesystem::create_directory(File());
    EXPECT_EQ(Refusal(Reader, std::nullopt), File() + " is not a regular file");
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(UdevRuleTest, AGroupThatIsNoNameWritesNothing) {
    // Rejected names: empty, one carrying a quote that would add its own MODE, upper case, a
    // leading digit, and a space.
    for (const char* group : {"", "kiosk\", MODE=\"0666", "Kiosk", "9kiosk", "a b"}) {
        EXPECT_THROW(AddUdevRule(FFolder, Reader, std::string(group)), UdevRuleError) << group;
    }
    // No refusal leaves a file behind. Lower-case letters, digits after the first character, "-"
    // and "_" make a valid name.
    EXPECT_FALSE(std::filesystem::exists(FFolder + "/70-tolvik-reader.rules"));
    EXPECT_TRUE(IsValidGroupName("tolvik-kiosk_2"));
}

TEST_F(UdevRuleTest, AFolderThatCannotBeWrittenIsAnError) {
    // A folder that does not exist is reported as UdevRuleError.
    EXPECT_THROW(AddUdevRule(FFolder + "/missing", Reader, std::nullopt), UdevRuleError);
}

} // namespace
} // namespace tolvik::readerdevice
