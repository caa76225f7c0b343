#pragma once

#include "register/RegisterFilter.h"

#include <cstdint>
#include <string>

namespace tolvik::reg {

class RegisterClock;
class SqliteStatement;

// The rows of a filter as SQL of fixed text whose values are bound: ?1 and ?2 the first
// second of the date range and the first after it (only with dates), ?3 the full-text
// phrase (when the index can find the text), ?4 the LIKE pattern. The index narrows, the
// LIKE decides, so that every search matches as LIKE does (ASCII letters in either case)
// whichever way it goes. Rows are aliased v.
class RegisterQuery {
public:
    RegisterQuery(const RegisterFilter& filter, const RegisterClock& clock);

    // " WHERE ..." or "".
    const std::string& Where() const { return FWhere; }
    // Every column of the rows, newest first.
    std::string RowsSql() const;
    std::string CountSql() const;

    void Bind(SqliteStatement& statement) const;

private:
    const RegisterFilter& FFilter;
    std::int64_t FStart;
    std::int64_t FEnd;
    bool FIndexed = false;
    std::string FWhere;
};

} // namespace tolvik::reg
