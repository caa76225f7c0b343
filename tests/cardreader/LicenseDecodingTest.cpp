// Decoding the split fields into a driving licence, the summary, and the reader's events.
#include "cardreader/ConvertError.h"
#include "cardreader/DrivingLicResourceStr.h"
#include "cardreader/MagneticStripeReader.h"
#include "cardreader/TextEncoding.h"
#include "tests/cardreader/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace tolvik;
using tolvik::test::ExampleSwipe;
using tolvik::test::ExampleTrack2Text;
using tolvik::test::ExampleTrack3Text;
using tolvik::test::Swipe;

namespace {

// Traced from ExampleSwipe: track 2's "6007641234567890123" gives the country code "600764" and
// the CID "1234567890123". Its "251219870515" gives the expiry "2512" and the birth date
// 1987-05-15. Track 3 "1100 1 12345678 10000" gives class "11", sex "1", number "12345678" and
// province "100".
const TDrivingLicenseInfo ExampleInfo{u"1234567890123",
                                      u"ชาย",
                                      TDate{1987, 5, 15},
                                      u"MR. JOHN DOE",
                                      u"ผู้ขับรถส่วนบุคคลชนิดที่ 1",
                                      u"12345678",
                                      u"2512",
                                      u"ชัยนาท",
                                      u"ประเทศไทย Kingdom of Thailand"};

// One line per record field, in the same order. Only the birth date is reformatted: "DOB = "
// followed by day and month padded to two digits and the year, joined by the date separator.
const std::vector<std::u16string> ExampleSummary{u"1234567890123",
                                                 u"ชาย",
                                                 u"DOB = 15/05/1987",
                                                 u"MR. JOHN DOE",
                                                 u"ผู้ขับรถส่วนบุคคลชนิดที่ 1",
                                                 u"12345678",
                                                 u"2512",
                                                 u"ชัยนาท",
                                                 u"ประเทศไทย Kingdom of Thailand"};

// Puts back the library-wide settings a test may change.
class LicenseDecoding : public testing::Test {
protected:
    void TearDown() override { ResetResStrings(); }

    // Uses the fixture's single reader, so settings and handlers set earlier in a test still
    // apply.
    void Process(std::u16string swipe) {
        reader.SetRawText(std::move(swipe));
        reader.Process();
    }

    TTolvikMagneticStripeReader reader;
};

TEST_F(LicenseDecoding, ExampleSwipeGivesTheWholeRecordAndSummary) {
    Process(ExampleSwipe);
    EXPECT_EQ(reader.DrivingLicenseInfo(), ExampleInfo);
    EXPECT_EQ(reader.DrivingLicenseInfoText(), ExampleSummary);
}

TEST_F(LicenseDecoding, SummaryUsesTheReadersDateSeparator) {
    // The separator defaults to "/". The summary built by the next Process uses whatever it holds
    // at that time.
    EXPECT_EQ(reader.DateSeparator(), u"/");
    reader.SetDateSeparator(u"-");
    EXPECT_EQ(reader.DateSeparator(), u"-");
    Process(ExampleSwipe);
    std::vector<std::u16string> expected = ExampleSummary;
    expected[2] = u"DOB = 15-05-1987";
    EXPECT_EQ(reader.DrivingLicenseInfoText(), expected);

    reader.SetDateSeparator(u".");
    // The birth digits "25300101" give 2530-01-01, because the year is kept as read.
    Process(Swipe(u"A", u"6007641234567890123=251225300101", u"1100 2"));
    EXPECT_EQ(reader.DrivingLicenseInfoText()[2], u"DOB = 01.01.2530");
}

TEST_F(LicenseDecoding, SummaryHasNineLinesEvenWhenValuesAreEmpty) {
    // All three tracks are found but empty, so decoding still runs and writes empty values and the
    // default birth date, which the summary shows as 31/12/1899.
    Process(u"%?;?+?");
    EXPECT_EQ(reader.DrivingLicenseInfo(), TDrivingLicenseInfo{});
    EXPECT_EQ(
        reader.DrivingLicenseInfoText(),
        (std::vector<std::u16string>{u"", u"", u"DOB = 31/12/1899", u"", u"", u"", u"", u"", u""}));
}

// A case holds three track texts for Swipe and the edits that turn ExampleInfo into the expected
// record.
struct FieldCase {
    const char* Name;
    std::u16string Track1, Track2, Track3;
    std::function<void(TDrivingLicenseInfo&)> Change; // applied to the example record
};

// Lets gtest print a case by its name, since its std::function member has no readable form.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.Name;
}

class FieldDecoding : public testing::TestWithParam<FieldCase> {
protected:
    void TearDown() override { ResetResStrings(); }
};

// These cases pin down the following rules. Track 2's first field must be exactly 19 characters: a
// 6-character country code and a 13-character CID. A length of 18 or 20 leaves both empty, and an
// unknown country code gives "ERROR" but keeps the CID. In track 3 the class field must be 4
// characters, with its first two looked up. The sex field must be 1 character and the licence
// number 8. The province field must be 5 characters, with its first three looked up. A wrong
// length gives empty text, and an unknown code gives "ERROR".
TEST_P(FieldDecoding, GivesTheExampleRecordWithTheseChanges) {
    const FieldCase& c = GetParam();
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(Swipe(c.Track1, c.Track2, c.Track3));
    reader.Process();
    TDrivingLicenseInfo expected = ExampleInfo;
    // Change edits only the fields a case expects to differ, so every other field must still equal
    // the example.
    c.Change(expected);
    EXPECT_EQ(reader.DrivingLicenseInfo(), expected);
}

// With the caret, track 1 is split at "$" and the parts DOE, JOHN, MR. are reversed into "MR. JOHN
// DOE". With four parts the fourth comes first: "^DOE$JOHN$MR.$X^" gives "X MR. JOHN DOE".
const std::u16string Name = u"^DOE$JOHN$MR.^^";

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDecoding,
    testing::Values(
        FieldCase{"Example", Name, ExampleTrack2Text, ExampleTrack3Text, [](auto&) {}},
        FieldCase{"NameOfOnePart", u"A", ExampleTrack2Text, ExampleTrack3Text,
                  [](auto& i) { i.OWNERNAME = u"A"; }},
        FieldCase{"NameOfFourPartsReversed", u"^DOE$JOHN$MR.$X^", ExampleTrack2Text,
                  ExampleTrack3Text, [](auto& i) { i.OWNERNAME = u"X MR. JOHN DOE"; }},
        FieldCase{"NoName", u"", ExampleTrack2Text, ExampleTrack3Text,
                  [](auto& i) { i.OWNERNAME = u""; }},
        FieldCase{"IssuerAndCidOf18", Name, u"600764123456789012=251219870515", ExampleTrack3Text,
                  [](auto& i) { i.CID = i.COUNTRY = u""; }},
        FieldCase{"IssuerAndCidOf20", Name, u"60076412345678901234=251219870515", ExampleTrack3Text,
                  [](auto& i) { i.CID = i.COUNTRY = u""; }},
        FieldCase{"OtherIssuer", Name, u"6007651234567890123=251219870515", ExampleTrack3Text,
                  [](auto& i) { i.COUNTRY = u"ERROR"; }},
        FieldCase{"CharactersNeedNotBeDigits", Name, u"600764ABCDEFGHIJKLM=25121987XX15",
                  ExampleTrack3Text,
                  [](auto& i) {
                      // Characters are not checked for digits. The 13 after "600764" become the
                      // CID as they are, and the birth month "XX" cannot be read and falls back to
                      // 12, giving 1987-12-15.
                      i.CID = u"ABCDEFGHIJKLM";
                      i.BIRTHDATE = {1987, 12, 15};
                  }},
        FieldCase{"DatesOf11", Name, u"6007641234567890123=25121987051", ExampleTrack3Text,
                  [](auto& i) {
                      // A second track-2 field of 11 characters misses the required 12 (4 for the
                      // expiry, 8 for the birth date), so neither date is read, not even in part.
                      i.BIRTHDATE = MissingDate;
                      i.EXPIRE_DATE = u"";
                  }},
        FieldCase{"DatesOf13", Name, u"6007641234567890123=2512198705151", ExampleTrack3Text,
                  [](auto& i) {
                      i.BIRTHDATE = MissingDate;
                      i.EXPIRE_DATE = u"";
                  }},
        FieldCase{"OnlyFirstTrack2Field", Name, u"6007641234567890123", ExampleTrack3Text,
                  [](auto& i) {
                      // With no second field there is nothing to measure, and that counts as the
                      // wrong length.
                      i.BIRTHDATE = MissingDate;
                      i.EXPIRE_DATE = u"";
                  }},
        FieldCase{"LicenceNumberOf7", Name, ExampleTrack2Text, u"1100 1 1234567 10000",
                  [](auto& i) { i.DRIVING_NO = u""; }},
        FieldCase{"LicenceNumberOf9", Name, ExampleTrack2Text, u"1100 1 123456789 10000",
                  [](auto& i) { i.DRIVING_NO = u""; }},
        FieldCase{"Track3OfTwoFields", Name, ExampleTrack2Text, u"1100 1",
                  [](auto& i) { i.DRIVING_NO = i.ISSUE_BY = u""; }},
        FieldCase{"UnknownClassAndProvince", Name, ExampleTrack2Text, u"9900 1 12345678 99900",
                  [](auto& i) { i.DRIVING_TYPE = i.ISSUE_BY = u"ERROR"; }},
        FieldCase{"ClassFieldOf3", Name, ExampleTrack2Text, u"110 1 12345678 10000",
                  [](auto& i) { i.DRIVING_TYPE = u""; }},
        FieldCase{"ProvinceFieldOf4", Name, ExampleTrack2Text, u"1100 1 12345678 1000",
                  [](auto& i) { i.ISSUE_BY = u""; }},
        FieldCase{"OtherCodes", Name, ExampleTrack2Text, u"5099 2 ABCDEFGH 906XY",
                  [](auto& i) {
                      // In track 3 "5099 2 ABCDEFGH 906XY", the class comes from "50" with "99"
                      // ignored and the province from "906" with "XY" ignored. Eight letters pass
                      // as a licence number.
                      i.DRIVING_TYPE = u"ผู้บริการ";
                      i.SEX = u"หญิง";
                      i.DRIVING_NO = u"ABCDEFGH";
                      i.ISSUE_BY = u"นราธิวาส";
                  }},
        FieldCase{"UnknownSex", Name, ExampleTrack2Text, u"1100 3 12345678 10000",
                  [](auto& i) { i.SEX = u"ERROR"; }},
        FieldCase{"SexFieldOf2", Name, ExampleTrack2Text, u"1100 11 12345678 10000",
                  [](auto& i) { i.SEX = u""; }},
        FieldCase{"NoTrack3Fields", Name, ExampleTrack2Text, u"",
                  [](auto& i) { i.SEX = i.DRIVING_TYPE = i.DRIVING_NO = i.ISSUE_BY = u""; }}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.Name); });

// The resource texts are what the decoders store.
TEST_F(LicenseDecoding, ReplacedResourceTextsReachTheRecord) {
    ASSERT_TRUE(ReplaceResString("SSex1", u"male"));
    ASSERT_TRUE(ReplaceResString("SCountry600764", u"Thailand"));
    Process(ExampleSwipe);
    EXPECT_EQ(reader.DrivingLicenseInfo().SEX, u"male");
    EXPECT_EQ(reader.DrivingLicenseInfo().COUNTRY, u"Thailand");
    EXPECT_EQ(reader.DrivingLicenseInfoText()[1], u"male");
    EXPECT_EQ(reader.DrivingLicenseInfoText()[8], u"Thailand");
    // The next Process rebuilds the record from the restored defaults.
    ResetResStrings();
    Process(ExampleSwipe);
    EXPECT_EQ(reader.DrivingLicenseInfo(), ExampleInfo);
}

// Lengths are measured trimmed, characters are taken as held.
TEST_F(LicenseDecoding, UntrimmedFieldsAreMeasuredTrimmedButReadAsHeld) {
    reader.FormatTrack2().SetTrimData(false);
    reader.FormatTrack3().SetTrimData(false);
    Process(Swipe(Name, u"\t6007641234567890123 =251219870515", u"1100\t \t1 12345678 10000"));
    TDrivingLicenseInfo expected = ExampleInfo;
    // Track 2's first field is held as "\t6007641234567890123 ". Trimmed, it measures 19 and
    // passes. The CID is then the 13 held characters after the first six, "4123456789012", and the
    // final "3" and the blank are never read.
    expected.CID = u"4123456789012";
    expected.COUNTRY = u"ERROR";                   // the code is "\t60076"
    expected.SEX = u"ERROR";                       // the code is the whole field "\t1"
    expected.DRIVING_TYPE = u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"; // "1100\t" measures 4
    EXPECT_EQ(reader.DrivingLicenseInfo(), expected);
}

TEST_F(LicenseDecoding, UntrimmedNamePartsKeepTheirInnerBlanks) {
    reader.FormatTrack1().SetTrimData(false);
    Process(Swipe(u"^ A $ B ^", ExampleTrack2Text, ExampleTrack3Text));
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u" A ", u" B ", u"", u""}));
    // The parts are reversed and joined by one blank: " B " + " " + " A " gives " B   A ". Only
    // the ends of the joined name are trimmed, so the three inner blanks stay.
    EXPECT_EQ(reader.DrivingLicenseInfo().OWNERNAME, u"B   A");
}

struct BirthCase {
    std::u16string Digits;         // YYYYMMDD as on the stripe
    std::optional<TDate> Expected; // none: the date cannot be encoded
};

void PrintTo(const BirthCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Digits);
}

class BirthDate : public testing::TestWithParam<BirthCase> {};

// The two ways to run a swipe: Process, its EConvertError caught, and TryProcess. Each gives
// the error's message, or nothing.
struct ProcessWay {
    const char* Name;
    std::optional<std::u16string> (*Run)(TTolvikMagneticStripeReader& reader);
};

// Each case runs both ways on a new reader, so both must give the same message and leave the same
// state.
const ProcessWay ProcessWays[] = {
    {"Process",
     [](TTolvikMagneticStripeReader& reader) -> std::optional<std::u16string> {
         try {
             reader.Process();
         } catch (const EConvertError& error) {
             // what() must be the UTF-8 form of the UTF-16 Message, so code that catches a
             // standard exception sees the same text.
             EXPECT_EQ(ToUtf8(error.Message()), error.what());
             return error.Message();
         }
         return std::nullopt;
     }},
    {"TryProcess",
     [](TTolvikMagneticStripeReader& reader) -> std::optional<std::u16string> {
         // The view is copied into an owning string, so the result does not depend on how long the
         // view stays valid.
         const std::optional<std::u16string_view> error = reader.TryProcess();
         return error ? std::optional<std::u16string>(*error) : std::nullopt;
     }},
};

// Year, month and day are each read as a number on their own. A part that cannot be read falls
// back by itself: the year to 1899, the month to 12, the day to 31. A part that reads as a number
// out of range, or a date that does not exist, raises the error instead of falling back.
TEST_P(BirthDate, IsReadWithIndependentFallbacks) {
    for (const ProcessWay& way : ProcessWays) {
        SCOPED_TRACE(way.Name);
        TTolvikMagneticStripeReader reader;
        reader.SetRawText(
            Swipe(Name, u"6007641234567890123=2512" + GetParam().Digits, ExampleTrack3Text));
        const std::optional<std::u16string> error = way.Run(reader);
        if (GetParam().Expected) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(reader.DrivingLicenseInfo().BIRTHDATE, *GetParam().Expected);
        } else {
            EXPECT_EQ(error, u"Invalid argument to date encode");
        }
    }
}

// A leading blank is accepted, but a trailing blank or a tab makes the part unreadable: " 5" is 5,
// while "5 " and "\t5" fall back to 12. "$" and "0X" mark hexadecimal, so "$7C3" is 1987 and
// "0X7C" is 124. A sign is allowed, so "+987" is 987, and "-001" is -1, which is out of range.
INSTANTIATE_TEST_SUITE_P(
    Digits, BirthDate,
    testing::Values(
        BirthCase{u"19870515", TDate{1987, 5, 15}}, BirthCase{u"XXXX0515", TDate{1899, 5, 15}},
        BirthCase{u"1987XX15", TDate{1987, 12, 15}}, BirthCase{u"1987052X", TDate{1987, 5, 31}},
        BirthCase{u"XXXXXXXX", TDate{1899, 12, 31}}, BirthCase{u"19870230", std::nullopt},
        BirthCase{u"19870500", std::nullopt}, BirthCase{u"00000515", std::nullopt},
        BirthCase{u"1987-115", std::nullopt}, BirthCase{u"19871315", std::nullopt},
        BirthCase{u"20000229", TDate{2000, 2, 29}}, BirthCase{u"19000229", std::nullopt},
        BirthCase{u"1987 515", TDate{1987, 5, 15}}, BirthCase{u"19875 15", TDate{1987, 12, 15}},
        BirthCase{u"1987 5 1", TDate{1987, 5, 1}}, BirthCase{u"$7C30515", TDate{1987, 5, 15}},
        BirthCase{u"0X7C0515", TDate{124, 5, 15}}, BirthCase{u"+9870515", TDate{987, 5, 15}},
        BirthCase{u"-0010515", std::nullopt}, BirthCase{u"25300515", TDate{2530, 5, 15}},
        // A partly unreadable date can still be impossible: 31 February.
        BirthCase{u"198702XX", std::nullopt}, BirthCase{u"XXXX02XX", std::nullopt},
        BirthCase{u"    0515", TDate{1899, 5, 15}}, BirthCase{u"1987\t515", TDate{1987, 12, 15}}));

// An impossible birth date raises the error but leaves the previous card's record and summary
// whole: nothing of the new card is stored and no success is announced.
// Process raises it, TryProcess returns it; the reader is left the same either way.
TEST_F(LicenseDecoding, ImpossibleBirthDateLeavesThePreviousRecordWhole) {
    // The reader and the count are created inside the loop, so each way of processing starts from
    // nothing stored.
    for (const ProcessWay& way : ProcessWays) {
        SCOPED_TRACE(way.Name);
        TTolvikMagneticStripeReader fresh;
        int successes = 0;
        fresh.SetOnReadCardSuccess([&](auto&, TDrivingLicenseInfo) { ++successes; });
        fresh.SetRawText(ExampleSwipe);
        ASSERT_EQ(way.Run(fresh), std::nullopt);
        ASSERT_EQ(successes, 1);

        const std::u16string badSwipe =
            Swipe(u"SMITH JANE", u"6007649999999999999=301119870230", u"2200 2 87654321 90000");
        fresh.SetRawText(badSwipe);
        EXPECT_EQ(way.Run(fresh), u"Invalid argument to date encode");
        EXPECT_EQ(fresh.DrivingLicenseInfo(), ExampleInfo);
        EXPECT_EQ(fresh.DrivingLicenseInfoText(), ExampleSummary);
        EXPECT_EQ(successes, 1);
        // The swipe itself was taken in.
        EXPECT_EQ(fresh.RawText(), badSwipe);
        EXPECT_EQ(fresh.RawDataTrack(2), u"6007649999999999999=301119870230");
        EXPECT_EQ(fresh.CardData(), (TCardData{{u"SMITH", u"JANE", u"", u""},
                                               {u"6007649999999999999", u"301119870230", u"", u""},
                                               {u"2200", u"2", u"87654321", u"90000"}}));

        // The next good card is decoded whole, with nothing left over from the failed one.
        fresh.SetRawText(
            Swipe(u"SMITH JANE", u"6007649999999999999=301120000229", u"2200 2 87654321 90000"));
        EXPECT_EQ(way.Run(fresh), std::nullopt);
        EXPECT_EQ(successes, 2);
        // Traced: the CID is the 13 nines after "600764", the expiry is "3011" and the birth date
        // is the leap day 2000-02-29. The class comes from "22", the sex from "2" and the province
        // from "900". The name is SMITH, JANE reversed.
        EXPECT_EQ(fresh.DrivingLicenseInfo(),
                  (TDrivingLicenseInfo{u"9999999999999", u"หญิง", TDate{2000, 2, 29}, u"JANE SMITH",
                                       u"ผู้ขับรถทุกประเภทชนิดที่ 2", u"87654321", u"3011", u"พัทลุง",
                                       u"ประเทศไทย Kingdom of Thailand"}));
        fresh.SetRawText(ExampleSwipe);
        EXPECT_EQ(way.Run(fresh), std::nullopt);
        EXPECT_EQ(fresh.DrivingLicenseInfo(), ExampleInfo);
    }
}

TEST_F(LicenseDecoding, AfterReadCardSeesTheUpperCasedTextFirst) {
    std::vector<std::string> events;
    // Fires once per Process, after the raw text is upper-cased and before any track is cut. The
    // lower-case "^doe$john$mr.^^" swiped below arrives here in upper case.
    reader.SetOnAfterReadCard([&](TTolvikMagneticStripeReader& sender, const std::u16string& text) {
        events.push_back("after");
        EXPECT_EQ(&sender, &reader);
        EXPECT_EQ(text, ExampleSwipe);
        EXPECT_EQ(sender.RawText(), ExampleSwipe);
        // Nothing has been cut yet.
        EXPECT_EQ(sender.CardData(), TCardData{});
    });
    // The record arrives by value, so the handler works on its own copy of what was stored.
    reader.SetOnReadCardSuccess([&](TTolvikMagneticStripeReader& sender, TDrivingLicenseInfo info) {
        events.push_back("success");
        EXPECT_EQ(&sender, &reader);
        EXPECT_EQ(info, ExampleInfo);
        // The record and the summary are in place before success is announced.
        EXPECT_EQ(sender.DrivingLicenseInfo(), ExampleInfo);
        EXPECT_EQ(sender.DrivingLicenseInfoText(), ExampleSummary);
    });
    Process(Swipe(u"^doe$john$mr.^^", u"6007641234567890123=251219870515", ExampleTrack3Text));
    EXPECT_EQ(events, (std::vector<std::string>{"after", "success"}));
}

// Swiped is given to the reader, and Assigned is what the after-read handler puts in its place.
// Track1 and OwnerName are what that replacement must split and decode to.
struct ReassignCase {
    const char* Name;
    std::u16string Swiped;
    std::u16string Assigned;
    TTrackData Track1;
    std::u16string OwnerName;
};

void PrintTo(const ReassignCase& c, std::ostream* os) {
    *os << c.Name;
}

class AfterReadCardAssignsRawText : public testing::TestWithParam<ReassignCase> {};

// The handler's text is cut exactly as assigned (not upper-cased) and decides the caret rule.
TEST_P(AfterReadCardAssignsRawText, AndThatTextIsCut) {
    TTolvikMagneticStripeReader reader;
    reader.SetOnAfterReadCard([&](TTolvikMagneticStripeReader& sender, const std::u16string&) {
        sender.SetRawText(GetParam().Assigned);
    });
    reader.SetRawText(GetParam().Swiped);
    reader.Process();
    EXPECT_EQ(reader.RawText(), GetParam().Assigned);
    EXPECT_EQ(reader.CardData().TrackData1, GetParam().Track1);
    EXPECT_EQ(reader.DrivingLicenseInfo().OWNERNAME, GetParam().OwnerName);
}

// In CaretAdded the swiped text has no caret but the assigned one does, so "^doe jr$john^" is
// split at "$" into "doe jr" and "john", giving "john doe jr". In CaretRemoved it is the other way
// round: "doe$x john" is split at the blank, and "$" stays inside "doe$x".
INSTANTIATE_TEST_SUITE_P(
    Cases, AfterReadCardAssignsRawText,
    testing::Values(ReassignCase{"CaretAdded",
                                 Swipe(u"DOE JOHN", ExampleTrack2Text, ExampleTrack3Text),
                                 Swipe(u"^doe jr$john^", ExampleTrack2Text, ExampleTrack3Text),
                                 {u"doe jr", u"john", u"", u""},
                                 u"john doe jr"},
                    ReassignCase{"CaretRemoved",
                                 Swipe(u"^DOE$JOHN^", ExampleTrack2Text, ExampleTrack3Text),
                                 Swipe(u"doe$x john", ExampleTrack2Text, ExampleTrack3Text),
                                 {u"doe$x", u"john", u"", u""},
                                 u"john doe$x"}),
    [](const testing::TestParamInfo<ReassignCase>& info) { return std::string(info.param.Name); });

TEST_F(LicenseDecoding, AfterReadCardErrorLeavesBeforeAnythingIsCut) {
    bool succeeded = false;
    reader.SetOnAfterReadCard([](TTolvikMagneticStripeReader&, const std::u16string&) {
        throw std::runtime_error("no");
    });
    reader.SetOnReadCardSuccess([&](auto&, TDrivingLicenseInfo) { succeeded = true; });
    reader.SetRawText(u"%doe?;1=2?+3?");
    EXPECT_THROW(reader.Process(), std::runtime_error);
    // The upper-casing ran before the handler and is kept. No track was cut, so track 1's text and
    // CardData stay empty and success never fires.
    EXPECT_EQ(reader.RawText(), u"%DOE?;1=2?+3?");
    EXPECT_EQ(reader.RawDataTrack(1), u"");
    EXPECT_EQ(reader.CardData(), TCardData{});
    EXPECT_FALSE(succeeded);
}

TEST_F(LicenseDecoding, ReadCardSuccessErrorLeavesEverythingUpdated) {
    reader.SetOnReadCardSuccess(
        [](TTolvikMagneticStripeReader&, TDrivingLicenseInfo) { throw std::runtime_error("no"); });
    reader.SetRawText(ExampleSwipe);
    EXPECT_THROW(reader.Process(), std::runtime_error);
    // The record and summary are stored before the success handler runs, so its exception does not
    // undo them.
    EXPECT_EQ(reader.DrivingLicenseInfo(), ExampleInfo);
    EXPECT_EQ(reader.DrivingLicenseInfoText(), ExampleSummary);
}

// A one-shot handler that clears itself must not pull its own state from under itself.
TEST_F(LicenseDecoding, HandlersMayReplaceThemselvesWhileRunning) {
    // Each handler clears itself first and only then increments, so it uses its capture after the
    // reader no longer holds it. The counters are shared so the test can read them after the
    // handlers are gone.
    auto afterReads = std::make_shared<int>(0);
    auto successes = std::make_shared<int>(0);
    reader.SetOnAfterReadCard(
        [afterReads](TTolvikMagneticStripeReader& sender, const std::u16string&) {
            sender.SetOnAfterReadCard(nullptr);
            ++*afterReads;
        });
    reader.SetOnReadCardSuccess(
        [successes](TTolvikMagneticStripeReader& sender, TDrivingLicenseInfo) {
            sender.SetOnReadCardSuccess(nullptr);
            ++*successes;
        });
    Process(ExampleSwipe);
    Process(ExampleSwipe);
    EXPECT_EQ(*afterReads, 1);
    EXPECT_EQ(*successes, 1);
    EXPECT_FALSE(reader.OnAfterReadCard());
    EXPECT_FALSE(reader.OnReadCardSuccess());
}

TEST_F(LicenseDecoding, EachProcessAnnouncesOnce) {
    int afterReads = 0;
    int successes = 0;
    reader.SetOnAfterReadCard([&](auto&, const std::u16string&) { ++afterReads; });
    reader.SetOnReadCardSuccess([&](auto&, TDrivingLicenseInfo) { ++successes; });
    Process(ExampleSwipe);
    // Text with no sentinels still fires the after-read event, since that comes before cutting,
    // but it finds no tracks and so announces no success.
    Process(u"no swipe");
    Process(ExampleSwipe);
    EXPECT_EQ(afterReads, 3);
    EXPECT_EQ(successes, 2);

    // Cleared handlers are not called.
    reader.SetOnAfterReadCard(nullptr);
    reader.SetOnReadCardSuccess(nullptr);
    Process(ExampleSwipe);
    EXPECT_EQ(afterReads, 3);
    EXPECT_EQ(successes, 2);
}

} // namespace
