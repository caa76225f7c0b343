#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace tolvik::reg {

// One connection to an SQLite database, closed when it goes. Move-only. Every failure throws
// SqliteError.
class SqliteConnection {
public:
    // flags: SQLITE_OPEN_*; vfs: the name of a registered VFS, or null for the default.
    // Extended result codes are always on.
    SqliteConnection(const std::string& path, int flags, const char* vfs = nullptr);
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Handle() const { return FHandle; }

    // Runs statements that give no rows the caller wants.
    void Exec(const char* sql);
    // The integer of a statement's first column of its first row (a PRAGMA's value).
    std::int64_t QueryInt(const char* sql);
    // The text of a statement's first column of its first row, empty without one.
    std::string QueryText(const char* sql);
    std::int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t Changes() const;

    // Throws the SqliteError of result code rc with the connection's message.
    [[noreturn]] void Fail(int rc) const;

private:
    void Close() noexcept;

    sqlite3* FHandle = nullptr;
};

} // namespace tolvik::reg
