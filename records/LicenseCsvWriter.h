#pragma once

#include "records/VisibleControls.h"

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
// each ended by CR LF. A field is quoted when it holds a comma, a double quote, CR or LF,
// its double quotes doubled. Where a part of a field could start a formula in a spreadsheet
// that splits on ",", ";" or Tab (the field's start, or what follows such a separator or a
// line end in it), an apostrophe goes before it (see FormulaGuardBefore), inside the quotes
// where the field is quoted. Any other field is written as it is. Half of a surrogate pair,
// which UTF-8 cannot hold, becomes U+FFFD. In the visible form (for a terminal) control
// characters are shown as VisibleControls shows them, so that CR and LF no longer need
// quotes. Standard C++ only, so that any front end can write the same file.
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
    ControlForm FForm;
    std::u16string FGuarded; // a field with its formula guards, its storage kept
    std::u16string FVisible; // a field in the visible form, its storage kept
};

} // namespace tolvik
