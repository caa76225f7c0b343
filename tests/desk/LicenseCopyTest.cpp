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

desk::TLicenseView ViewOfSwipe(std::u16string_view swipe) {
    desk::TSwipeCapture capture;
    desk::TLayoutGate gate;
    for (const char16_t c : swipe) {
        capture.FormKeyPress(c, true, gate);
    }
    EXPECT_TRUE(capture.LicenseShown());
    return desk::MakeLicenseView(capture.License(), TDate{2026, 12, 16}, u"/");
}

// A crafted card's text that a spreadsheet would take for a formula is pasted after an
// apostrophe, in the row and in the table alike: judged on the text as the box holds it,
// after the name's parts are joined and trimmed.
TEST(LicenseCopy, FormulasOfACraftedCardArePastedAsText) {
    constexpr std::u16string_view Tracks23 = u";6007641234567890123=251219870515?+1100 1 12345678 "
                                             u"10000?\r";
    constexpr std::u16string_view Rest = u"\tชาย\t15/05/1987\t2512\tชัยนาท";
    struct Case {
        std::u16string swipe;
        std::u16string row;   // the row's first four cells
        std::string htmlCell; // the cell that holds the formula, as the table has it
    };
    const std::u16string head = u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\t";
    const Case cases[] = {
        {u"%^DOE$JOHN$=1+2^^?" + std::u16string(Tracks23), head + u"'=1+2 JOHN DOE",
         "'=1+2 JOHN DOE"},
        {u"%^DOE$JOHN$-2+3^^?" + std::u16string(Tracks23), head + u"'-2+3 JOHN DOE",
         "'-2+3 JOHN DOE"},
        {u"%^DOE$JOHN$@SUM(1)^^?" + std::u16string(Tracks23), head + u"'@SUM(1) JOHN DOE",
         "'@SUM(1) JOHN DOE"},
        {u"%^DOE$JOHN$+1^^?" + std::u16string(Tracks23), head + u"'+1 JOHN DOE", "'+1 JOHN DOE"},
        {u"%^DOE$JOHN$=HYPERLINK(\"HTTP://X\",\"Y\")^^?" + std::u16string(Tracks23),
         head + u"'=HYPERLINK(\"HTTP://X\",\"Y\") JOHN DOE",
         "'=HYPERLINK(&quot;HTTP://X&quot;,&quot;Y&quot;) JOHN DOE"},
        // After ";" and ",", where an import that splits on them begins a cell.
        {u"%^DOE$JOHN$;=1^^?" + std::u16string(Tracks23), head + u";'=1 JOHN DOE", ";'=1 JOHN DOE"},
        {u"%^DOE, =1$JOHN$MR.^^?" + std::u16string(Tracks23), head + u"MR. JOHN DOE, '=1",
         "MR. JOHN DOE, '=1"},
        // A blank title: the name begins with the first name once it is trimmed.
        {u"%^DOE$=1+2$ ^^?" + std::u16string(Tracks23), head + u"'=1+2 DOE", "'=1+2 DOE"},
        {u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 =SUM(12) 10000?\r",
         u"'=SUM(12)\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\tMR. JOHN DOE", "'=SUM(12)"},
        {u"%^DOE$JOHN$MR.^^?;600764-234567890123=251219870515?+1100 1 12345678 10000?\r",
         u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t'-234567890123\tMR. JOHN DOE", "'-234567890123"},
    };
    const std::string cell = "<td style=\"mso-number-format:'\\@'\" sdnum=\"1033;0;@\">";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.htmlCell);
        const desk::TLicenseCopy copy = desk::MakeLicenseCopy(ViewOfSwipe(c.swipe));
        EXPECT_EQ(copy.Text, c.row + std::u16string(Rest));
        EXPECT_NE(copy.Html.find(cell + c.htmlCell + "</td>"), std::string::npos) << copy.Html;
        // The genuine cells beside it are as they were.
        EXPECT_NE(copy.Html.find(cell + "15/05/1987</td>" + cell + "2512</td>"), std::string::npos);
    }
}

// Tab, CR and LF are judged before they become spaces, so the row marks what the table marks:
// each begins a part of the text that an import may take for a cell of its own, and a Tab or
// CR at the start begins a formula for some spreadsheets.
TEST(LicenseCopy, ATextBeginningWithTabOrCrIsMarkedInRowAndTable) {
    desk::TLicenseView view = SampleView();
    view.Boxes[size_t(TBox::OWNERNAME)] = u"\t=1+2";
    view.Boxes[size_t(TBox::ISSUE_BY)] = u"\r=1+2";
    view.Boxes[size_t(TBox::SEX)] = u" =1+2"; // a "trim spaces" import drops the space
    view.Boxes[size_t(TBox::EXPIRE_DATE)] = u"25\n@1";
    const desk::TLicenseCopy copy = desk::MakeLicenseCopy(view);
    EXPECT_EQ(copy.Text, u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\t' '=1+2\t '=1+2\t"
                         u"15/05/1987\t25 '@1\t' '=1+2");
    EXPECT_NE(copy.Html.find(">'\t'=1+2</td>"), std::string::npos);
    EXPECT_NE(copy.Html.find("> '=1+2</td>"), std::string::npos);
    EXPECT_NE(copy.Html.find(">25\n'@1</td>"), std::string::npos);
    EXPECT_NE(copy.Html.find(">'\r'=1+2</td></tr>"), std::string::npos);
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
