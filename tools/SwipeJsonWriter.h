#pragma once

#include "tools/OutputBuffer.h"
#include "tools/SwipeDecoder.h"

#include <rapidjson/encodings.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace tolvik {

// Writes the JSON object of one swipe as a line of JSON Lines: compact UTF-8 with its line
// feed, keys in sorted order. "status", then for "ok" the licence ("birthdate" as
// "YYYY-MM-DD", null for the missing date), for "incomplete" "missing_track", for "error"
// "error"; with tracks, "tracks" holds the split fields of tracks 1 to 3 (not for
// "incomplete").
//
// RapidJSON's writer takes the reader's UTF-16 texts as they are and writes their UTF-8
// straight into the output buffer, so a swipe costs no allocation once the buffers are warm.
// Texts are escaped as they have always been (Qt's form): the few that RapidJSON would write
// otherwise, with control characters or halves of surrogate pairs, are escaped by Qt.
class SwipeJsonWriter {
public:
    SwipeJsonWriter() = default;
    SwipeJsonWriter(const SwipeJsonWriter&) = delete;
    SwipeJsonWriter& operator=(const SwipeJsonWriter&) = delete;

    void AppendLine(OutputBuffer& out, const SwipeOutcome& outcome,
                    const TTolvikMagneticStripeReader& reader, bool withTracks);

private:
    using Utf16ToUtf8Writer =
        rapidjson::Writer<OutputBuffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<char>>;

    // RapidJSON's writer, and a string value written as JSON elsewhere.
    class Writer : public Utf16ToUtf8Writer {
    public:
        void WrittenString(std::string_view json);
    };

    // Keys must come in sorted order (checked in debug builds); each value follows its key.
    void Key(std::u16string_view key);
    void String(std::u16string_view text);
    void Text(std::u16string_view key, std::u16string_view text);
    void BirthDate(std::u16string_view key, const TDate& date);
    void Tracks(std::u16string_view key, const TCardData& card);

    void OkObject(const TDrivingLicenseInfo& info);

    Writer FWriter;
    std::u16string_view FLastKey; // of the object being written
};

} // namespace tolvik
