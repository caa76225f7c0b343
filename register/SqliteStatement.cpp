/*
 * Wraps one prepared SQLite statement. The constructor prepares it, the Bind calls fill its
 * parameters, Step runs it row by row and the column readers read the current row, until the
 * destructor finalizes it. Each failing SQLite call is handed to the connection's Fail with its
 * result code. Step also resets the statement before the error leaves, so the same statement can
 * be stepped again.
 */
#include "register/SqliteStatement.h"

#include "register/SqliteConnection.h"

#include <sqlite3.h>

namespace tolvik::reg {

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql)
    : FConnection(connection) {
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and run many times
    // rather than once.
    const int rc = sqlite3_prepare_v3(connection.Handle(), sql.data(), int(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &FStatement, nullptr);
    if (rc != SQLITE_OK) {
        FConnection.Fail(rc);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(FStatement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(FStatement, index, value);
    if (rc != SQLITE_OK) {
        FConnection.Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // An empty view may have no storage: SQLite would take its null pointer for NULL.
    const int rc = sqlite3_bind_text64(FStatement, index, text.empty() ? "" : text.data(),
                                       text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        FConnection.Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    const int rc = sqlite3_bind_null(FStatement, index);
    if (rc != SQLITE_OK) {
        FConnection.Fail(rc);
    }
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(FStatement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement's own error is the connection's last one; reset so it can run again.
    const int code = sqlite3_extended_errcode(FConnection.Handle());
    try {
        FConnection.Fail(code);
    } catch (...) {
        sqlite3_reset(FStatement);
        throw;
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(FStatement);
}

// A NULL column reads as 0 here, so IsNull is the way to tell the two apart.
std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(FStatement, column);
}

std::string_view SqliteStatement::Text(int column) const {
    // sqlite3_column_text is called before sqlite3_column_bytes so that the byte count is that of
    // the UTF-8 text just produced.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, std::size_t(sqlite3_column_bytes(FStatement, column))};
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(FStatement, column) == SQLITE_NULL;
}

} // namespace tolvik::reg
