// Cutting a swipe into tracks and splitting the tracks into fields.
#include "cardreader/MagneticStripeReader.h"

#include "tests/cardreader/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace tolvik;
using tolvik::test::ExampleSwipe;
using tolvik::test::ExampleTrack2Text;
using tolvik::test::ExampleTrack3Text;
using tolvik::test::Swipe;

namespace {

// Each track has four slots, and slots past the last field hold empty strings.
const TTrackData ExampleTrack1{u"DOE", u"JOHN", u"MR.", u""};
const TTrackData ExampleTrack2{u"6007641234567890123", u"251219870515", u"", u""};
const TTrackData ExampleTrack3{u"1100", u"1", u"12345678", u"10000"};
const TCardData ExampleCardData{ExampleTrack1, ExampleTrack2, ExampleTrack3};

// Returns a copy of the split fields, not the decoded record.
TCardData Process(TTolvikMagneticStripeReader& reader, std::u16string swipe) {
    reader.SetRawText(std::move(swipe));
    reader.Process();
    return reader.CardData();
}

TEST(MagneticStripeReader, DefaultsPerTrack) {
    const TTolvikMagneticStripeReader reader;
    struct Expected {
        const TFormatTrack& Track;
        std::u16string Start, Separator, Terminator, LocaTerminator;
    };
    // Only track 3 has a terminator. Its "#13#10" form is held next to its character form "\r\n",
    // and the other tracks have none in either form.
    const Expected tracks[] = {{reader.FormatTrack1(), u"%", u" ", u"", u""},
                               {reader.FormatTrack2(), u";", u"=", u"", u""},
                               {reader.FormatTrack3(), u"+", u" ", u"#13#10", u"\r\n"}};
    for (const Expected& t : tracks) {
        SCOPED_TRACE(testing::PrintToString(t.Start));
        EXPECT_EQ(t.Track.StartSentinel(), t.Start);
        EXPECT_EQ(t.Track.EndSentinel(), u"?");
        EXPECT_EQ(t.Track.FieldSeparator(), t.Separator);
        EXPECT_EQ(t.Track.Skip(), u"");
        EXPECT_EQ(t.Track.Terminator(), t.Terminator);
        EXPECT_EQ(t.Track.LocaTerminator(), t.LocaTerminator);
        EXPECT_TRUE(t.Track.TrimData());
    }
    // A fresh reader's summary has no lines at all, unlike the nine lines that a decode writes.
    EXPECT_EQ(reader.RawText(), u"");
    EXPECT_EQ(reader.CardData(), TCardData{});
    EXPECT_EQ(reader.DrivingLicenseInfo(), TDrivingLicenseInfo{});
    EXPECT_TRUE(reader.DrivingLicenseInfoText().empty());
    EXPECT_FALSE(reader.OnAfterReadCard());
    EXPECT_FALSE(reader.OnReadCardSuccess());
}

TEST(MagneticStripeReader, RawTextIsStoredAsWritten) {
    TTolvikMagneticStripeReader reader;
    // The text is kept as written; upper-casing happens only inside Process.
    reader.SetRawText(u"%abc?");
    EXPECT_EQ(reader.RawText(), u"%abc?");
}

TEST(MagneticStripeReader, ExampleSwipeGivesTrackTextsAndFields) {
    TTolvikMagneticStripeReader reader;
    EXPECT_EQ(Process(reader, ExampleSwipe), ExampleCardData);
    // The track texts lose their sentinels but keep the skipped carets.
    EXPECT_EQ(reader.RawDataTrack(1), u"^DOE$JOHN$MR.^^");
    EXPECT_EQ(reader.RawDataTrack(2), u"6007641234567890123=251219870515");
    EXPECT_EQ(reader.RawDataTrack(3), u"1100 1 12345678 10000");
    EXPECT_EQ(reader.RawText(), ExampleSwipe);
    // Tracks are numbered 1 to 3, and any other number throws std::out_of_range.
    EXPECT_THROW(reader.RawDataTrack(0), std::out_of_range);
    EXPECT_THROW(reader.RawDataTrack(4), std::out_of_range);
}

struct SplitCase {
    const char* Name;
    std::u16string Swipe;
    TCardData Expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.Name;
}

class SwipeSplits : public testing::TestWithParam<SplitCase> {};

TEST_P(SwipeSplits, IntoTheseFields) {
    TTolvikMagneticStripeReader reader;
    EXPECT_EQ(Process(reader, GetParam().Swipe), GetParam().Expected);
}

// A run of separators gives no empty field, but blanks standing between two separators form a
// field of their own, trimmed to empty in place ("123= =456" gives "123", "", "456"). Line breaks
// split like separators, and other control characters are only trimmed. A NUL ends the track text,
// and every copy of a sentinel inside a track is removed. Only four fields are kept. U+3000
// neither splits nor is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeSplits,
    testing::Values(
        SplitCase{"Example", ExampleSwipe, ExampleCardData},
        SplitCase{"WithoutCaret", Swipe(u"DOE JOHN MR.", ExampleTrack2Text, ExampleTrack3Text),
                  ExampleCardData},
        SplitCase{"WithoutFinalCarriageReturn", ExampleSwipe.substr(0, ExampleSwipe.size() - 1),
                  ExampleCardData},
        SplitCase{"LowerCaseIsUpperCased",
                  Swipe(u"doe john mr.", ExampleTrack2Text, ExampleTrack3Text), ExampleCardData},
        SplitCase{"TextBeforeStartDoesNotLeak", u"ABC" + ExampleSwipe, ExampleCardData},
        SplitCase{"TextBetweenTracksDoesNotLeak",
                  u"%DOE JOHN MR.?xx;" + ExampleTrack2Text + u"? +" + ExampleTrack3Text + u"?\r",
                  ExampleCardData},
        SplitCase{"RunsOfSeparatorsGiveNoEmptyFields",
                  Swipe(u"  A  B ", u"==123===456==", u" 1100   1 "),
                  {{u"A", u"B", u"", u""}, {u"123", u"456", u"", u""}, {u"1100", u"1", u"", u""}}},
        SplitCase{"AtMostFourFields",
                  Swipe(u"A B C D E F", u"1=2=3=4=5", u"1 2 3 4 5"),
                  {{u"A", u"B", u"C", u"D"}, {u"1", u"2", u"3", u"4"}, {u"1", u"2", u"3", u"4"}}},
        SplitCase{"BlankItemTrimmedInItsOwnPlace",
                  Swipe(u"A", u"123= =456", u"1"),
                  {{u"A", u"", u"", u""}, {u"123", u"", u"456", u""}, {u"1", u"", u"", u""}}},
        SplitCase{"LineBreaksSeparate",
                  Swipe(u"A\r\nB", u"1\r2\n3", u"1100\r\n1\n\n12345678\r10000"),
                  {{u"A", u"B", u"", u""}, {u"1", u"2", u"3", u""}, ExampleTrack3}},
        SplitCase{"OtherControlCharactersAreTrimmedOnly",
                  Swipe(u"\tA\tB\t", u"1\x01=2", u"1100"),
                  {{u"A\tB", u"", u"", u""}, {u"1", u"2", u"", u""}, {u"1100", u"", u"", u""}}},
        SplitCase{"NulEndsTheTrackText",
                  Swipe(std::u16string(u"DOE JOHN\0MR.", 12), std::u16string(u"1=2\0=3", 6),
                        std::u16string(u"\0 1", 3)),
                  {{u"DOE", u"JOHN", u"", u""}, {u"1", u"2", u"", u""}, {}}},
        SplitCase{"EveryOccurrenceOfASentinelIsRemoved",
                  u"%%DO%E JOHN?;;1;=2?+3 +4?",
                  {{u"DOE", u"JOHN", u"", u""}, {u"1", u"2", u"", u""}, {u"3", u"4", u"", u""}}},
        SplitCase{"EmptyTracks", u"%?;?+?\r", {}},
        SplitCase{"NonLatinCharactersAreOrdinary",
                  Swipe(u"ก ข", u"ก=ข", u"ก\u3000ข"),
                  {{u"ก", u"ข", u"", u""}, {u"ก", u"ข", u"", u""}, {u"ก\u3000ข", u"", u"", u""}}},
        // A stripe has no quoting: quotes neither merge fields nor stop a split.
        SplitCase{"ApostropheInName",
                  Swipe(u"O'NEIL JOHN", ExampleTrack2Text, ExampleTrack3Text),
                  {{u"O'NEIL", u"JOHN", u"", u""}, ExampleTrack2, ExampleTrack3}},
        SplitCase{"ApostropheInCaretName",
                  u"%^O'NEIL$JOHN$MR.^^?;" + ExampleTrack2Text + u"?+" + ExampleTrack3Text + u"?\r",
                  {{u"O'NEIL", u"JOHN", u"MR.", u""}, ExampleTrack2, ExampleTrack3}},
        SplitCase{"QuotesEverywhere",
                  Swipe(u"\"A B\" 'C D'", u"'1=2'", u"\"1100 1\""),
                  {{u"\"A", u"B\"", u"'C", u"D'"},
                   {u"'1", u"2'", u"", u""},
                   {u"\"1100", u"1\"", u"", u""}}},
        SplitCase{
            "QuoteAtTheEndOfAnItem",
            Swipe(u"JOHN' DOE", u"1'=2", u"A\" B"),
            {{u"JOHN'", u"DOE", u"", u""}, {u"1'", u"2", u"", u""}, {u"A\"", u"B", u"", u""}}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.Name); });

TEST(MagneticStripeReader, EndSentinelBeforeStartGivesAnEmptyTrackAndTheSearchGoesOnBehindIt) {
    TTolvikMagneticStripeReader reader;
    // Track 1 is cut at the first "?", before its "%": empty. Track 2's "?" then lies before
    // its ";", and so on: each search starts behind the previous end sentinel.
    Process(reader, u"?%DOE JOHN?;" + ExampleTrack2Text + u"?+" + ExampleTrack3Text + u"?\r");
    EXPECT_EQ(reader.RawDataTrack(1), u"");
    EXPECT_EQ(reader.RawDataTrack(2), u"");
    EXPECT_EQ(reader.RawDataTrack(3), u"");
    EXPECT_EQ(reader.CardData(), TCardData{});
    // All three tracks were found, so the (empty) record is decoded.
    EXPECT_EQ(reader.DrivingLicenseInfoText().size(), 9u);

    // Only track 3 is turned around here.
    Process(reader, u"%DOE?;1=2?X?+1 2?");
    // Track 1 "%DOE?" has one field. Track 3's search starts behind track 2's "?" and meets the
    // "?" after X before any "+", so it yields empty text and "+1 2?" is never read.
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u"DOE", u"", u"", u""}));
    EXPECT_EQ(reader.CardData().TrackData2, (TTrackData{u"1", u"2", u"", u""}));
    EXPECT_EQ(reader.RawDataTrack(3), u"");
    EXPECT_EQ(reader.CardData().TrackData3, TTrackData{});
}

struct MissingTrackCase {
    const char* Name;
    std::u16string Swipe;
    int TracksFound;
};

void PrintTo(const MissingTrackCase& c, std::ostream* os) {
    *os << c.Name;
}

class MissingTrack : public testing::TestWithParam<MissingTrackCase> {};

// A swipe that ends early updates the tracks it found and nothing else: the later tracks,
// the record and the summary keep the previous swipe's values and no success is announced.
TEST_P(MissingTrack, EndsProcessQuietly) {
    TTolvikMagneticStripeReader reader;
    Process(reader, ExampleSwipe);
    const TDrivingLicenseInfo info = reader.DrivingLicenseInfo();
    const std::vector<std::u16string> summary = reader.DrivingLicenseInfoText();
    int afterReadCalls = 0;
    int successCalls = 0;
    reader.SetOnAfterReadCard([&](auto&, const std::u16string&) { ++afterReadCalls; });
    reader.SetOnReadCardSuccess([&](auto&, TDrivingLicenseInfo) { ++successCalls; });

    Process(reader, GetParam().Swipe);

    const TTrackData newTrack1{u"SMITH", u"JANE", u"", u""};
    const TTrackData newTrack2{u"6007649999999999999", u"301120000229", u"", u""};
    // Row k holds the first swipe's fields at [0] and the new card's at [1]. A track shows the new
    // fields only if its index lies below TracksFound. Track 3 is never below it in these cases,
    // so its null entry is never read.
    const TTrackData* const expected[3][2] = {
        {&ExampleTrack1, &newTrack1}, {&ExampleTrack2, &newTrack2}, {&ExampleTrack3, nullptr}};
    const TTrackData* const actual[3] = {&reader.CardData().TrackData1,
                                         &reader.CardData().TrackData2,
                                         &reader.CardData().TrackData3};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "track " << k + 1);
        EXPECT_EQ(*actual[k], *expected[k][k < GetParam().TracksFound ? 1 : 0]);
    }
    // The count follows track order and stops at the first track not found, so a later track that
    // is present is not counted.
    EXPECT_EQ(reader.TracksFound(), GetParam().TracksFound);
    // The after-read event fires once even when no track is found.
    EXPECT_EQ(afterReadCalls, 1);
    EXPECT_EQ(successCalls, 0);
    EXPECT_EQ(reader.DrivingLicenseInfo(), info);
    EXPECT_EQ(reader.DrivingLicenseInfoText(), summary);
}

// NoEndSentinelAtAll has "%" but no "?" to close track 1, so nothing is found. In
// SemicolonOnlyBeforeTrack1 the ";" lies before track 1's end, where the search for track 2 no
// longer looks. Track3NotClosed has "+" but no closing "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingTrack,
    testing::Values(
        MissingTrackCase{"Empty", u"", 0}, MissingTrackCase{"OnlyEnter", u"\r", 0},
        MissingTrackCase{"NoPercent", u"SMITH JANE?;6007649999999999999=301120000229?+1 2?\r", 0},
        MissingTrackCase{"NoEndSentinelAtAll",
                         u"%SMITH JANE;6007649999999999999=301120000229+1 2\r", 0},
        MissingTrackCase{"NoSemicolon", u"%SMITH JANE?6007649999999999999=301120000229?+1 2?\r", 1},
        MissingTrackCase{"SemicolonOnlyBeforeTrack1", u";%SMITH JANE?+1 2?\r", 1},
        MissingTrackCase{"NoPlus", u"%SMITH JANE?;6007649999999999999=301120000229?\r", 2},
        MissingTrackCase{"Track3NotClosed", u"%SMITH JANE?;6007649999999999999=301120000229?+1 2\r",
                         2}),
    [](const testing::TestParamInfo<MissingTrackCase>& info) {
        return std::string(info.param.Name);
    });

TEST(MagneticStripeReader, CaretAnywhereSelectsTheDollarLayoutOfTrack1) {
    TTolvikMagneticStripeReader reader;
    // The caret stands in track 3 only: track 1 is then split at "$", not at spaces.
    Process(reader, Swipe(u"DOE JOHN$MR.", ExampleTrack2Text, u"1100 1 12345678 10000^"));
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u"DOE JOHN", u"MR.", u"", u""}));
    EXPECT_EQ(reader.CardData().TrackData3, (TTrackData{u"1100", u"1", u"12345678", u"10000^"}));
    // The chosen layout is written into FormatTrack1 and stays visible there after Process.
    EXPECT_EQ(reader.FormatTrack1().FieldSeparator(), u"$");
    EXPECT_EQ(reader.FormatTrack1().Skip(), u"^");

    // Without a caret the next swipe switches track 1 back to blank separators and no skip, so "$"
    // is an ordinary character inside "JOHN$MR.".
    Process(reader, Swipe(u"DOE JOHN$MR.", ExampleTrack2Text, ExampleTrack3Text));
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u"DOE", u"JOHN$MR.", u"", u""}));
    EXPECT_EQ(reader.FormatTrack1().FieldSeparator(), u" ");
    EXPECT_EQ(reader.FormatTrack1().Skip(), u"");
}

TEST(MagneticStripeReader, CaretRuleOverridesStoredTrack1SettingsEvenWithoutTrack1) {
    TTolvikMagneticStripeReader reader;
    // Values set by hand for track 1 are replaced by the caret rule on every Process, even one
    // that finds no track.
    reader.FormatTrack1().SetFieldSeparator(u"/");
    reader.FormatTrack1().SetSkip(u"Q");
    Process(reader, u"^ no track here");
    EXPECT_EQ(reader.FormatTrack1().FieldSeparator(), u"$");
    EXPECT_EQ(reader.FormatTrack1().Skip(), u"^");
    Process(reader, u"no track here");
    EXPECT_EQ(reader.FormatTrack1().FieldSeparator(), u" ");
    EXPECT_EQ(reader.FormatTrack1().Skip(), u"");
}

TEST(MagneticStripeReader, LowerCaseSkipRemovesTheUpperCasedLetter) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack2().SetSkip(u"x");
    // The skip is matched against the upper-cased swipe, so "x" removes each "X". The track text
    // keeps them, since skipping applies only when fields are split.
    Process(reader, Swipe(u"A", u"x600764x1234567890123=2512x19870515", u"1"));
    EXPECT_EQ(reader.CardData().TrackData2, ExampleTrack2);
    EXPECT_EQ(reader.RawDataTrack(2), u"X600764X1234567890123=2512X19870515");
}

// Upper-casing the swipe leaves é alone, but the skip text still matches either case.
TEST(MagneticStripeReader, NonAsciiSkipIsRemovedInEitherCase) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack3().SetSkip(u"é");
    Process(reader, Swipe(u"A", u"1", u"É1100é 1 12É345678 10000"));
    EXPECT_EQ(reader.CardData().TrackData3, ExampleTrack3);
    // The track text keeps both "É" and "é"; skipped characters leave only the fields.
    EXPECT_EQ(reader.RawDataTrack(3), u"É1100é 1 12É345678 10000");
}

TEST(MagneticStripeReader, SkipOfSeveralCharactersIsRemovedAsAWhole) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack3().SetSkip(u"-=");
    // Only the pair "-=" is removed, so "11-=00 - 1 = 2-=-=" becomes "1100 - 1 = 2". The lone "-"
    // and "=" stay as fields, and the fifth field "2" is dropped.
    Process(reader, Swipe(u"A", u"1", u"11-=00 - 1 = 2-=-="));
    EXPECT_EQ(reader.CardData().TrackData3, (TTrackData{u"1100", u"-", u"1", u"="}));
}

TEST(MagneticStripeReader, UntrimmedFieldsKeepTheirBlanks) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack2().SetTrimData(false);
    // Track 1 keeps trimming, because the setting is per track.
    Process(reader, Swipe(u" A ", u" 123 =\t456\t", u"1"));
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u"A", u"", u"", u""}));
    EXPECT_EQ(reader.CardData().TrackData2, (TTrackData{u" 123 ", u"\t456\t", u"", u""}));
}

TEST(MagneticStripeReader, OnlyTheFirstCharacterOfTheSeparatorSplits) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack2().SetFieldSeparator(u"=X");
    // Only "=" splits, so "1X2" stays whole.
    Process(reader, Swipe(u"A", u"1X2=3", u"1"));
    EXPECT_EQ(reader.CardData().TrackData2, (TTrackData{u"1X2", u"3", u"", u""}));
}

TEST(MagneticStripeReader, QuoteAsSeparatorIsAnOrdinarySeparator) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack2().SetFieldSeparator(u"'");
    reader.FormatTrack3().SetFieldSeparator(u"\"");
    // With '"' as separator the blank no longer splits, so "1 1" stays one field. The empty item
    // before the first quote gives no field.
    Process(reader, Swipe(u"A", u"1'2'3", u"\"1 1\"2\""));
    EXPECT_EQ(reader.CardData().TrackData2, (TTrackData{u"1", u"2", u"3", u""}));
    EXPECT_EQ(reader.CardData().TrackData3, (TTrackData{u"1 1", u"2", u"", u""}));
}

// With no usable separator character (empty, or above code 255) a track splits only at line
// breaks and at its end.
TEST(MagneticStripeReader, WithoutUsableSeparatorTracksSplitAtLineBreaksOnly) {
    for (const std::u16string separator : {u"", u"ก", u"\u0100"}) {
        SCOPED_TRACE(testing::PrintToString(separator));
        TTolvikMagneticStripeReader reader;
        reader.FormatTrack2().SetFieldSeparator(separator);
        reader.FormatTrack3().SetFieldSeparator(separator);
        // Track 3 splits only at its line breaks, and the breaks at its end give no empty field.
        Process(reader, Swipe(u"A", u"1=2ก3", u"1100 1\r\n12345678 10000\n\r"));
        EXPECT_EQ(reader.CardData().TrackData2, (TTrackData{u"1=2ก3", u"", u"", u""}));
        EXPECT_EQ(reader.CardData().TrackData3,
                  (TTrackData{u"1100 1", u"12345678 10000", u"", u""}));
    }
}

// A sentinel of several characters is found, cut and removed as a whole: the cut ends behind
// the whole end sentinel, so its tail does not reach the next track.
TEST(MagneticStripeReader, SentinelsOfSeveralCharactersAreCutAsAWhole) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack1().SetStartSentinel(u"<<");
    reader.FormatTrack1().SetEndSentinel(u"?;");
    // Track 1 opens at the first whole "<<" behind "<A" and runs to "?;". The other "<<" is
    // removed, leaving "DOE<B JOHN". Track 2's search then starts at "X;", so "X" is ignored as
    // text before a start.
    Process(reader,
            u"<A<<DOE<B JOHN<<?;X;" + ExampleTrack2Text + u"?+" + ExampleTrack3Text + u"?\r");
    EXPECT_EQ(reader.RawDataTrack(1), u"DOE<B JOHN");
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u"DOE<B", u"JOHN", u"", u""}));
    EXPECT_EQ(reader.RawDataTrack(2), ExampleTrack2Text);
    EXPECT_EQ(reader.CardData().TrackData2, ExampleTrack2);
    EXPECT_EQ(reader.CardData().TrackData3, ExampleTrack3);

    // The start is matched only whole: a lone "<" does not open the track, so nothing changes.
    Process(reader, u"<SMITH?;" + ExampleTrack2Text + u"?+" + ExampleTrack3Text + u"?\r");
    // With track 1 not found no track is taken, and the previous fields stay.
    EXPECT_EQ(reader.RawDataTrack(1), u"DOE<B JOHN");
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{u"DOE<B", u"JOHN", u"", u""}));
}

TEST(MagneticStripeReader, EmptySentinelMeansTheTrackIsNotFound) {
    TTolvikMagneticStripeReader reader;
    reader.FormatTrack2().SetEndSentinel(u"");
    Process(reader, ExampleSwipe);
    // Track 1 is still updated, but track 2 keeps its empty start and no record is decoded, so the
    // summary stays without lines.
    EXPECT_EQ(reader.CardData().TrackData1, ExampleTrack1);
    EXPECT_EQ(reader.CardData().TrackData2, TTrackData{});
    EXPECT_TRUE(reader.DrivingLicenseInfoText().empty());
}

TEST(MagneticStripeReader, AssigningTrackSettingsCopiesThem) {
    TTolvikMagneticStripeReader reader;
    TFormatTrack settings;
    settings.SetStartSentinel(u"[");
    settings.SetEndSentinel(u"]");
    settings.SetFieldSeparator(u",");
    settings.SetSkip(u"-");
    settings.SetTerminator(u"#10");
    settings.SetTrimData(false);
    reader.SetFormatTrack2(settings);
    reader.SetFormatTrack3(settings);

    // Changing the source afterwards does not reach the reader.
    settings.SetStartSentinel(u";");
    settings.SetFieldSeparator(u"=");
    EXPECT_EQ(reader.FormatTrack2().StartSentinel(), u"[");
    EXPECT_EQ(reader.FormatTrack2().EndSentinel(), u"]");
    EXPECT_EQ(reader.FormatTrack2().FieldSeparator(), u",");
    EXPECT_EQ(reader.FormatTrack2().Skip(), u"-");
    EXPECT_EQ(reader.FormatTrack2().Terminator(), u"#10");
    // The terminator "#10" is held next to its character form "\n".
    EXPECT_EQ(reader.FormatTrack2().LocaTerminator(), u"\n");
    EXPECT_FALSE(reader.FormatTrack2().TrimData());

    // The two tracks hold separate copies.
    reader.FormatTrack3().SetStartSentinel(u"{");
    reader.FormatTrack3().SetEndSentinel(u"}");
    EXPECT_EQ(reader.FormatTrack2().StartSentinel(), u"[");

    // Track 2 "[6-0, 1 ]" loses "-" to the skip and splits at "," into "60" and the untrimmed " 1
    // ". Track 3 uses the same copied skip, separator and trimming, with its own sentinels.
    Process(reader, u"%DOE?[6-0, 1 ]{ 7,8}");
    EXPECT_EQ(reader.CardData().TrackData2, (TTrackData{u"60", u" 1 ", u"", u""}));
    EXPECT_EQ(reader.CardData().TrackData3, (TTrackData{u" 7", u"8", u"", u""}));
}

// Cut positions are not limited to 16 bits.
TEST(MagneticStripeReader, SwipesLongerThan65535CharactersAreCutCorrectly) {
    TTolvikMagneticStripeReader reader;
    // The 70000 leading characters put every cut beyond 65535, and text before "%" is ignored as
    // usual.
    EXPECT_EQ(Process(reader, std::u16string(70000, u'A') + ExampleSwipe), ExampleCardData);
    EXPECT_EQ(reader.DrivingLicenseInfo().CID, u"1234567890123");

    const std::u16string longName(70000, u'N');
    Process(reader, Swipe(longName + u" JOHN", ExampleTrack2Text, ExampleTrack3Text));
    EXPECT_EQ(reader.CardData().TrackData1, (TTrackData{longName, u"JOHN", u"", u""}));
    // 70000 N's plus " JOHN" make 70005 characters.
    EXPECT_EQ(reader.RawDataTrack(1).size(), 70005u);
    EXPECT_EQ(reader.CardData().TrackData2, ExampleTrack2);
    EXPECT_EQ(reader.CardData().TrackData3, ExampleTrack3);
    EXPECT_EQ(reader.DrivingLicenseInfo().OWNERNAME, u"JOHN " + longName);

    // Track 3 alone beyond position 131072, with track 2 ending near 65536.
    Process(reader, Swipe(u"DOE", std::u16string(65530, u'=') + ExampleTrack2Text,
                          std::u16string(70000, u' ') + ExampleTrack3Text));
    EXPECT_EQ(reader.CardData().TrackData2, ExampleTrack2);
    EXPECT_EQ(reader.CardData().TrackData3, ExampleTrack3);
}

TEST(MagneticStripeReader, KeyboardLayoutComesFromTheQuery) {
    TTolvikMagneticStripeReader reader;
    // Without a query the layout is 0; once a query is set, its result is returned as is.
    EXPECT_EQ(reader.GetActiveKeyboardLayout(), 0u);
    reader.SetKeyboardLayoutQuery([] { return std::uint32_t{0x041E}; });
    EXPECT_EQ(reader.GetActiveKeyboardLayout(), 0x041Eu);
}

} // namespace
