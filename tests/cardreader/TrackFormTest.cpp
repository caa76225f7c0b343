/*
 * Checks TFormatTrack, the settings of one track. The static CalTerminator turns terminator text
 * made of '#'-prefixed numbers into code units and throws EConvertError on a bad group.
 * SetTerminator keeps both the written text and its decoded form, LocaTerminator. The tests pin
 * down when decoding happens and what stays after it fails. The remaining properties are plain
 * stores with empty defaults and trimming on.
 */
#include "cardreader/TrackForm.h"

#include "cardreader/ConvertError.h"

#include <gtest/gtest.h>

using namespace tolvik;

namespace {

struct TerminatorCase {
    std::u16string Input;
    std::u16string Expected;
};

void PrintTo(const TerminatorCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Input);
}

class CalTerminatorDecodes : public testing::TestWithParam<TerminatorCase> {};

// Each '#' starts a number whose value becomes one code unit of the result.
TEST_P(CalTerminatorDecodes, ToCharacters) {
    EXPECT_EQ(TFormatTrack::CalTerminator(GetParam().Input), GetParam().Expected);
}

// Decimal and the prefixes $, 0x, 0X and x are accepted, and text before the first '#' is ignored.
// Values are cut to 16 bits: 65601 is 65536 + 65, giving 'A'; -1 gives FFFF; and -$FFFF is -65535,
// whose low 16 bits are 1.
INSTANTIATE_TEST_SUITE_P(
    Groups, CalTerminatorDecodes,
    testing::Values(TerminatorCase{u"#13#10", u"\r\n"}, TerminatorCase{u"#1#2#3", u"\x01\x02\x03"},
                    TerminatorCase{u"#$41", u"A"}, TerminatorCase{u"#0x41", u"A"},
                    TerminatorCase{u"#0X41", u"A"}, TerminatorCase{u"#x41", u"A"},
                    TerminatorCase{u"# 65", u"A"}, TerminatorCase{u"#+65", u"A"},
                    TerminatorCase{u"X#65", u"A"}, TerminatorCase{u"abc", u""},
                    TerminatorCase{u"", u""}, TerminatorCase{u"#65601", u"A"},
                    TerminatorCase{u"#-1", u"\xFFFF"}, TerminatorCase{u"#0", std::u16string(1, 0)},
                    TerminatorCase{u"#3647", u"\u0E3F"}, TerminatorCase{u"#-$FFFF", u"\x01"}));

struct TerminatorErrorCase {
    std::u16string Input;
    std::u16string Message;
};

void PrintTo(const TerminatorErrorCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Input);
}

class CalTerminatorFails : public testing::TestWithParam<TerminatorErrorCase> {};

// Reaching FAIL means nothing was thrown; otherwise the message must quote the offending group.
TEST_P(CalTerminatorFails, WithTheGroupText) {
    try {
        TFormatTrack::CalTerminator(GetParam().Input);
        FAIL() << "no EConvertError";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
}

// An empty group fails, whether it comes after a trailing '#' or between two '#'. A trailing space
// or a leading tab fails, although a leading space is accepted. 2147483648 is one past the largest
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    BadGroups, CalTerminatorFails,
    testing::Values(TerminatorErrorCase{u"#13#", u"'' is not a valid integer value"},
                    TerminatorErrorCase{u"#13##10", u"'' is not a valid integer value"},
                    TerminatorErrorCase{u"#13 #10", u"'13 ' is not a valid integer value"},
                    TerminatorErrorCase{u"#1a", u"'1a' is not a valid integer value"},
                    TerminatorErrorCase{u"#2147483648",
                                        u"'2147483648' is not a valid integer value"},
                    TerminatorErrorCase{u"#65#\t66", u"'\t66' is not a valid integer value"}));

TEST(TFormatTrack, FreshSettingsAreEmptyAndTrimmed) {
    const TFormatTrack track;
    EXPECT_TRUE(track.TrimData());
    EXPECT_EQ(track.StartSentinel(), u"");
    EXPECT_EQ(track.EndSentinel(), u"");
    EXPECT_EQ(track.FieldSeparator(), u"");
    EXPECT_EQ(track.Skip(), u"");
    EXPECT_EQ(track.Terminator(), u"");
    EXPECT_EQ(track.LocaTerminator(), u"");
}

// Each write stores the raw text and decodes it into LocaTerminator.
TEST(TFormatTrack, WritingTerminatorStoresItsDecodedForm) {
    TFormatTrack track;
    track.SetTerminator(u"#13#10");
    EXPECT_EQ(track.Terminator(), u"#13#10");
    EXPECT_EQ(track.LocaTerminator(), u"\r\n");
    track.SetTerminator(u"#$0A");
    EXPECT_EQ(track.LocaTerminator(), u"\n");
}

// The new raw text is stored before decoding, so a throw leaves it in place while LocaTerminator
// keeps the last good decoding.
TEST(TFormatTrack, FailedTerminatorWriteKeepsTheNewTextAndTheOldDecodedForm) {
    TFormatTrack track;
    track.SetTerminator(u"#13#10");
    EXPECT_THROW(track.SetTerminator(u"#13#"), EConvertError);
    EXPECT_EQ(track.Terminator(), u"#13#");
    EXPECT_EQ(track.LocaTerminator(), u"\r\n");
    // The same text again is not decoded again, so it does not fail again.
    EXPECT_NO_THROW(track.SetTerminator(u"#13#"));
    EXPECT_EQ(track.LocaTerminator(), u"\r\n");
}

// The comparison that skips decoding is case-sensitive, so "#X" after "#x" is decoded.
TEST(TFormatTrack, TerminatorComparisonHeedsLetterCase) {
    TFormatTrack track;
    EXPECT_THROW(track.SetTerminator(u"#x"), EConvertError);
    // "#X" differs from "#x" only in case: it is a new value and is decoded (and fails).
    EXPECT_THROW(track.SetTerminator(u"#X"), EConvertError);
    EXPECT_EQ(track.Terminator(), u"#X");
}

TEST(TFormatTrack, OtherPropertiesStoreWhatIsWritten) {
    TFormatTrack track;
    track.SetStartSentinel(u"%B");
    track.SetEndSentinel(u"?");
    track.SetFieldSeparator(u"$^");
    track.SetSkip(u"x");
    track.SetTrimData(false);
    EXPECT_EQ(track.StartSentinel(), u"%B");
    EXPECT_EQ(track.EndSentinel(), u"?");
    EXPECT_EQ(track.FieldSeparator(), u"$^");
    EXPECT_EQ(track.Skip(), u"x");
    EXPECT_FALSE(track.TrimData());
}

} // namespace
