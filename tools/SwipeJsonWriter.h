#pragma once

#include "cardreader/LicenseChecks.h"
#include "tools/OutputBuffer.h"
#include "tools/SwipeDecoder.h"

#include <rapidjson/encodings.h>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>

namespace tolvik {

// Writes the JSON object of one swipe as a line of JSON Lines: compact UTF-8 with its line
// feed, keys in sorted order. "status", then for "ok" the licence ("birthdate" as
// "YYYY-MM-DD", null for the missing date), for "incomplete" "missing_track", for "error"
// "error"; with tracks, "tracks" holds the split fields of tracks 1 to 3 (not for
// "incomplete"); with checks, an "ok" object holds them under "checks": "age" (a number or
// null), "cid" ("valid" or "invalid"), "expiry" ("valid", "expires_this_month", "expired", or
// null when unknown).
//
// RapidJSON's writer takes the reader's UTF-16 texts as they are, escapes them and writes
// their UTF-8 straight into the output buffer, so a swipe costs no allocation once the
// buffers are warm. The texts of the code tables (sex, class, province, country) mostly
// repeat from swipe to swipe: such a key's JSON is kept and copied while its text stays the
// same. Texts are escaped as they have always been (Qt's form): the few that RapidJSON would
// write otherwise, with control characters or halves of surrogate pairs, are escaped by Qt.
class SwipeJsonWriter {
public:
    SwipeJsonWriter() = default;
    SwipeJsonWriter(const SwipeJsonWriter&) = delete;
    SwipeJsonWriter& operator=(const SwipeJsonWriter&) = delete;

    void AppendLine(OutputBuffer& out, const SwipeOutcome& outcome,
                    const TTolvikMagneticStripeReader& reader, bool withTracks,
                    const TLicenseChecks* checks = nullptr);

private:
    // RapidJSON's writer, which also takes strings that need no escaping as they are.
    class Writer : public rapidjson::Writer<OutputBuffer, rapidjson::UTF16<char16_t>,
                                            rapidjson::UTF8<char>> {
    public:
        void PlainString(std::string_view text);
        void WrittenString(std::string_view json); // already in JSON form, quotes included
        // Whether what is written now goes straight into the swipe's object.
        bool InOuterObject() const { return level_stack_.GetSize() == sizeof(Level); }
    };

    // The last text of one key and the JSON written for it.
    struct Repeat {
        std::u16string text;
        std::string json;
        bool valid = false;
    };

    // Keys are plain ASCII names; those of the swipe's object come in sorted order (checked
    // in debug builds). Each value follows its key.
    void Key(std::string_view key);
    void String(std::u16string_view text);
    void Text(std::string_view key, std::u16string_view text);
    void CodeText(std::string_view key, std::u16string_view text, Repeat& last);
    void BirthDate(std::string_view key, const TDate& date);
    void Tracks(std::string_view key, const TCardData& card);
    void Status(std::string_view status);
    void Checks(std::string_view key, const TLicenseChecks& checks);

    void OkObject(const TDrivingLicenseInfo& info, const TLicenseChecks* checks);

    Writer FWriter;
    OutputBuffer* FOut = nullptr;
    std::string_view FLastKey; // of the swipe's object
    Repeat FSex, FDrivingType, FIssueBy, FCountry;
};

} // namespace tolvik
