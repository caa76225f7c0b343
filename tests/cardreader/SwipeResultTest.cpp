#include "cardreader/SwipeResult.h"

#include <gtest/gtest.h>

using namespace tolvik;

namespace {

const std::u16string Track1 = u"%^DOE$JOHN$MR.^^?";
const std::u16string Track2 = u";6007641234567890123=251219870515?";
const std::u16string Example = Track1 + Track2 + u"+1100 1 12345678 10000?";

// DecodeSwipe follows the reader's own cut: wherever the reader gives up, it names a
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

TEST(DecodeSwipe, NamesTheTrackWhereTheReadersCutStopped) {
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
        const TSwipeResult result = DecodeSwipe(reader);
        EXPECT_EQ(decoded, cut.missingTrack == 0);
        EXPECT_EQ(result.Status, cut.missingTrack == 0 ? TSwipeResult::TStatus::Decoded
                                                       : TSwipeResult::TStatus::Incomplete);
        EXPECT_EQ(result.MissingTrack, cut.missingTrack);
    }
}

// An impossible birth date is an error with the message Process throws, and the licence
// stays the one before.
TEST(DecodeSwipe, ErrorCarriesTheMessageAndKeepsTheLicence) {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(Example);
    ASSERT_EQ(DecodeSwipe(reader), (TSwipeResult{TSwipeResult::TStatus::Decoded, 0, {}}));
    reader.SetRawText(u"%SMITH JANE?;6007641234567890123=251219871315?+1100 1 12345678 10000?");
    EXPECT_EQ(DecodeSwipe(reader),
              (TSwipeResult{TSwipeResult::TStatus::Error, 0, u"Invalid argument to date encode"}));
    EXPECT_EQ(reader.DrivingLicenseInfo().OWNERNAME, u"MR. JOHN DOE");
}

} // namespace
