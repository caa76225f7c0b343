#pragma once

#include "cardreader/LicenseChecks.h"
#include "records/JsonWriter.h"
#include "records/LicenseJsonWriter.h"
#include "records/OutputBuffer.h"
#include "tools/SwipeDecoder.h"

#include <string_view>

namespace tolvik {

// Writes the JSON object of one swipe as a line of JSON Lines: compact UTF-8 with its line
// feed, keys in sorted order. For "ok" the licence's keys and values as LicenseJsonWriter
// writes them ("status" among them, with checks "checks"), for "incomplete" "missing_track",
// for "error" "error"; with tracks, "tracks" holds the split fields of tracks 1 to 3 (not for
// "incomplete").
//
// Texts are escaped as they have always been: the few that RapidJSON would write otherwise,
// with control characters or halves of surrogate pairs, in the decoder's own form
// (AppendDecoderJsonString). A swipe costs no allocation once the buffers are warm.
class SwipeJsonWriter {
public:
    SwipeJsonWriter();
    SwipeJsonWriter(const SwipeJsonWriter&) = delete;
    SwipeJsonWriter& operator=(const SwipeJsonWriter&) = delete;

    void AppendLine(OutputBuffer& out, const TSwipeResult& outcome,
                    const TTolvikMagneticStripeReader& reader, bool withTracks,
                    const TLicenseChecks* checks = nullptr);

private:
    void Tracks(const TCardData& card);
    void Status(std::string_view status);

    JsonWriter FWriter;
    LicenseJsonWriter FLicense;
};

} // namespace tolvik
