/*
 * Writes each swipe as one JSON object through a JsonWriter that is kept and reused, with
 * AppendDecoderJsonString escaping its strings. AppendLine resets the writer onto the caller's
 * buffer, writes the members for the swipe's status, optionally adds the tracks, then closes the
 * object and the line.
 */
#include "tools/SwipeJsonWriter.h"

#include "tools/DecoderJsonString.h"

namespace tolvik {

SwipeJsonWriter::SwipeJsonWriter() : FWriter(AppendDecoderJsonString) {}

void SwipeJsonWriter::Tracks(const TCardData& card) {
    FWriter.Key("tracks");
    FWriter.StartArray();
    // There are always three inner arrays, tracks 1, 2 and 3 in order; a track without fields
    // gives [].
    for (const TTrackData* track : {&card.TrackData1, &card.TrackData2, &card.TrackData3}) {
        FWriter.StartArray();
        for (const std::u16string& field : *track) {
            FWriter.Text(field);
        }
        FWriter.EndArray();
    }
    FWriter.EndArray();
}

void SwipeJsonWriter::Status(std::string_view status) {
    FWriter.Key("status");
    FWriter.PlainString(status);
}

void SwipeJsonWriter::AppendLine(OutputBuffer& out, const TSwipeResult& outcome,
                                 const TTolvikMagneticStripeReader& reader, bool withTracks,
                                 const TLicenseChecks* checks) {
    // Reset comes before StartObject so that every record starts fresh in out.
    FWriter.Reset(out);
    FWriter.StartObject();
    switch (outcome.Status) {
    case TSwipeResult::TStatus::Decoded:
        FLicense.WriteMembers(FWriter, reader.DrivingLicenseInfo(), checks);
        break;
    case TSwipeResult::TStatus::Incomplete:
        FWriter.Key("missing_track");
        FWriter.Int(outcome.MissingTrack);
        Status("incomplete");
        withTracks = false; // its tracks are not all this swipe's
        break;
    case TSwipeResult::TStatus::Error:
        FWriter.Key("error");
        FWriter.Text(outcome.Error);
        Status("error");
        break;
    }
    if (withTracks) {
        Tracks(reader.CardData());
    }
    FWriter.EndObject();
    // The line feed follows EndObject, which makes each swipe exactly one line.
    out.Put('\n');
}

} // namespace tolvik
