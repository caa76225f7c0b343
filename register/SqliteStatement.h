#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

namespace tolvik::reg {

class SqliteConnection;

// One prepared statement of a connection, finalized when it goes. Parameters are bound by
// their index from 1, columns read by theirs from 0: values reach SQL only as bound values,
// never as text of the statement. Every failure throws SqliteError.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    // The text is copied by SQLite.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // True with a row to read, false when the statement is done.
    bool Step();
    // Ready to run again; the bindings stay.
    void Reset();

    std::int64_t Int(int column) const;
    // Valid until the next Step or Reset.
    std::string_view Text(int column) const;
    bool IsNull(int column) const;

private:
    SqliteConnection& FConnection;
    sqlite3_stmt* FStatement = nullptr;
};

} // namespace tolvik::reg
