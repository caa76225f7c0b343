/*
 * Turns register rows into CSV lines: the id, then twelve text fields, each converted to UTF-16
 * and passed through the shared CsvFieldWriter.
 */
#include "register/RegisterCsvWriter.h"

#include "cardreader/TextEncoding.h"

namespace tolvik::reg {

void RegisterCsvWriter::AppendHeader(std::string& out) const {
    out += "id,read_time,desk,system_user,driving_no,driving_type,ownername,cid,expire_date,"
           "age,cid_check,expiry_check,left_time\r\n";
}

void RegisterCsvWriter::AppendRow(std::string& out, const RegisterRow& row) {
    out += std::to_string(row.id);
    // A missing age becomes an empty field, not 0.
    const std::string age = row.age ? std::to_string(*row.age) : std::string();
    // The order must match the columns of AppendHeader.
    const std::string_view fields[] = {row.readTime,  row.desk,         row.systemUser,
                                       row.licenceNo, row.licenceClass, row.name,
                                       row.cid,       row.expiry,       age,
                                       row.cidCheck,  row.expiryCheck,  row.leftTime};
    for (const std::string_view field : fields) {
        out += ',';
        AppendField(out, field);
    }
    out += "\r\n";
}

void RegisterCsvWriter::AppendField(std::string& out, std::string_view utf8) {
    // Each field is converted into the member FText, so successive fields reuse one buffer, and
    // that is why AppendRow is not const.
    AssignUtf16(FText, utf8);
    FFields.Append(out, FText);
}

} // namespace tolvik::reg
