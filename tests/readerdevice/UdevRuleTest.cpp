// The udev rule that gives one reader's access, written once per id.

#include "readerdevice/UdevRule.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvik::readerdevice {
namespace {

class UdevRuleTest : public testing::Test {
protected:
    UdevRuleTest() {
        char pattern[] = "/tmp/tolvik-rules-XXXXXX";
        FFolder = ::mkdtemp(pattern);
    }
    ~UdevRuleTest() override { std::filesystem::remove_all(FFolder); }

    std::string Rules() const {
        std::ifstream in(FFolder + "/70-tolvik-reader.rules");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string FFolder;
};

constexpr UsbId Reader{0x0c2e, 0x0b61};
constexpr const char* Comment =
    "# Card readers read by tolvik-decode and tolvik-reader (tolvik-decode --allow-reader).\n";
constexpr const char* SeatLine = "SUBSYSTEM==\"input\", KERNEL==\"event*\", "
                                 "ATTRS{idVendor}==\"0c2e\", ATTRS{idProduct}==\"0b61\", "
                                 "TAG+=\"uaccess\"\n";

TEST_F(UdevRuleTest, GivesTheSeatsUserTheReaderAloneOnce) {
    EXPECT_EQ(AddUdevRule(FFolder, Reader, std::nullopt), UdevRuleChange::Added);
    EXPECT_EQ(Rules(), std::string(Comment) + SeatLine);
    EXPECT_EQ(AddUdevRule(FFolder, Reader, std::nullopt), UdevRuleChange::Unchanged);
    EXPECT_EQ(Rules(), std::string(Comment) + SeatLine);
    struct stat status {};
    ASSERT_EQ(::stat((FFolder + "/70-tolvik-reader.rules").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(UdevRuleTest, AGroupReplacesTheIdsLineAndKeepsOthers) {
    AddUdevRule(FFolder, {0x1234, 0x5678}, std::nullopt);
    AddUdevRule(FFolder, Reader, std::nullopt);
    EXPECT_EQ(AddUdevRule(FFolder, Reader, std::string("kiosk")), UdevRuleChange::Replaced);
    EXPECT_EQ(Rules(), std::string(Comment) +
                           "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"1234\", "
                           "ATTRS{idProduct}==\"5678\", TAG+=\"uaccess\"\n"
                           "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"0c2e\", "
                           "ATTRS{idProduct}==\"0b61\", GROUP=\"kiosk\", MODE=\"0660\"\n");
}

TEST_F(UdevRuleTest, AGroupThatIsNoNameWritesNothing) {
    for (const char* group : {"", "kiosk\", MODE=\"0666", "Kiosk", "9kiosk", "a b"}) {
        EXPECT_THROW(AddUdevRule(FFolder, Reader, std::string(group)), UdevRuleError) << group;
    }
    EXPECT_FALSE(std::filesystem::exists(FFolder + "/70-tolvik-reader.rules"));
    EXPECT_TRUE(IsValidGroupName("tolvik-kiosk_2"));
}

TEST_F(UdevRuleTest, AFolderThatCannotBeWrittenIsAnError) {
    EXPECT_THROW(AddUdevRule(FFolder + "/missing", Reader, std::nullopt), UdevRuleError);
}

} // namespace
} // namespace tolvik::readerdevice
