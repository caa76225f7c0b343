/*
 * Owns one sqlite3 handle. The constructor opens it with extended result codes, every failing call
 * becomes a SqliteError through Fail, and the handle is closed once, by the destructor or by move
 * assignment; a moved-from object holds null. QueryInt and QueryText prepare a statement and read
 * only the first column of the first row. With no row, they return 0 or empty text.
 */
#include "register/SqliteConnection.h"

#include "register/SqliteError.h"
#include "register/SqliteStatement.h"

#include <sqlite3.h>
#include <utility>

namespace tolvik::reg {

SqliteConnection::SqliteConnection(const std::string& path, int flags, const char* vfs) {
    // With SQLITE_OPEN_EXRESCODE, even a failed open returns an extended code, so rc is the
    // extended code and rc & 0xFF is the primary one.
    const int rc = sqlite3_open_v2(path.c_str(), &FHandle, flags | SQLITE_OPEN_EXRESCODE, vfs);
    if (rc != SQLITE_OK) {
        // The handle holds the message even when the open failed, and must be closed.
        const int systemError = FHandle != nullptr ? sqlite3_system_errno(FHandle) : 0;
        const std::string message =
            FHandle != nullptr ? sqlite3_errmsg(FHandle) : sqlite3_errstr(rc);
        // The message and error number are copied out first, because closing frees the handle that
        // holds them.
        Close();
        throw SqliteError(rc & 0xFF, rc, systemError, message);
    }
}

SqliteConnection::~SqliteConnection() {
    Close();
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        Close();
        FHandle = std::exchange(other.FHandle, nullptr);
    }
    return *this;
}

void SqliteConnection::Close() noexcept {
    // v2: statements still open (none should be) keep the connection until they are done.
    sqlite3_close_v2(std::exchange(FHandle, nullptr));
}

void SqliteConnection::Exec(const char* sql) {
    const int rc = sqlite3_exec(FHandle, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
}

std::int64_t SqliteConnection::QueryInt(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.Int(0) : 0;
}

std::string SqliteConnection::QueryText(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? std::string(statement.Text(0)) : std::string();
}

std::int64_t SqliteConnection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(FHandle);
}

std::int64_t SqliteConnection::Changes() const {
    return sqlite3_changes64(FHandle);
}

void SqliteConnection::Fail(int rc) const {
    throw SqliteError(rc & 0xFF, rc, sqlite3_system_errno(FHandle), sqlite3_errmsg(FHandle));
}

} // namespace tolvik::reg
