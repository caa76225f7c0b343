#include "tools/SwipeJsonWriter.h"

#include "tools/DecoderJsonString.h"

namespace tolvik {

SwipeJsonWriter::SwipeJsonWriter() : FWriter(AppendDecoderJsonString) {}

void SwipeJsonWriter::Tracks(const TCardData& card) {
    FWriter.Key("tracks");
    FWriter.StartArray();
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

void SwipeJsonWriter::AppendLine(OutputBuffer& out, const SwipeOutcome& outcome,
                                 const TTolvikMagneticStripeReader& reader, bool withTracks,
                                 const TLicenseChecks* checks) {
    FWriter.Reset(out);
    FWriter.StartObject();
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok:
        FLicense.WriteMembers(FWriter, reader.DrivingLicenseInfo(), checks);
        break;
    case SwipeOutcome::Status::Incomplete:
        FWriter.Key("missing_track");
        FWriter.Int(outcome.missingTrack);
        Status("incomplete");
        withTracks = false; // its tracks are not all this swipe's
        break;
    case SwipeOutcome::Status::Error:
        FWriter.Key("error");
        FWriter.Text(outcome.error);
        Status("error");
        break;
    }
    if (withTracks) {
        Tracks(reader.CardData());
    }
    FWriter.EndObject();
    out.Put('\n');
}

} // namespace tolvik
