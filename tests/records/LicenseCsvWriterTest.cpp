#include "records/LicenseCsvWriter.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

using tolvik::ControlForm;
using tolvik::LicenseCsvRow;
using tolvik::LicenseCsvWriter;

// A row whose every column holds text, so that each case shows in its own column.
LicenseCsvRow RowWithName(std::u16string_view name) {
    LicenseCsvRow row;
    row.drivingNo = u"00012345";
    row.drivingType = u"ผู้ขับรถส่วนบุคคลชนิดที่ 1";
    row.cid = u"0123456789012";
    row.ownerName = name;
    row.sex = u"ชาย";
    row.birthDate = u"1987-05-15";
    row.expireDate = u"2512";
    row.issueBy = u"ชัยนาท";
    row.country = u"ประเทศไทย Kingdom of Thailand";
    row.age = u"39";
    row.cidCheck = u"invalid";
    row.expiryCheck = u"expired";
    return row;
}

// A field's text, and how the row writes it to a file and to a terminal.
struct Case {
    std::u16string field;
    std::string asDecoded;
    std::string visible;
};

const std::string Before = "00012345,ผู้ขับรถส่วนบุคคลชนิดที่ 1,0123456789012,";
const std::string After = ",ชาย,1987-05-15,2512,ชัยนาท,ประเทศไทย Kingdom of Thailand";

TEST(LicenseCsvWriter, HeaderWithAndWithoutChecks) {
    std::string out;
    LicenseCsvWriter(false).AppendHeader(out);
    EXPECT_EQ(out, "driving_no,driving_type,cid,ownername,sex,birthdate,expire_date,issue_by,"
                   "country\r\n");
    out.clear();
    LicenseCsvWriter(true).AppendHeader(out);
    EXPECT_EQ(out, "driving_no,driving_type,cid,ownername,sex,birthdate,expire_date,issue_by,"
                   "country,age,cid_check,expiry_check\r\n");
}

// Quoted only where RFC 4180 needs it, quotes doubled; UTF-8 of every plane; half of a
// surrogate pair as U+FFFD; to a file control characters stay, on a terminal they show and
// CR and LF need no quotes then.
TEST(LicenseCsvWriter, FieldsQuotedWhereTheyMustBe) {
    const Case cases[] = {
        {u"MR. JOHN DOE", "MR. JOHN DOE", "MR. JOHN DOE"},
        {u"", "", ""},
        {u"DOE, JOHN", "\"DOE, JOHN\"", "\"DOE, JOHN\""},
        {u"JOHN \"JJ\" DOE", "\"JOHN \"\"JJ\"\" DOE\"", "\"JOHN \"\"JJ\"\" DOE\""},
        {u"\"", "\"\"\"\"", "\"\"\"\""},
        {u"JOHN\r\nDOE", "\"JOHN\r\nDOE\"", "JOHN^M^JDOE"},
        {u"JOHN\nDOE\r", "\"JOHN\nDOE\r\"", "JOHN^JDOE^M"},
        {u"A,\"B\"\nC", "\"A,\"\"B\"\"\nC\"", "\"A,\"\"B\"\"^JC\""},
        {u"\x1b[2J\x7f\x9b;", "\x1b[2J\x7f\xc2\x9b;", "^[[2J^?M-^[;"},
        {u" leading and trailing ", " leading and trailing ", " leading and trailing "},
        {u"นาย ใจดี\u00e9\U0001F600", "นาย ใจดี\xc3\xa9\xf0\x9f\x98\x80",
         "นาย ใจดี\xc3\xa9\xf0\x9f\x98\x80"},
        {std::u16string(u"A") + char16_t(0xD83D) + u"B" + char16_t(0xDE00),
         "A\xef\xbf\xbd"
         "B\xef\xbf\xbd",
         "A\xef\xbf\xbd"
         "B\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asDecoded);
        for (const ControlForm form : {ControlForm::AsDecoded, ControlForm::Visible}) {
            LicenseCsvWriter writer(false, form);
            std::string out = "kept";
            writer.AppendRow(out, RowWithName(c.field));
            EXPECT_EQ(out, "kept" + Before +
                               (form == ControlForm::AsDecoded ? c.asDecoded : c.visible) + After +
                               "\r\n");
        }
    }
}

// Where a part of a field would start a formula, in a spreadsheet that splits on ",", ";" or
// Tab, an apostrophe goes before it: at the field's start and after each separator or line
// end in it, past spaces and double quotes; inside the quotes where the field is quoted, in
// every column and on a terminal too (judged on the text as decoded).
TEST(LicenseCsvWriter, FormulaFieldsStartWithAnApostrophe) {
    const Case cases[] = {
        {u"=1+2 JOHN DOE", "'=1+2 JOHN DOE", "'=1+2 JOHN DOE"},
        {u"+1 JOHN DOE", "'+1 JOHN DOE", "'+1 JOHN DOE"},
        {u"-2+3 JOHN DOE", "'-2+3 JOHN DOE", "'-2+3 JOHN DOE"},
        {u"@SUM(1) JOHN DOE", "'@SUM(1) JOHN DOE", "'@SUM(1) JOHN DOE"},
        {u"=SUM(12)", "'=SUM(12)", "'=SUM(12)"},
        {u"=", "'=", "'="},
        {u"\t=1+2", "'\t'=1+2", "'^I'=1+2"},
        {u"\r=1+2", "\"'\r'=1+2\"", "'^M'=1+2"},
        {u"=HYPERLINK(\"HTTP://X\",\"Y\") JOHN DOE",
         "\"'=HYPERLINK(\"\"HTTP://X\"\",\"\"Y\"\") JOHN DOE\"",
         "\"'=HYPERLINK(\"\"HTTP://X\"\",\"\"Y\"\") JOHN DOE\""},
        {u"-1,2", "\"'-1,2\"", "\"'-1,2\""},
        // After spaces, which an import may trim, and a line end, which ends a row where the
        // quotes do not hold.
        {u" =1+2", " '=1+2", " '=1+2"},
        {u"\n=1+2", "\"\n'=1+2\"", "^J'=1+2"},
        // After ";", ",", Tab, a line end, each with the spaces and quotes after it.
        {u";=1 JOHN DOE", ";'=1 JOHN DOE", ";'=1 JOHN DOE"},
        {u"DOE; \"=1\"", "\"DOE; \"\"'=1\"\"\"", "\"DOE; \"\"'=1\"\"\""},
        {u"MR. JOHN DOE, =1", "\"MR. JOHN DOE, '=1\"", "\"MR. JOHN DOE, '=1\""},
        {u"DOE\t  @1", "DOE\t  '@1", "DOE^I  '@1"},
        {u"DOE\r\n+1", "\"DOE\r\n'+1\"", "DOE^M^J'+1"},
        {u"=1;=2,=3", "\"'=1;'=2,'=3\"", "\"'=1;'=2,'=3\""},
        // No part begins so: written as it is.
        {u"JOHN =1+2", "JOHN =1+2", "JOHN =1+2"},
        {u"'=1+2", "'=1+2", "'=1+2"},
        {u"A;B=1", "A;B=1", "A;B=1"},
        {u"MRS. ANNE SMITH-JONES", "MRS. ANNE SMITH-JONES", "MRS. ANNE SMITH-JONES"},
        {u"MR. SEAN O'BRIEN", "MR. SEAN O'BRIEN", "MR. SEAN O'BRIEN"},
        {u"＝1+2", "＝1+2", "＝1+2"}, // the full-width equals sign
    };
    // Every column, each with the case's text in turn among the genuine texts of the others.
    using Column = std::u16string_view LicenseCsvRow::*;
    const Column columns[] = {
        &LicenseCsvRow::drivingNo,  &LicenseCsvRow::drivingType, &LicenseCsvRow::cid,
        &LicenseCsvRow::ownerName,  &LicenseCsvRow::sex,         &LicenseCsvRow::birthDate,
        &LicenseCsvRow::expireDate, &LicenseCsvRow::issueBy,     &LicenseCsvRow::country,
        &LicenseCsvRow::age,        &LicenseCsvRow::cidCheck,    &LicenseCsvRow::expiryCheck};
    const std::string genuine[] = {"00012345",
                                   "ผู้ขับรถส่วนบุคคลชนิดที่ 1",
                                   "0123456789012",
                                   "MR. JOHN DOE",
                                   "ชาย",
                                   "1987-05-15",
                                   "2512",
                                   "ชัยนาท",
                                   "ประเทศไทย Kingdom of Thailand",
                                   "39",
                                   "invalid",
                                   "expired"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asDecoded);
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            SCOPED_TRACE(i);
            for (const ControlForm form : {ControlForm::AsDecoded, ControlForm::Visible}) {
                LicenseCsvRow row = RowWithName(u"MR. JOHN DOE");
                row.*columns[i] = c.field;
                std::string expected;
                const std::string& field = form == ControlForm::AsDecoded ? c.asDecoded : c.visible;
                for (std::size_t j = 0; j < std::size(genuine); ++j) {
                    expected += j == 0 ? "" : ",";
                    expected += j == i ? field : genuine[j];
                }
                std::string out;
                LicenseCsvWriter(true, form).AppendRow(out, row);
                EXPECT_EQ(out, expected + "\r\n");
            }
        }
    }
}

TEST(LicenseCsvWriter, ChecksColumnsAndEmptyUnknowns) {
    LicenseCsvRow row = RowWithName(u"MR. JOHN DOE");
    std::string out;
    LicenseCsvWriter writer(true);
    writer.AppendRow(out, row);
    row.birthDate = row.age = row.expiryCheck = {};
    writer.AppendRow(out, row);
    EXPECT_EQ(out, Before + "MR. JOHN DOE" + After + ",39,invalid,expired\r\n" + Before +
                       "MR. JOHN DOE,ชาย,,2512,ชัยนาท,ประเทศไทย Kingdom of Thailand,,invalid,"
                       "\r\n");
}

} // namespace
