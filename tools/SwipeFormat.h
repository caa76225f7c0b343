#pragma once

#include "tools/SwipeDecoder.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tolvik {

// Builds the JSON object of one swipe: "status", then for "ok" the licence ("birthdate" as
// "YYYY-MM-DD", null for the missing date), for "incomplete" "missing_track", for "error"
// "error"; with tracks, "tracks" holds the split fields of tracks 1 to 3 (not for
// "incomplete"). Kept across swipes: each object starts as a copy of one that already holds
// the keys, and texts pass through one reused string, which saves most of the allocations of
// building an object key by key.
class SwipeJsonBuilder {
public:
    SwipeJsonBuilder();

    QJsonObject Build(const SwipeOutcome& outcome, const TTolvikMagneticStripeReader& reader,
                      bool withTracks);

private:
    QJsonValue Text(const std::u16string& text);
    QJsonValue BirthDate(const TDate& date);
    QJsonArray Fields(const TTrackData& track);

    QJsonObject FOk;
    QList<qsizetype> FTextAt; // positions of the licence's texts in FOk
    qsizetype FBirthDateAt = 0;
    QJsonObject FIncomplete;
    QJsonObject FError;
    QJsonArray FFourFields;
    QJsonArray FThreeTracks;
    QString FText;
};

// The object of one swipe, as SwipeJsonBuilder builds it.
QJsonObject SwipeToJson(const SwipeOutcome& outcome, const TTolvikMagneticStripeReader& reader,
                        bool withTracks);

// Appends the object as one line of JSON Lines: compact UTF-8 with its line feed.
void AppendJsonLine(QByteArray& out, const QJsonObject& object);
QByteArray JsonLine(const QJsonObject& object);

// The reader's nine-line summary, each line ended by a line feed, then one empty line.
QString SummaryText(const TTolvikMagneticStripeReader& reader);

// Appends SummaryText in UTF-8 without building it as one string first.
void AppendSummaryUtf8(QByteArray& out, const TTolvikMagneticStripeReader& reader);

// Why a swipe did not decode, in a few words, e.g. "track 3 not found".
QString FailureReason(const SwipeOutcome& outcome);

} // namespace tolvik
