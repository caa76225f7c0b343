#include "tools/SwipeDecoder.h"

#include "tests/tools/ExampleTracks.h"

#include <gtest/gtest.h>

using namespace tolvik;
using namespace tolvik::test;
using Status = TSwipeResult::TStatus;

namespace {

struct SwipeCase {
    const char* name;
    std::u16string swipe;
    Status status;
    int missingTrack;
};

// Fed in this order to one decoder, so each swipe follows one that left state behind: a
// missing track must be found from this swipe, not from what changed since the last one.
const SwipeCase Sequence[] = {
    {"Example", Example, Status::Decoded, 0},
    {"NoPlusAfterTheExample", Track1 + Track2 + u"1100 1 12345678 10000?", Status::Incomplete, 3},
    {"SameTracksOneAndTwoOnly", Track1 + Track2, Status::Incomplete, 3},
    {"TrackOneOnly", Track1, Status::Incomplete, 2},
    {"TrackTwoUnended", Track1 + u";6007641234567890123=251219870515", Status::Incomplete, 2},
    {"NoSentinels", u"hello", Status::Incomplete, 1},
    {"StartWithoutEnd", u"%DOE JOHN", Status::Incomplete, 1},
    {"Empty", u"", Status::Incomplete, 1},
    // Track 3's text is looked for behind track 2's end sentinel only.
    {"PlusOnlyBeforeTrackTwo", u"%A+B?;6007641234567890123=251219870515?", Status::Incomplete, 3},
    {"ExampleAgain", Example, Status::Decoded, 0},
    {"ImpossibleBirthDate", Track1 + u";6007641234567890123=251219871315?" + Track3, Status::Error,
     0},
    // An end sentinel before the start sentinel gives an empty track 1, and the cut goes on.
    {"EndBeforeStart", u"?%A;6007641234567890123=251219870515?" + Track3, Status::Decoded, 0},
    {"LowerCaseAndNoise", u"xx%doe john mr.?;6007641234567890123=251219870515?" + Track3 + u"\r",
     Status::Decoded, 0},
};

TEST(SwipeDecoder, OneReaderThroughASequenceOfSwipes) {
    SwipeDecoder decoder;
    for (const SwipeCase& swipe : Sequence) {
        SCOPED_TRACE(swipe.name);
        const TSwipeResult outcome = decoder.Decode(swipe.swipe);
        EXPECT_EQ(outcome.Status, swipe.status);
        EXPECT_EQ(outcome.MissingTrack, swipe.missingTrack);
        if (swipe.status == Status::Error) {
            EXPECT_EQ(outcome.Error, u"Invalid argument to date encode");
        } else {
            EXPECT_TRUE(outcome.Error.empty());
        }
    }
}

TEST(SwipeDecoder, OkSwipeLeavesItsOwnRecord) {
    SwipeDecoder decoder;
    decoder.Decode(Example);
    ASSERT_EQ(decoder.Decode(u"%SMITH JANE?;6007641234567890123=251220000229?" + Track3).Status,
              Status::Decoded);
    EXPECT_EQ(decoder.Reader().DrivingLicenseInfo().OWNERNAME, u"JANE SMITH");
    EXPECT_EQ(decoder.Reader().DrivingLicenseInfo().BIRTHDATE, (TDate{2000, 2, 29}));
}

TEST(SwipeDecoder, ErrorKeepsThePreviousRecordButHoldsTheNewFields) {
    SwipeDecoder decoder;
    decoder.Decode(Example);
    const TSwipeResult outcome =
        decoder.Decode(u"%SMITH JANE?;6007641234567890123=251219870230?" + Track3);
    ASSERT_EQ(outcome.Status, Status::Error);
    EXPECT_EQ(decoder.Reader().DrivingLicenseInfo().OWNERNAME, u"MR. JOHN DOE");
    EXPECT_EQ(decoder.Reader().CardData().TrackData1[0], u"SMITH");
}

} // namespace
