/*
 * Writes the licence CSV: a header, then one row per licence, each ended by CR LF. Every field
 * passes through one CsvFieldWriter, so quoting, formula guards and the control form apply alike
 * to all fields. The check columns come last, so leaving them out only shortens each line.
 */
#include "records/LicenseCsvWriter.h"

namespace tolvik {

LicenseCsvWriter::LicenseCsvWriter(bool withChecks, ControlForm form)
    : FWithChecks(withChecks), FFields(form) {}

void LicenseCsvWriter::AppendHeader(std::string& out) const {
    out += "driving_no,driving_type,cid,ownername,sex,birthdate,expire_date,issue_by,country";
    if (FWithChecks) {
        out += ",age,cid_check,expiry_check";
    }
    out += "\r\n";
}

void LicenseCsvWriter::AppendRow(std::string& out, const LicenseCsvRow& row) {
    const std::u16string_view fields[] = {
        row.drivingNo,  row.drivingType, row.cid,     row.ownerName, row.sex,      row.birthDate,
        row.expireDate, row.issueBy,     row.country, row.age,       row.cidCheck, row.expiryCheck};
    // Without checks the last three entries are dropped, giving 9 fields instead of 12, which
    // matches the shorter header.
    const std::size_t count = FWithChecks ? std::size(fields) : std::size(fields) - 3;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendField(out, fields[i]);
    }
    out += "\r\n";
}

void LicenseCsvWriter::AppendField(std::string& out, std::u16string_view text) {
    FFields.Append(out, text);
}

} // namespace tolvik
