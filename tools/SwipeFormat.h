#pragma once

#include "SwipeDecoder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tolvik {

// The JSON object of one swipe: "status", then for "ok" the licence ("birthdate" as
// "YYYY-MM-DD", null for the missing date), for "incomplete" "missing_track", for "error"
// "error"; with tracks, "tracks" holds the split fields of tracks 1 to 3 (not for
// "incomplete").
QJsonObject SwipeToJson(const SwipeOutcome& outcome, const TTolvikMagneticStripeReader& reader,
                        bool withTracks);

// The object as one line of JSON Lines: compact UTF-8 with its line feed.
QByteArray JsonLine(const QJsonObject& object);

// The reader's nine-line summary, each line ended by a line feed, then one empty line.
QString SummaryText(const TTolvikMagneticStripeReader& reader);

// Why a swipe did not decode, in a few words, e.g. "track 3 not found".
QString FailureReason(const SwipeOutcome& outcome);

} // namespace tolvik
