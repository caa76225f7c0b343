#include "tools/SwipeFormat.h"

#include "cardreader/Date.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tolvik;

namespace {

const QString Track1 = QStringLiteral("%^DOE$JOHN$MR.^^?");
const QString Track3 = QStringLiteral("+1100 1 12345678 10000?");
const QString Example = Track1 + ";6007641234567890123=251219870515?" + Track3;

QByteArray Line(const QString& swipe, bool withTracks) {
    SwipeDecoder decoder;
    const SwipeOutcome outcome = decoder.Decode(swipe);
    return JsonLine(SwipeToJson(outcome, decoder.Reader(), withTracks));
}

struct JsonCase {
    const char* name;
    QString swipe;
    bool withTracks;
    const char* line; // UTF-8, as written
};

const JsonCase JsonCases[] = {
    {"Example", Example, false,
     "{\"birthdate\":\"1987-05-15\",\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom "
     "of Thailand\",\"driving_no\":\"12345678\",\"driving_type\":\"ผู้ขับรถส่วนบุคคลชนิดที่ "
     "1\",\"expire_date\":\"2512\",\"issue_by\":\"ชัยนาท\",\"ownername\":\"MR. JOHN "
     "DOE\",\"sex\":\"ชาย\",\"status\":\"ok\"}\n"},
    {"MissingBirthDateIsNull", "%A?;6007641234567890123=2512?+?", false,
     "{\"birthdate\":null,\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom of "
     "Thailand\",\"driving_no\":\"\",\"driving_type\":\"\",\"expire_date\":\"\",\"issue_by\":"
     "\"\",\"ownername\":\"A\",\"sex\":\"\",\"status\":\"ok\"}\n"},
    {"YearBelowOneThousandIsPadded", "%A?;X=251209990101?+?", false,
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
    {"Error", Track1 + ";6007641234567890123=251219870229?" + Track3, false,
     "{\"error\":\"Invalid argument to date encode\",\"status\":\"error\"}\n"},
    {"ErrorWithItsOwnTracks", "%X?;6007641234567890123=251219870229?+1 2?", true,
     "{\"error\":\"Invalid argument to date encode\",\"status\":\"error\",\"tracks\":[[\"X\","
     "\"\",\"\",\"\"],[\"6007641234567890123\",\"251219870229\",\"\",\"\"],[\"1\",\"2\",\"\","
     "\"\"]]}\n"},
    // Non-ASCII text stays raw UTF-8; quotes, backslashes and control characters are escaped.
    {"EscapesOnlyWhatJsonNeeds", QStringLiteral(u"%\"\\\tก\uFFFD?;=?+?"), false,
     "{\"birthdate\":null,\"cid\":\"\",\"country\":\"\",\"driving_no\":\"\",\"driving_type\":"
     "\"\",\"expire_date\":\"\",\"issue_by\":\"\",\"ownername\":\"\\\"\\\\\\tก\xef\xbf\xbd\","
     "\"sex\":\"\",\"status\":\"ok\"}\n"},
};

TEST(SwipeToJson, WritesTheContractKeysAndValues) {
    for (const JsonCase& json : JsonCases) {
        SCOPED_TRACE(json.name);
        EXPECT_EQ(Line(json.swipe, json.withTracks).toStdString(), std::string(json.line));
    }
}

TEST(SwipeJsonBuilder, OneBuilderAndReaderForEverySwipe) {
    // Nothing of an earlier swipe's object stays in a later one, in either order.
    SwipeJsonBuilder builder;
    SwipeDecoder decoder;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(JsonCases); ++i) {
            const JsonCase& json = JsonCases[pass == 0 ? i : std::size(JsonCases) - 1 - i];
            SCOPED_TRACE(json.name);
            const SwipeOutcome outcome = decoder.Decode(json.swipe);
            QByteArray line("earlier\n");
            AppendJsonLine(line, builder.Build(outcome, decoder.Reader(), json.withTracks));
            EXPECT_EQ(line.toStdString(), "earlier\n" + std::string(json.line));
        }
    }
}

TEST(SwipeToJson, FollowsTheReaderThroughSwipes) {
    // A track missing after a decoded swipe reports the missing track, not the old licence.
    SwipeDecoder decoder;
    decoder.Decode(Example);
    const SwipeOutcome outcome = decoder.Decode(Track1 + ";6007641234567890123=251219870515?");
    const QJsonObject object = SwipeToJson(outcome, decoder.Reader(), true);
    EXPECT_EQ(object.keys(), (QStringList{"missing_track", "status"}));
    EXPECT_EQ(object.value("missing_track").toInt(), 3);
}

TEST(SummaryText, NineLinesAndAnEmptyOne) {
    SetDateSeparator(u".");
    SwipeDecoder decoder;
    ASSERT_EQ(decoder.Decode(Example).status, SwipeOutcome::Status::Ok);
    EXPECT_EQ(SummaryText(decoder.Reader()),
              QStringLiteral(u"1234567890123\nชาย\nDOB = 15.05.1987\nMR. JOHN DOE\n"
                             u"ผู้ขับรถส่วนบุคคลชนิดที่ 1\n12345678\n2512\nชัยนาท\n"
                             u"ประเทศไทย Kingdom of Thailand\n\n"));
    SetDateSeparator(u"/");
}

TEST(AppendSummaryUtf8, TheSummaryInUtf8AfterWhatIsThere) {
    // Byte for byte, also for a lone surrogate at a line's end (QString::toUtf8 writes '?').
    const QString loneSurrogate =
        QStringLiteral(u"%^DOE\xD800$JOHN$MR.^^?;6007641234567890123=251219870515?") + Track3;
    for (const QString& swipe : {Example, loneSurrogate}) {
        SwipeDecoder decoder;
        ASSERT_EQ(decoder.Decode(swipe).status, SwipeOutcome::Status::Ok);
        QByteArray out("earlier\n");
        AppendSummaryUtf8(out, decoder.Reader());
        EXPECT_EQ(out.toHex(' ').toStdString(),
                  ("earlier\n" + SummaryText(decoder.Reader()).toUtf8()).toHex(' ').toStdString());
    }
}

TEST(FailureReason, SaysWhy) {
    EXPECT_EQ(FailureReason({SwipeOutcome::Status::Incomplete, 2, {}}),
              "incomplete swipe: track 2 not found");
    EXPECT_EQ(FailureReason({SwipeOutcome::Status::Error, 0, "Invalid argument to date encode"}),
              "Invalid argument to date encode");
}

} // namespace
