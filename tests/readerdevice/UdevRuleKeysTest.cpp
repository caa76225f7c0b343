// Which rules of a rules file name a reader's vendor and product, as udev reads their keys.

#include "readerdevice/UdevRuleKeys.h"

#include <gtest/gtest.h>

namespace tolvik::readerdevice {
namespace {

// The id every rule in RuleKeysCases is checked against.
constexpr UsbId KeysReader{0x0c2e, 0x0b61};

struct RuleKeysCase {
    const char* rule;
    bool namesReader;
};

// A rule names the id when the vendor and product keys each match with "==", in any order and any
// hex case. ATTR works as well as ATTRS, spaces and commas are loose, and one alternative of
// "046d|0c2e" is enough. A rule does not name the id if it has a different product, only the
// vendor, "!=", "=", ENV keys, a longer value, a leading "#", or nothing at all.
const RuleKeysCase RuleKeysCases[] = {
    {R"(SUBSYSTEM=="input", KERNEL=="event*", ATTRS{idVendor}=="0c2e", ATTRS{idProduct}=="0b61", TAG+="uaccess")",
     true},
    {R"(ATTRS{idProduct}=="0B61", ATTRS{idVendor}=="0C2E", MODE="0666", RUN+="/usr/local/bin/x")",
     true},
    {R"(ATTR{idVendor}=="0c2e",ATTR{idProduct}=="0b61",GROUP="plugdev")", true},
    {R"(  ATTRS{idVendor} == "0c2e" ATTRS{idProduct}=="0b61" , OWNER="kiosk")", true},
    {R"(ATTRS{idVendor}=="046d|0c2e", ATTRS{idProduct}=="0b61", TAG+="uaccess")", true},
    {R"(ATTRS{idVendor}=="0c2e", ATTRS{idProduct}=="0b62", TAG+="uaccess")", false},
    {R"(ATTRS{idVendor}=="0c2e", TAG+="uaccess")", false},
    {R"(ATTRS{idVendor}!="0c2e", ATTRS{idProduct}=="0b61", GOTO="end")", false},
    {R"(ATTRS{idVendor}="0c2e", ATTRS{idProduct}="0b61")", false},
    {R"(ENV{ID_VENDOR_ID}=="0c2e", ENV{ID_MODEL_ID}=="0b61", TAG+="uaccess")", false},
    {R"(ATTRS{idVendor}=="0c2e0", ATTRS{idProduct}=="0b61")", false},
    {R"(# ATTRS{idVendor}=="0c2e", ATTRS{idProduct}=="0b61", TAG+="uaccess")", false},
    {R"(LABEL="x", ATTRS{idVendor}=="0c2e", ATTRS{idProduct}=="0b61", NAME="a\"b")", true},
    // Past what makes a key nothing is read.
    {R"(ATTRS{idVendor}=="0c2e", garbage ATTRS{idProduct}=="0b61")", false},
    {"", false},
};

// Both keys must be present and matching, so the vendor-only case is false.
TEST(UdevRuleKeysTest, ARuleNamesAnIdByItsMatchKeysInAnyOrderAndCase) {
    for (const RuleKeysCase& c : RuleKeysCases) {
        EXPECT_EQ(NamesUsbId(ParseUdevRuleKeys(c.rule), KeysReader), c.namesReader) << c.rule;
    }
}

// Each key keeps its {attribute} in the key name, its operation and its value with the outer
// quotes removed.
TEST(UdevRuleKeysTest, KeysAreReadWithTheirAttributeOperationAndValue) {
    // No space follows the second comma, and the RUN value holds backslash-escaped quotes.
    const std::vector<UdevRuleKey> keys =
        ParseUdevRuleKeys(R"(KERNEL=="event*", ATTRS{idVendor}=="0c2e",RUN+="/bin/echo \"x\"")");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "KERNEL");
    EXPECT_EQ(keys[0].operation, "==");
    EXPECT_EQ(keys[0].value, "event*");
    EXPECT_EQ(keys[1].key, "ATTRS{idVendor}");
    EXPECT_EQ(keys[1].value, "0c2e");
    EXPECT_EQ(keys[2].key, "RUN");
    EXPECT_EQ(keys[2].operation, "+=");
    // The escaped quotes stay in the value as written, backslashes included; they do not end it.
    EXPECT_EQ(keys[2].value, R"(/bin/echo \"x\")");
}

} // namespace
} // namespace tolvik::readerdevice
