#pragma once

#include "records/CsvField.h"
#include "register/RegisterRow.h"

#include <string>

namespace tolvik::reg {

// The register's rows as CSV (RFC 4180, UTF-8, rows ended by CR LF), the fields written as
// every CSV of the program writes them (records/CsvField.h: quoted where needed, guarded
// against spreadsheet formulas): the export of the register window and of tolvik-register.
// A header row names the columns.
class RegisterCsvWriter {
public:
    void AppendHeader(std::string& out) const;
    void AppendRow(std::string& out, const RegisterRow& row);

private:
    void AppendField(std::string& out, std::string_view utf8);

    CsvFieldWriter FFields;
    std::u16string FText; // a field in UTF-16, its storage kept
};

} // namespace tolvik::reg
