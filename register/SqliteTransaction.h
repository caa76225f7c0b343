#pragma once

namespace tolvik::reg {

class SqliteConnection;

// A write transaction begun with BEGIN IMMEDIATE: the write lock is taken at the start,
// waiting up to the busy timeout, so that a transaction that reads and then writes never
// fails at its first write (a deferred one gets SQLITE_BUSY there at once, whatever the
// timeout). Rolled back when it goes without Commit.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteConnection& FConnection;
    bool FOpen = true;
};

} // namespace tolvik::reg
