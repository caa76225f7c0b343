#pragma once

#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/LicenseChecks.h"
#include "records/JsonWriter.h"

#include <string>
#include <string_view>

namespace tolvik {

// Writes a decoded licence's keys and values, as every front end gives them, in sorted
// order: "birthdate" ("YYYY-MM-DD", null for the missing date), with checks "checks" ("age" a
// number or null, "cid" "valid" or "invalid", "expiry" "valid", "expires_this_month",
// "expired" or null when unknown), "cid", "country", "driving_no", "driving_type",
// "expire_date", "issue_by", "ownername", "sex", and "status":"ok".
//
// The texts of the code tables (sex, class, province, country) mostly repeat from licence to
// licence: such a key's JSON is kept and copied while its text stays the same. So one writer
// serves one licence after another, without allocating once its texts are warm.
class LicenseJsonWriter {
public:
    LicenseJsonWriter() = default;
    LicenseJsonWriter(const LicenseJsonWriter&) = delete;
    LicenseJsonWriter& operator=(const LicenseJsonWriter&) = delete;

    // Writes the keys and values into the object that writer has started, which holds no key
    // before them (keys after "status" may follow).
    void WriteMembers(JsonWriter& writer, const TDrivingLicenseInfo& info,
                      const TLicenseChecks* checks);

private:
    // The last text of one key and the JSON written for it.
    struct Repeat {
        std::u16string text;
        std::string json;
        bool valid = false;
    };

    static void CodeText(JsonWriter& writer, std::string_view key, std::u16string_view text,
                         Repeat& last);

    Repeat FSex, FDrivingType, FIssueBy, FCountry;
};

} // namespace tolvik
