/*
 * Checks how decoded swipes are written out: one JSON line per swipe from SwipeJsonWriter, the
 * summary text with its UTF-8 form, and the failure reason. Each check runs a swipe through a
 * SwipeDecoder, hands its TSwipeResult and Reader to a writer that appends to an OutputBuffer, and
 * compares the buffer's bytes with the expected text. Most checks use a fresh decoder per swipe.
 * Two tests instead share one decoder, and one of them also shares a writer and a buffer, so that
 * nothing can carry over from one swipe's line to the next.
 */
#include "tools/SwipeFormat.h"

#include "tests/tools/ExampleTracks.h"
#include "tools/SwipeJsonWriter.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tolvik;
using namespace tolvik::test;

namespace {

// Takes exactly GetSize bytes instead of stopping at the first NUL.
std::string Text(const OutputBuffer& buffer) {
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A fresh decoder on every call, so no earlier swipe's state can reach the line.
std::string JsonLine(const std::u16string& swipe, bool withTracks) {
    SwipeDecoder decoder;
    const TSwipeResult outcome = decoder.Decode(swipe);
    OutputBuffer out;
    SwipeJsonWriter().AppendLine(out, outcome, decoder.Reader(), withTracks);
    return Text(out);
}

struct JsonCase {
    const char* name;
    std::u16string swipe;
    bool withTracks;
    const char* line; // UTF-8, as written
};

// Keys are expected in alphabetical order. A missing birth date is null, and a year below 1000 is
// padded to four digits (999 becomes "0999"). "tracks" is added only when requested, and never for
// an incomplete swipe; an error swipe carries the tracks of that same swipe.
const JsonCase JsonCases[] = {
    {"Example", Example, false,
     "{\"birthdate\":\"1987-05-15\",\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom "
     "of Thailand\",\"driving_no\":\"12345678\",\"driving_type\":\"ผู้ขับรถส่วนบุคคลชนิดที่ "
     "1\",\"expire_date\":\"2512\",\"issue_by\":\"ชัยนาท\",\"ownername\":\"MR. JOHN "
     "DOE\",\"sex\":\"ชาย\",\"status\":\"ok\"}\n"},
    {"MissingBirthDateIsNull", u"%A?;6007641234567890123=2512?+?", false,
     "{\"birthdate\":null,\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom of "
     "Thailand\",\"driving_no\":\"\",\"driving_type\":\"\",\"expire_date\":\"\",\"issue_by\":"
     "\"\",\"ownername\":\"A\",\"sex\":\"\",\"status\":\"ok\"}\n"},
    {"YearBelowOneThousandIsPadded", u"%A?;X=251209990101?+?", false,
     "{\"birthdate\":\"0999-01-01\",\"cid\":\"\",\"country\":\"\",\"driving_no\":\"\","
     "\"driving_type\":\"\",\"expire_date\":\"2512\",\"issue_by\":\"\",\"ownername\":\"A\","
     "\"sex\":\"\",\"status\":\"ok\"}\n"},
    {"ExampleWithTracks", Example, true,
     "{\"birthdate\":\"1987-05-15\",\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom "
     "of Thailand\",\"driving_no\":\"12345678\",\"driving_type\":\"ผู้ขับรถส่วนบุคคลชนิดที่ "
     "1\",\"expire_date\":\"2512\",\"issue_by\":\"ชัยนาท\",\"ownername\":\"MR. JOHN "
     "DOE\",\"sex\":\"ชาย\",\"status\":\"ok\",\"tracks\":[[\"DOE\",\"JOHN\",\"MR.\",\"\"],["
     "\"6007641234567890123\",\"251219870515\",\"\",\"\"],[\"1100\",\"1\",\"12345678\","
     "\"10000\"]]}\n"},
    {"Incomplete", Track1, false, "{\"missing_track\":2,\"status\":\"incomplete\"}\n"},
    {"IncompleteHasNoTracks", Track1, true, "{\"missing_track\":2,\"status\":\"incomplete\"}\n"},
    {"Error", Track1 + u";6007641234567890123=251219870229?" + Track3, false,
     "{\"error\":\"Invalid argument to date encode\",\"status\":\"error\"}\n"},
    {"ErrorWithItsOwnTracks", u"%X?;6007641234567890123=251219870229?+1 2?", true,
     "{\"error\":\"Invalid argument to date encode\",\"status\":\"error\",\"tracks\":[[\"X\","
     "\"\",\"\",\"\"],[\"6007641234567890123\",\"251219870229\",\"\",\"\"],[\"1\",\"2\",\"\","
     "\"\"]]}\n"},
    // Non-ASCII text stays raw UTF-8; quotes, backslashes and control characters are escaped.
    {"EscapesOnlyWhatJsonNeeds", u"%\"\\\tก\uFFFD?;=?+?", false,
     "{\"birthdate\":null,\"cid\":\"\",\"country\":\"\",\"driving_no\":\"\",\"driving_type\":"
     "\"\",\"expire_date\":\"\",\"issue_by\":\"\",\"ownername\":\"\\\"\\\\\\tก\xef\xbf\xbd\","
     "\"sex\":\"\",\"status\":\"ok\"}\n"},
    // Control characters as \u00xx with lower-case digits, half of a surrogate pair as
    // \udxxx; a whole pair and U+007F stay raw.
    {"ControlCharactersAndLoneSurrogates",
     std::u16string(u"%A\x1f\x0b\x7f B\U0001F600 C?;") + char16_t(0xDE00) + u"=?+\xD83D?", true,
     "{\"birthdate\":null,\"cid\":\"\",\"country\":\"\",\"driving_no\":\"\",\"driving_type\":"
     "\"\",\"expire_date\":\"\",\"issue_by\":\"\",\"ownername\":\"C B\xf0\x9f\x98\x80 "
     "A\\u001f\\u000b\x7f\",\"sex\":\"\",\"status\":\"ok\",\"tracks\":[[\"A\\u001f\\u000b\x7f\","
     "\"B\xf0\x9f\x98\x80\",\"C\",\"\"],[\"\\ude00\",\"\",\"\",\"\"],[\"\\ud83d\",\"\",\"\",\"\"]]}"
     "\n"},
};

// Each line is compared byte for byte, including its closing newline.
TEST(SwipeJsonWriter, WritesTheContractKeysAndValues) {
    for (const JsonCase& json : JsonCases) {
        SCOPED_TRACE(json.name);
        EXPECT_EQ(JsonLine(json.swipe, json.withTracks), std::string(json.line));
    }
}

// One writer, one decoder and one buffer run every case forward and then backward. The expected
// text is simply the lines joined together, so any field carried over between swipes shows up as a
// mismatch.
TEST(SwipeJsonWriter, OneWriterAndReaderForEverySwipe) {
    // Nothing of an earlier swipe's object stays in a later one, in either order.
    SwipeJsonWriter writer;
    SwipeDecoder decoder;
    OutputBuffer out;
    std::string expected;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(JsonCases); ++i) {
            // In the second pass the index runs backward: with 10 cases, i = 0 picks case 9.
            const JsonCase& json = JsonCases[pass == 0 ? i : std::size(JsonCases) - 1 - i];
            const TSwipeResult outcome = decoder.Decode(json.swipe);
            writer.AppendLine(out, outcome, decoder.Reader(), json.withTracks);
            expected += json.line;
        }
    }
    EXPECT_EQ(Text(out), expected);
}

TEST(SwipeJsonWriter, FollowsTheReaderThroughSwipes) {
    // A track missing after a decoded swipe reports the missing track, not the old licence.
    SwipeDecoder decoder;
    decoder.Decode(Example);
    // A track 1 and track 2 swipe with no track 3, right after a swipe that decoded.
    const TSwipeResult outcome = decoder.Decode(Track1 + u";6007641234567890123=251219870515?");
    OutputBuffer out;
    SwipeJsonWriter().AppendLine(out, outcome, decoder.Reader(), true);
    EXPECT_EQ(Text(out), "{\"missing_track\":3,\"status\":\"incomplete\"}\n");
}

TEST(SummaryText, NineLinesAndAnEmptyOne) {
    SwipeDecoder decoder;
    // The "." separator makes the birth date read 15.05.1987; the expected text ends with an empty
    // line, so it finishes with "\n\n".
    decoder.SetDateSeparator(u".");
    ASSERT_EQ(decoder.Decode(Example).Status, TSwipeResult::TStatus::Decoded);
    EXPECT_EQ(QString::fromStdU16String(SummaryText(decoder.Reader())),
              QStringLiteral(u"1234567890123\nชาย\nDOB = 15.05.1987\nMR. JOHN DOE\n"
                             u"ผู้ขับรถส่วนบุคคลชนิดที่ 1\n12345678\n2512\nชัยนาท\n"
                             u"ประเทศไทย Kingdom of Thailand\n\n"));
}

TEST(AppendSummaryUtf8, TheSummaryInUtf8AfterWhatIsThere) {
    // Byte for byte, also for lone surrogates at a line's end and start and a whole pair
    // (QString::toUtf8 writes '?' for half a pair).
    const std::u16string loneSurrogates =
        std::u16string(u"%^DOE\xD800$JOHN$\U0001F600MR.^^?;60076") + char16_t(0xDE00) +
        u"890123456789=251219870515?" + Track3;
    // One Example swipe and one whose fields hold lone surrogates and a surrogate pair. In each
    // case the bytes must equal "earlier\n" followed by SummaryText converted with
    // QString::toUtf8.
    for (const std::u16string& swipe : {Example, loneSurrogates}) {
        SwipeDecoder decoder;
        ASSERT_EQ(decoder.Decode(swipe).Status, TSwipeResult::TStatus::Decoded);
        OutputBuffer out;
        // Written first, so the test shows that the summary is appended after what the buffer
        // already holds.
        AppendBytes(out, "earlier\n");
        AppendSummaryUtf8(out, decoder.Reader());
        // Hex dumps are compared so that a failure shows which byte differs.
        EXPECT_EQ(QByteArray::fromStdString(Text(out)).toHex(' ').toStdString(),
                  ("earlier\n" + QString::fromStdU16String(SummaryText(decoder.Reader())).toUtf8())
                      .toHex(' ')
                      .toStdString());
    }
}

TEST(AppendFailureReason, SaysWhy) {
    // An incomplete swipe gives a sentence naming the missing track; an error passes its message
    // through. Neither is expected to end in a newline.
    const std::pair<TSwipeResult, const char*> cases[] = {
        {{TSwipeResult::TStatus::Incomplete, 2, {}}, "incomplete swipe: track 2 not found"},
        {{TSwipeResult::TStatus::Error, 0, u"Invalid argument to date encode"},
         "Invalid argument to date encode"},
    };
    for (const auto& [outcome, reason] : cases) {
        OutputBuffer out;
        AppendFailureReason(out, outcome);
        EXPECT_EQ(Text(out), reason);
    }
}

} // namespace
