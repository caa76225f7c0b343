#pragma once

#include "records/CsvField.h"

#include <string>
#include <string_view>

namespace tolvik {

// The texts of one decoded licence, one per column, in the columns' order. Views: the caller
// keeps the texts while the row is written.
struct LicenseCsvRow {
    std::u16string_view drivingNo, drivingType, cid, ownerName, sex;
    std::u16string_view birthDate; // YYYY-MM-DD, empty when the card holds none
    std::u16string_view expireDate, issueBy, country;
    // With checks: completed years ("" unknown), "valid"/"invalid", the expiry's check
    // ("valid", "expires_this_month", "expired", "" unknown).
    std::u16string_view age, cidCheck, expiryCheck;
};

// Writes decoded licences as CSV (RFC 4180) in UTF-8: a header row, then a row per licence,
// each ended by CR LF, their fields as CsvFieldWriter writes them (quoted where needed,
// guarded against formulas, control characters visible in the visible form). Standard C++
// only, so that any front end can write the same file.
class LicenseCsvWriter {
public:
    // The UTF-8 byte order mark, which Excel looks for to read a CSV file as UTF-8.
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

    // withChecks: three more columns, age, cid_check and expiry_check.
    explicit LicenseCsvWriter(bool withChecks, ControlForm form = ControlForm::AsDecoded);

    void AppendHeader(std::string& out) const;
    void AppendRow(std::string& out, const LicenseCsvRow& row);

private:
    void AppendField(std::string& out, std::u16string_view text);

    bool FWithChecks;
    CsvFieldWriter FFields;
};

} // namespace tolvik
