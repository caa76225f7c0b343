/*
 * Checks the lookup from licence codes to display texts against a table that lists every code with
 * its resource name and default text. LicenseCodeToText and LicenseCodeTextView must agree with
 * the table. LicenseCodes must list the same entries in the same order, each with its own
 * resource. A code outside the table gives "ERROR", while the empty code gives empty text.
 * Resource texts can be replaced library-wide with ReplaceResString and are put back by
 * ResetResStrings, which the fixture calls after every test.
 */
#include "cardreader/DrivingLicResourceStr.h"
#include "cardreader/DrivingLicSysUtils.h"

#include <gtest/gtest.h>
#include <set>

using namespace tolvik;

namespace {

// One expected row: the code as read from the stripe, the resource name that FindResString must
// resolve, and the default text that both lookups must return.
struct CodeEntry {
    std::u16string_view Code;
    const char* Resource;
    std::u16string_view Text;
};

// Every licence code with the name of its resource and its display text.
constexpr CodeEntry CodeTable[] = {
    {u"1", "SSex1", u"ชาย"},
    {u"2", "SSex2", u"หญิง"},
    {u"11", "SDrivingType11", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"},
    {u"12", "SDrivingType12", u"ผู้ขับรถส่วนบุคคลชนิดที่ 2"},
    {u"13", "SDrivingType13", u"ผู้ขับรถส่วนบุคคลชนิดที่ 3"},
    {u"14", "SDrivingType14", u"ผู้ขับรถส่วนบุคคลชนิดที่ 4"},
    {u"21", "SDrivingType21", u"ผู้ขับรถทุกประเภทชนิดที่ 1"},
    {u"22", "SDrivingType22", u"ผู้ขับรถทุกประเภทชนิดที่ 2"},
    {u"23", "SDrivingType23", u"ผู้ขับรถทุกประเภทชนิดที่ 3"},
    {u"24", "SDrivingType24", u"ผู้ขับรถทุกประเภทชนิดที่ 4"},
    {u"30", "SDrivingType30", u"ผู้เก็บค่าโดยสาร"},
    {u"40", "SDrivingType40", u"นายตรวจ"},
    {u"50", "SDrivingType50", u"ผู้บริการ"},
    {u"600764", "SCountry600764", u"ประเทศไทย Kingdom of Thailand"},
    {u"001", "SProvince001", u"กรุงเทพมหานคร"},
    {u"100", "SProvince100", u"ชัยนาท"},
    {u"101", "SProvince101", u"สิงห์บุรี"},
    {u"102", "SProvince102", u"ลพบุรี"},
    {u"103", "SProvince103", u"อ่างทอง"},
    {u"104", "SProvince104", u"สระบุรี"},
    {u"105", "SProvince105", u"พระนครศรีอยุธยา"},
    {u"106", "SProvince106", u"ปทุมธานี"},
    {u"107", "SProvince107", u"นนทบุรี"},
    {u"108", "SProvince108", u"สมุทรปราการ"},
    {u"200", "SProvince200", u"นครนายก"},
    {u"201", "SProvince201", u"ปราจีนบุรี"},
    {u"202", "SProvince202", u"ฉะเชิงเทรา"},
    {u"203", "SProvince203", u"ชลบุรี"},
    {u"204", "SProvince204", u"ระยอง"},
    {u"205", "SProvince205", u"จันทบุรี"},
    {u"206", "SProvince206", u"ตราด"},
    {u"207", "SProvince207", u"สระแก้ว"},
    {u"300", "SProvince300", u"ชัยภูมิ"},
    {u"301", "SProvince301", u"ยโสธร"},
    {u"302", "SProvince302", u"อุบลราชธานี"},
    {u"303", "SProvince303", u"ศรีสะเกษ"},
    {u"304", "SProvince304", u"บุรีรัมย์"},
    {u"305", "SProvince305", u"นครราชสีมา"},
    {u"306", "SProvince306", u"สุรินทร์"},
    {u"307", "SProvince307", u"อำนาจเจริญ"},
    {u"308", "SProvince308", u"หนองบัวลำภู"},
    {u"309", "SProvince309", u"บึงกาฬ"},
    {u"400", "SProvince400", u"หนองคาย"},
    {u"401", "SProvince401", u"เลย"},
    {u"402", "SProvince402", u"อุดรธานี"},
    {u"403", "SProvince403", u"นครพนม"},
    {u"404", "SProvince404", u"สกลนคร"},
    {u"405", "SProvince405", u"ขอนแก่น"},
    {u"406", "SProvince406", u"กาฬสินธุ์"},
    {u"407", "SProvince407", u"มหาสารคาม"},
    {u"408", "SProvince408", u"ร้อยเอ็ด"},
    {u"409", "SProvince409", u"มุกดาหาร"},
    {u"500", "SProvince500", u"เชียงราย"},
    {u"501", "SProvince501", u"แม่ฮ่องสอน"},
    {u"502", "SProvince502", u"เชียงใหม่"},
    {u"503", "SProvince503", u"พะเยา"},
    {u"504", "SProvince504", u"น่าน"},
    {u"505", "SProvince505", u"ลำพูน"},
    {u"506", "SProvince506", u"ลำปาง"},
    {u"507", "SProvince507", u"แพร่"},
    {u"600", "SProvince600", u"อุตรดิตถ์"},
    {u"601", "SProvince601", u"สุโขทัย"},
    {u"602", "SProvince602", u"ตาก"},
    {u"603", "SProvince603", u"พิษณุโลก"},
    {u"604", "SProvince604", u"กำแพงเพชร"},
    {u"605", "SProvince605", u"พิจิตร"},
    {u"606", "SProvince606", u"เพชรบูรณ์"},
    {u"607", "SProvince607", u"นครสวรรค์"},
    {u"608", "SProvince608", u"อุทัยธานี"},
    {u"700", "SProvince700", u"สุพรรณบุรี"},
    {u"701", "SProvince701", u"กาญจนบุรี"},
    {u"702", "SProvince702", u"นครปฐม"},
    {u"703", "SProvince703", u"ราชบุรี"},
    {u"704", "SProvince704", u"สมุทรสาคร"},
    {u"705", "SProvince705", u"สมุทรสงคราม"},
    {u"706", "SProvince706", u"เพชรบุรี"},
    {u"707", "SProvince707", u"ประจวบคีรีขันธ์"},
    {u"800", "SProvince800", u"ชุมพร"},
    {u"801", "SProvince801", u"ระนอง"},
    {u"802", "SProvince802", u"สุราษฎร์ธานี"},
    {u"803", "SProvince803", u"พังงา"},
    {u"804", "SProvince804", u"นครศรีธรรมราช"},
    {u"805", "SProvince805", u"กระบี่"},
    {u"806", "SProvince806", u"ภูเก็ต"},
    {u"900", "SProvince900", u"พัทลุง"},
    {u"901", "SProvince901", u"ตรัง"},
    {u"902", "SProvince902", u"สงขลา"},
    {u"903", "SProvince903", u"สตูล"},
    {u"904", "SProvince904", u"ปัตตานี"},
    {u"905", "SProvince905", u"ยะลา"},
    {u"906", "SProvince906", u"นราธิวาส"},
};

// Puts every replaced text back, so that no test leaks a replacement into another.
class LicenseCodeTable : public testing::Test {
protected:
    // TearDown also runs when a failed ASSERT ends a test early, so a replacement made just before
    // that failure is still undone.
    void TearDown() override { ResetResStrings(); }
};

TEST_F(LicenseCodeTable, EveryCodeGivesItsOwnText) {
    for (const CodeEntry& entry : CodeTable) {
        // Tags every failure in this loop with the row's resource name, so a mismatch points at
        // one code.
        SCOPED_TRACE(testing::Message() << entry.Resource);
        // Both the owning form and the view form are checked, so the two lookups must reach the
        // same resource text.
        EXPECT_EQ(LicenseCodeToText(entry.Code), entry.Text);
        EXPECT_EQ(LicenseCodeTextView(entry.Code), entry.Text);
    }
}

TEST_F(LicenseCodeTable, TableHoldsExactlyTheseCodesEachWithItsOwnResource) {
    const auto codes = LicenseCodes();
    // This is an ASSERT, not an EXPECT, because the loop below indexes both arrays with the same i
    // and would run past the shorter one if the counts differed.
    ASSERT_EQ(codes.size(), std::size(CodeTable));
    std::set<const TResourceString*> resources;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << CodeTable[i].Resource);
        // The order matters as well: the i-th entry of LicenseCodes must be the i-th row here.
        EXPECT_EQ(codes[i].Code, CodeTable[i].Code);
        ASSERT_NE(codes[i].Resource, nullptr);
        EXPECT_STREQ(codes[i].Resource->Name, CodeTable[i].Resource);
        EXPECT_EQ(codes[i].Resource->DefaultText, CodeTable[i].Text);
        // Pointers are compared, so the entry must hold the very object that FindResString returns
        // for that name, not an equal copy.
        EXPECT_EQ(codes[i].Resource, FindResString(CodeTable[i].Resource));
        resources.insert(codes[i].Resource);
    }
    // The set drops repeated pointers, so equal sizes show that no two codes share a resource. For
    // example, if "1" and "2" both pointed at SSex1, the set would hold one entry fewer.
    EXPECT_EQ(resources.size(), codes.size());
}

class CodeOutsideTable : public testing::TestWithParam<std::u16string> {};

TEST_P(CodeOutsideTable, GivesError) {
    // Any input that is not exactly one of the table's codes gives "ERROR", and that includes the
    // input "ERROR" itself.
    EXPECT_EQ(LicenseCodeToText(GetParam()), u"ERROR");
}

// Matching is on the whole string as held. Leading zeros ("01", "000"), blanks and tabs, a sign or
// hex prefix, a full-width digit, a code one digit short or long ("60076", "6007641"), and "1"
// followed by a NUL all miss. Resource names and texts are not accepted as codes either.
INSTANTIATE_TEST_SUITE_P(Codes, CodeOutsideTable,
                         testing::Values(u"01", u"000", u"109", u"310", u"907", u"0", u"3", u"10",
                                         u"15", u"60", u"1 ", u" 1", u"\t1", u"600764 ", u"60076",
                                         u"6007641", u"0x1", u"+1", u"ERROR", u"SSex1", u"ชาย",
                                         u"\uFF11", std::u16string(u"1\0", 2)));

TEST_F(LicenseCodeTable, EmptyCodeGivesEmptyText) {
    // The empty code is the one input outside the table that gives empty text rather than "ERROR".
    EXPECT_EQ(LicenseCodeToText(u""), u"");
    EXPECT_EQ(LicenseCodeTextView(u""), u"");
}

TEST_F(LicenseCodeTable, ReplacedResourceChangesOnlyItsCodesText) {
    ASSERT_TRUE(ReplaceResString("SSex1", u"male"));
    ASSERT_TRUE(ReplaceResString("SProvince100", u"Chai Nat"));
    EXPECT_EQ(LicenseCodeToText(u"1"), u"male");
    EXPECT_EQ(LicenseCodeToText(u"100"), u"Chai Nat");
    // Codes whose resources were not replaced keep their defaults, so a replacement touches only
    // the entry it names.
    EXPECT_EQ(LicenseCodeToText(u"2"), u"หญิง");
    EXPECT_EQ(LicenseCodeToText(u"101"), u"สิงห์บุรี");
    // LoadResString returns the replacement too, so the code lookup and direct loading see the
    // same current text.
    EXPECT_EQ(LoadResString(*FindResString("SSex1")), u"male");

    ResetResStrings();
    EXPECT_EQ(LicenseCodeToText(u"1"), u"ชาย");
    EXPECT_EQ(LicenseCodeToText(u"100"), u"ชัยนาท");
}

TEST_F(LicenseCodeTable, ReplacingToEmptyTextGivesEmptyText) {
    // An empty replacement is accepted and returned as empty text, not as the default and not as
    // "ERROR".
    ASSERT_TRUE(ReplaceResString("SCountry600764", u""));
    EXPECT_EQ(LicenseCodeToText(u"600764"), u"");
}

TEST_F(LicenseCodeTable, UnknownResourceNamesAreRefused) {
    EXPECT_EQ(FindResString("SSex3"), nullptr);
    EXPECT_EQ(FindResString(""), nullptr);
    EXPECT_FALSE(ReplaceResString("SSex3", u"x"));
    // Names are matched case-sensitively: "ssex1" is refused even though "SSex1" exists.
    EXPECT_FALSE(ReplaceResString("ssex1", u"x"));
    // The refused replacements leave the default text of code "1" in place.
    EXPECT_EQ(LicenseCodeToText(u"1"), u"ชาย");
}

} // namespace
