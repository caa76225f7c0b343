#include "register/RegisterSchema.h"

#include "register/RegisterHeader.h"
#include "register/SqliteConnection.h"
#include "register/SqliteTransaction.h"

#include <string>

namespace tolvik::reg {

namespace {

// Version 1. Times are ISO 8601 with the desk's offset; they are ordered and compared by
// unixepoch() of that text, which an index holds. The full-text index (trigrams: any three
// characters, Thai too) finds a search text anywhere in the name, the licence number and the
// identification number as kept; it keeps none of the texts itself (content='visits') and
// follows the rows through the triggers. The audit trail refers to no row.
constexpr std::string_view FirstVersion = R"sql(
CREATE TABLE settings (
    one INTEGER PRIMARY KEY CHECK (one = 1),
    keep_days INTEGER NOT NULL CHECK (keep_days BETWEEN 1 AND 3650),
    full_id INTEGER NOT NULL CHECK (full_id IN (0, 1))
);
CREATE TABLE visits (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    read_time TEXT NOT NULL,
    desk TEXT NOT NULL,
    system_user TEXT NOT NULL,
    licence_no TEXT NOT NULL,
    licence_class TEXT NOT NULL,
    name TEXT NOT NULL,
    expiry TEXT NOT NULL,
    cid_check TEXT NOT NULL,
    expiry_check TEXT NOT NULL,
    age INTEGER,
    cid TEXT NOT NULL,
    left_time TEXT
);
CREATE INDEX visits_by_time ON visits (unixepoch(read_time));
CREATE VIRTUAL TABLE visits_search USING fts5 (
    name, licence_no, cid, content = 'visits', content_rowid = 'id', tokenize = 'trigram'
);
CREATE TRIGGER visits_search_insert AFTER INSERT ON visits BEGIN
    INSERT INTO visits_search (rowid, name, licence_no, cid)
        VALUES (new.id, new.name, new.licence_no, new.cid);
END;
CREATE TRIGGER visits_search_delete AFTER DELETE ON visits BEGIN
    INSERT INTO visits_search (visits_search, rowid, name, licence_no, cid)
        VALUES ('delete', old.id, old.name, old.licence_no, old.cid);
END;
CREATE TRIGGER visits_search_update AFTER UPDATE OF name, licence_no, cid ON visits BEGIN
    INSERT INTO visits_search (visits_search, rowid, name, licence_no, cid)
        VALUES ('delete', old.id, old.name, old.licence_no, old.cid);
    INSERT INTO visits_search (rowid, name, licence_no, cid)
        VALUES (new.id, new.name, new.licence_no, new.cid);
END;
CREATE TABLE audit (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time TEXT NOT NULL,
    system_user TEXT NOT NULL,
    action TEXT NOT NULL,
    filter TEXT NOT NULL,
    rows INTEGER NOT NULL
);
CREATE INDEX audit_by_time ON audit (unixepoch(time));
)sql";

} // namespace

const RegisterSchema& CurrentRegisterSchema() {
    static const RegisterSchema schema{FirstVersion, {}};
    return schema;
}

void CreateFirstVersion(SqliteConnection& connection, const RegisterSchema& schema) {
    connection.Exec(std::string(schema.first).c_str());
    connection.Exec(("PRAGMA application_id = " + std::to_string(RegisterApplicationId) +
                     "; PRAGMA user_version = 1")
                        .c_str());
}

void StepUp(SqliteConnection& connection, const RegisterSchema& schema, int from) {
    for (const RegisterSchema::Step& step : schema.steps) {
        if (step.version <= from) {
            continue;
        }
        SqliteTransaction transaction(connection);
        // Another program may have stepped it up meanwhile.
        if (connection.QueryInt("PRAGMA user_version") < step.version) {
            connection.Exec(std::string(step.sql).c_str());
            connection.Exec(("PRAGMA user_version = " + std::to_string(step.version)).c_str());
        }
        transaction.Commit();
    }
}

} // namespace tolvik::reg
