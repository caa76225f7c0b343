#include "tools/SwipeDecoder.h"

#include <gtest/gtest.h>

using namespace tolvik;
using Status = SwipeOutcome::Status;

namespace {

const std::u16string Track1 = u"%^DOE$JOHN$MR.^^?";
const std::u16string Track2 = u";6007641234567890123=251219870515?";
const std::u16string Track3 = u"+1100 1 12345678 10000?";
const std::u16string Example = Track1 + Track2 + Track3;

struct SwipeCase {
    const char* name;
    std::u16string swipe;
    Status status;
    int missingTrack;
};

// Fed in this order to one decoder, so each swipe follows one that left state behind: a
// missing track must be found from this swipe, not from what changed since the last one.
const SwipeCase Sequence[] = {
    {"Example", Example, Status::Ok, 0},
    {"NoPlusAfterTheExample", Track1 + Track2 + u"1100 1 12345678 10000?", Status::Incomplete, 3},
    {"SameTracksOneAndTwoOnly", Track1 + Track2, Status::Incomplete, 3},
    {"TrackOneOnly", Track1, Status::Incomplete, 2},
    {"TrackTwoUnended", Track1 + u";6007641234567890123=251219870515", Status::Incomplete, 2},
    {"NoSentinels", u"hello", Status::Incomplete, 1},
    {"StartWithoutEnd", u"%DOE JOHN", Status::Incomplete, 1},
    {"Empty", u"", Status::Incomplete, 1},
    // Track 3's text is looked for behind track 2's end sentinel only.
    {"PlusOnlyBeforeTrackTwo", u"%A+B?;6007641234567890123=251219870515?", Status::Incomplete, 3},
    {"ExampleAgain", Example, Status::Ok, 0},
    {"ImpossibleBirthDate", Track1 + u";6007641234567890123=251219871315?" + Track3, Status::Error,
     0},
    // An end sentinel before the start sentinel gives an empty track 1, and the cut goes on.
    {"EndBeforeStart", u"?%A;6007641234567890123=251219870515?" + Track3, Status::Ok, 0},
    {"LowerCaseAndNoise", u"xx%doe john mr.?;6007641234567890123=251219870515?" + Track3 + u"\r",
     Status::Ok, 0},
};

TEST(SwipeDecoder, OneReaderThroughASequenceOfSwipes) {
    SwipeDecoder decoder;
    for (const SwipeCase& swipe : Sequence) {
        SCOPED_TRACE(swipe.name);
        const SwipeOutcome outcome = decoder.Decode(swipe.swipe);
        EXPECT_EQ(outcome.status, swipe.status);
        EXPECT_EQ(outcome.missingTrack, swipe.missingTrack);
        if (swipe.status == Status::Error) {
            EXPECT_EQ(outcome.error, u"Invalid argument to date encode");
        } else {
            EXPECT_TRUE(outcome.error.empty());
        }
    }
}

TEST(SwipeDecoder, OkSwipeLeavesItsOwnRecord) {
    SwipeDecoder decoder;
    decoder.Decode(Example);
    ASSERT_EQ(decoder.Decode(u"%SMITH JANE?;6007641234567890123=251220000229?" + Track3).status,
              Status::Ok);
    EXPECT_EQ(decoder.Reader().DrivingLicenseInfo().OWNERNAME, u"JANE SMITH");
    EXPECT_EQ(decoder.Reader().DrivingLicenseInfo().BIRTHDATE, (TDate{2000, 2, 29}));
}

TEST(SwipeDecoder, ErrorKeepsThePreviousRecordButHoldsTheNewFields) {
    SwipeDecoder decoder;
    decoder.Decode(Example);
    const SwipeOutcome outcome =
        decoder.Decode(u"%SMITH JANE?;6007641234567890123=251219870230?" + Track3);
    ASSERT_EQ(outcome.status, Status::Error);
    EXPECT_EQ(decoder.Reader().DrivingLicenseInfo().OWNERNAME, u"MR. JOHN DOE");
    EXPECT_EQ(decoder.Reader().CardData().TrackData1[0], u"SMITH");
}

// FirstMissingTrack follows the reader's own cut: wherever the reader gives up, it names a
// track, and where the reader decodes, it finds all three. Checked on fresh readers against
// the reader's success event, with the usual and with longer sentinels.
struct CutCase {
    const char* name;
    std::u16string start1, end1, start3;
    std::u16string swipe;
    int missingTrack;
};

const CutCase CutCases[] = {
    {"Example", u"%", u"?", u"+", Example, 0},
    {"NoPlus", u"%", u"?", u"+", Track1 + Track2, 3},
    {"OnlyEndSentinels", u"%", u"?", u"+", u"???", 1},
    {"LongSentinels", u"%%", u"??", u"++", u"%%A??;1=2?++1 2??", 0},
    // Track 1 runs to the first whole "??", at the very end.
    {"LongEndSentinelHalfThere", u"%%", u"??", u"++", u"%%A?;1=2?++1 2??", 2},
    {"LongStartSentinelMissing", u"%%", u"??", u"++", u"%A??;1=2?++1 2??", 1},
    {"LongTrackThreeEndMissing", u"%%", u"??", u"++", u"%%A??;1=2?++1 2?", 3},
    {"EmptyStartSentinel", u"", u"?", u"+", Example, 1},
};

TEST(FirstMissingTrack, AgreesWithTheReader) {
    for (const CutCase& cut : CutCases) {
        SCOPED_TRACE(cut.name);
        TTolvikMagneticStripeReader reader;
        reader.FormatTrack1().SetStartSentinel(cut.start1);
        reader.FormatTrack1().SetEndSentinel(cut.end1);
        reader.FormatTrack3().SetStartSentinel(cut.start3);
        reader.FormatTrack3().SetEndSentinel(cut.end1);
        bool decoded = false;
        reader.SetOnReadCardSuccess([&decoded](TTolvikMagneticStripeReader&,
                                               const TDrivingLicenseInfo&) { decoded = true; });
        reader.SetRawText(cut.swipe);
        reader.Process();
        EXPECT_EQ(decoded, cut.missingTrack == 0);
        EXPECT_EQ(FirstMissingTrack(reader), cut.missingTrack);
    }
}

} // namespace
