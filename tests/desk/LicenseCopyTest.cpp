// What Copy hands on: the spreadsheet row, its HTML table, and the Windows clipboard's form.

#include "desk/LicenseCopy.h"

#include "desk/LayoutGate.h"
#include "desk/SwipeCapture.h"
#include "tests/cardreader/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace tolvik;
using desk::TBox;

namespace {

desk::TLicenseView SampleView() {
    desk::TSwipeCapture capture;
    desk::TLayoutGate gate;
    for (const char16_t c : test::ExampleSwipe) {
        capture.FormKeyPress(c, true, gate);
    }
    return desk::MakeLicenseView(capture.License(), TDate{2026, 12, 16}, u"/");
}

TEST(LicenseCopy, TheRowIsTheEightBoxTextsJoinedByTab) {
    const desk::TLicenseCopy copy = desk::MakeLicenseCopy(SampleView());
    EXPECT_EQ(copy.Text, u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\tMR. JOHN DOE\t"
                         u"ชาย\t15/05/1987\t2512\tชัยนาท");
}

TEST(LicenseCopy, TheMissingDateIsCopiedAsShown) {
    desk::TLicenseView view = SampleView();
    view.Boxes[size_t(TBox::BIRTHDATE)] = u"31/12/1899";
    EXPECT_NE(desk::MakeLicenseCopy(view).Text.find(u"\tชาย\t31/12/1899\t2512\t"),
              std::u16string::npos);
}

// A Tab, CR or LF in a text would split the row or the line: each becomes a space.
TEST(LicenseCopy, TabsAndLineEndsInsideATextNeverSplitTheRow) {
    desk::TLicenseView view = SampleView();
    view.Boxes[size_t(TBox::OWNERNAME)] = u"MR.\tJOHN\r\n\"DOE\"";
    const std::u16string row = desk::MakeLicenseCopy(view).Text;
    EXPECT_EQ(std::count(row.begin(), row.end(), u'\t'), 7);
    EXPECT_EQ(row.find_first_of(u"\r\n"), std::u16string::npos);
    EXPECT_NE(row.find(u"\tMR. JOHN  \"DOE\"\t"), std::u16string::npos);
}

TEST(LicenseCopy, HtmlCellsAreTextAndEscaped) {
    desk::TLicenseView view = SampleView();
    view.Boxes[size_t(TBox::OWNERNAME)] = u"O'BRIEN & <SON> \"JR\"";
    const std::string html = desk::MakeLicenseCopy(view).Html;
    const std::string cell = "<td style=\"mso-number-format:'\\@'\" sdnum=\"1033;0;@\">";
    EXPECT_NE(html.find("<tr>" + cell + "12345678</td>" + cell), std::string::npos);
    EXPECT_NE(html.find(cell + "1234567890123</td>"), std::string::npos);
    EXPECT_NE(html.find(cell + "O'BRIEN &amp; &lt;SON&gt; &quot;JR&quot;</td>"), std::string::npos);
    EXPECT_NE(html.find(cell + "\xE0\xB8\x8A\xE0\xB8\xB1\xE0\xB8\xA2\xE0\xB8\x99\xE0\xB8\xB2"
                               "\xE0\xB8\x97</td></tr>"), // ชัยนาท in UTF-8
              std::string::npos);
    size_t cells = 0;
    for (size_t at = html.find(cell); at != std::string::npos; at = html.find(cell, at + 1)) {
        ++cells;
    }
    EXPECT_EQ(cells, desk::BoxCount);
}

TEST(LicenseCopy, WindowsHtmlHeaderGivesTheOffsetsOfDocumentAndFragment) {
    const std::string html = desk::MakeLicenseCopy(SampleView()).Html;
    const std::string clip = desk::WindowsClipboardHtml(html);
    const auto offset = [&clip](const std::string& name) {
        const size_t at = clip.find(name + ":");
        EXPECT_NE(at, std::string::npos) << name;
        return std::stoul(clip.substr(at + name.size() + 1, 10));
    };
    EXPECT_EQ(clip.substr(0, 12), "Version:0.9\r");
    EXPECT_EQ(clip.substr(offset("StartHTML")), html);
    EXPECT_EQ(offset("EndHTML"), clip.size());
    const std::string fragment =
        clip.substr(offset("StartFragment"), offset("EndFragment") - offset("StartFragment"));
    EXPECT_EQ(fragment.substr(0, 11), "<table><tr>");
    EXPECT_EQ(fragment.substr(fragment.size() - 13), "</tr></table>");
}

TEST(LicenseCopy, TheNoteNamesWhatWasCopied) {
    EXPECT_EQ(desk::CopiedNote(SampleView()), u"คัดลอกแล้ว, Copied: MR. JOHN DOE 12345678");
}

// Only a decoded licence not cleared since is there to copy.
TEST(LicenseCopy, ALicenseIsShownFromItsDecodingToTheNextPercent) {
    desk::TSwipeCapture capture;
    desk::TLayoutGate gate;
    const auto type = [&](std::u16string_view text) {
        for (const char16_t c : text) {
            capture.FormKeyPress(c, true, gate);
        }
    };
    EXPECT_FALSE(capture.LicenseShown());
    type(test::ExampleSwipe);
    EXPECT_TRUE(capture.LicenseShown());
    type(u"\r"); // a lone Enter is no swipe: the boxes keep the licence
    EXPECT_TRUE(capture.LicenseShown());
    type(u"abc\r"); // no "%", no whole card: the licence goes all the same
    EXPECT_FALSE(capture.LicenseShown());
    type(test::ExampleSwipe);
    type(u"%abc\r");
    EXPECT_FALSE(capture.LicenseShown());
    type(test::ExampleSwipe);
    EXPECT_TRUE(capture.LicenseShown());
    type(u"%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?\r");
    EXPECT_FALSE(capture.LicenseShown());
}

} // namespace
