#include "register/SqliteTransaction.h"

#include "register/SqliteConnection.h"

#include <sqlite3.h>

namespace tolvik::reg {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : FConnection(connection) {
    FConnection.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    // A failed COMMIT may have ended the transaction already: rollback only an open one.
    if (FOpen && sqlite3_get_autocommit(FConnection.Handle()) == 0) {
        sqlite3_exec(FConnection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::Commit() {
    FConnection.Exec("COMMIT");
    FOpen = false;
}

} // namespace tolvik::reg
