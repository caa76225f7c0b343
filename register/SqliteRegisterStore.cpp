#include "register/SqliteRegisterStore.h"

#include "cardreader/TextEncoding.h"
#include "register/IdMasking.h"
#include "register/RegisterClock.h"
#include "register/RegisterHeader.h"
#include "register/RegisterProblem.h"
#include "register/RegisterQuery.h"
#include "register/RegisterTime.h"
#include "register/SqliteError.h"
#include "register/SqliteStatement.h"
#include "register/SqliteTransaction.h"
#include "register/VisitGate.h"

#include <cerrno>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

namespace tolvik::reg {

namespace {

constexpr std::int64_t Day = 86400;
// Audit rows older than this many days are removed by PurgeOldAudit, which runs during each Purge
// that reaches its delete step.
constexpr int AuditKeepDays = 365;

// Classifies the OS error number saved with a SqliteError: write-protected, access-denied and
// permission errors make the register read-only instead of a general failure.
bool SystemSaysReadOnly(int error) {
#ifdef _WIN32
    return error == 19 /* ERROR_WRITE_PROTECT */ || error == 5 /* ERROR_ACCESS_DENIED */;
#else
    return error == EROFS || error == EACCES || error == EPERM;
#endif
}

// A full disk or an exhausted quota counts as DiskFull, even when SQLite reports it only as a
// plain I/O error.
bool SystemSaysFull(int error) {
#ifdef _WIN32
    return error == 112 /* ERROR_DISK_FULL */ || error == 39 /* ERROR_HANDLE_DISK_FULL */;
#else
    return error == ENOSPC || error == EDQUOT;
#endif
}

// Maps on the primary code. CANTOPEN and IOERR also look at the system error, so an IOERR with
// ENOSPC becomes DiskFull and a CANTOPEN with EACCES becomes ReadOnly. Any code not listed becomes
// Failed.
RegisterProblem ProblemOf(const SqliteError& error) {
    switch (error.Code()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RegisterProblem::Busy;
    case SQLITE_FULL:
        return RegisterProblem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return RegisterProblem::ReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return RegisterProblem::NotARegister;
    case SQLITE_CANTOPEN:
        return SystemSaysReadOnly(error.SystemError()) ? RegisterProblem::ReadOnly
                                                       : RegisterProblem::CannotOpen;
    case SQLITE_IOERR:
        if (SystemSaysReadOnly(error.SystemError())) {
            return RegisterProblem::ReadOnly;
        }
        if (SystemSaysFull(error.SystemError())) {
            return RegisterProblem::DiskFull;
        }
        return RegisterProblem::Failed;
    default:
        return RegisterProblem::Failed;
    }
}

// Runs work, SQLite's failures told as the register's.
template <class Work> auto Guarded(Work&& work) -> decltype(work()) {
    // Only SqliteError is translated; RegisterFailure and std::invalid_argument thrown inside work
    // pass through unchanged. The return type follows work's, so the same wrapper serves lambdas
    // that return a value and lambdas that return void.
    try {
        return work();
    } catch (const SqliteError& error) {
        throw RegisterFailure(ProblemOf(error), error.what());
    }
}

// Unknown falls through to an empty name, which is what gets bound as expiry_check for such a
// licence.
std::string_view ExpiryCheckName(TExpiryCheck check) {
    switch (check) {
    case TExpiryCheck::Valid:
        return "valid";
    case TExpiryCheck::ExpiresThisMonth:
        return "expires_this_month";
    case TExpiryCheck::Expired:
        return "expired";
    case TExpiryCheck::Unknown:
        break;
    }
    return {};
}

// "all rows", "a date range", "a name search", or both.
std::string FilterKind(const RegisterFilter& filter) {
    // Only the kind of filter reaches the audit, never its dates or its search text.
    if (filter.HasDates() && filter.HasSearch()) {
        return "a date range and a name search";
    }
    if (filter.HasDates()) {
        return "a date range";
    }
    if (filter.HasSearch()) {
        return "a name search";
    }
    return "all rows";
}

// Reads columns by position, so the order must match the SELECT list RegisterQuery::RowsSql
// produces. Column 10 (age) is the only one read as an optional; a NULL age becomes nullopt.
void ReadRow(const SqliteStatement& statement, RegisterRow& row) {
    row.id = statement.Int(0);
    row.readTime = statement.Text(1);
    row.desk = statement.Text(2);
    row.systemUser = statement.Text(3);
    row.licenceNo = statement.Text(4);
    row.licenceClass = statement.Text(5);
    row.name = statement.Text(6);
    row.expiry = statement.Text(7);
    row.cidCheck = statement.Text(8);
    row.expiryCheck = statement.Text(9);
    row.age = statement.IsNull(10) ? std::nullopt : std::optional<int>(int(statement.Int(10)));
    row.cid = statement.Text(11);
    row.leftTime = statement.Text(12);
}

// Only the first row is read; a file with no settings row is reported as NotARegister and not as
// an SQL failure.
RegisterSettings ReadSettings(SqliteConnection& connection) {
    SqliteStatement statement(connection, "SELECT keep_days, full_id FROM settings");
    if (!statement.Step()) {
        throw RegisterFailure(RegisterProblem::NotARegister, "a register without its settings");
    }
    return {int(statement.Int(0)), statement.Int(1) != 0};
}

// Throws std::invalid_argument, not RegisterFailure, and runs before anything touches the file or
// a transaction.
void CheckKeepDays(int days) {
    if (days < RegisterSettings::MinKeepDays || days > RegisterSettings::MaxKeepDays) {
        throw std::invalid_argument("keep-days must be 1 to 3650");
    }
}

// The connection's settings, which hold for this connection only, before anything else.
void SetPragmas(SqliteConnection& connection) {
    // journal_mode answers with the mode actually in force. Any answer other than wal means WAL
    // could not be turned on, and that is reported as ReadOnly.
    if (connection.QueryText("PRAGMA journal_mode = WAL") != "wal") {
        throw RegisterFailure(RegisterProblem::ReadOnly, "the register's journal cannot be made");
    }
    // FULL sync makes each commit durable, secure_delete overwrites freed content so erased visits
    // do not linger in the file, and foreign_keys enforcement must be switched on per connection.
    connection.Exec("PRAGMA synchronous = FULL; PRAGMA secure_delete = ON;"
                    " PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY");
}

} // namespace

std::unique_ptr<SqliteRegisterStore> SqliteRegisterStore::Open(const RegisterOpenOptions& options,
                                                               RegisterOpenReport* report) {
    // The clock is dereferenced when the store is built and then used for every timestamp, so a
    // missing one is refused before the file is touched.
    if (options.clock == nullptr) {
        throw std::invalid_argument("the register needs a clock");
    }
    // A keep-days value is checked only when one is given; otherwise the stored setting is used as
    // is.
    if (options.keepDays) {
        CheckKeepDays(*options.keepDays);
    }
    const RegisterSchema& schema = *options.schema;
    // The file is made or found before SQLite opens it, and its facts (created, narrowed, empty,
    // schemaVersion) steer the rest of Open. A caller's networkCheck replaces
    // IsOnNetworkFileSystem.
    const RegisterFileFacts facts = PrepareRegisterFile(
        options.path, options.create,
        options.networkCheck ? options.networkCheck : IsOnNetworkFileSystem, schema.Newest());
    RegisterOpenReport found;
    found.created = facts.created;
    found.narrowed = facts.narrowed;
    // Everything from here runs under Guarded, so an SQLite failure while opening, creating or
    // stepping up surfaces as RegisterFailure. The local connection is then closed by its
    // destructor as the exception leaves.
    return Guarded([&] {
        // Never made by SQLite (PrepareRegisterFile made or found it), never through a link.
        SqliteConnection connection(
            options.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX,
            options.vfs);
        // A statement that meets another connection's lock keeps retrying for up to busyTimeout
        // before it reports busy.
        sqlite3_busy_timeout(connection.Handle(), int(options.busyTimeout.count()));
        sqlite3_extended_result_codes(connection.Handle(), 1);
        int version = facts.schemaVersion;
        if (facts.empty) {
            // Made whole in the rollback journal's mode, so that the file has its header
            // before any -wal can hold it; another program may be making it at once.
            SqliteTransaction transaction(connection);
            // Checked inside the transaction: an empty schema is created here, but a schema that
            // already exists was made meanwhile and must carry the register's application_id.
            if (connection.QueryInt("SELECT count(*) FROM sqlite_schema") == 0) {
                CreateFirstVersion(connection, schema);
                SqliteStatement settings(connection,
                                         "INSERT INTO settings (one, keep_days, full_id)"
                                         " VALUES (1, ?1, ?2)");
                settings
                    .Bind(1, std::int64_t(
                                 options.keepDays.value_or(RegisterSettings::DefaultKeepDays)))
                    .Bind(2, std::int64_t(options.fullId.value_or(false)));
                settings.Step();
                // CreateFirstVersion builds version 1, and StepUp below raises it to
                // schema.Newest().
                version = 1;
            } else if (connection.QueryInt("PRAGMA application_id") !=
                       std::int64_t(RegisterApplicationId)) {
                throw RegisterFailure(RegisterProblem::NotARegister,
                                      "an SQLite database of another program");
            } else {
                version = int(connection.QueryInt("PRAGMA user_version"));
            }
            transaction.Commit();
        }
        SetPragmas(connection);
        if (!facts.empty) {
            // The file's own header may be older than its -wal.
            version = int(connection.QueryInt("PRAGMA user_version"));
            // A register written by a newer program is refused rather than read with a schema this
            // code does not know.
            if (version > schema.Newest()) {
                throw RegisterFailure(RegisterProblem::NewerRegister,
                                      "a register of a newer schema version");
            }
        }
        // Example: a file at version 2, with Newest() at 4, is stepped up from 2. steppedUpFrom is
        // reported only for files that already held a register, not for one created at version 1
        // moments ago.
        if (version < schema.Newest()) {
            StepUp(connection, schema, version);
            if (!facts.empty) {
                found.steppedUpFrom = version;
            }
        }
        std::unique_ptr<SqliteRegisterStore> store(
            new SqliteRegisterStore(std::move(connection), options));
        // Read after the step-up, so the settings come from the schema that Newest() describes.
        found.settings = ReadSettings(store->FConnection);
        // The -wal and -shm exist once the register has been read in WAL mode.
        NarrowCompanionFiles(options.path);
        // True when keep-days or full-id given in options disagree with the stored values; Open
        // itself never changes the stored settings.
        found.settingsDiffer = (options.keepDays && *options.keepDays != found.settings.keepDays) ||
                               (options.fullId && *options.fullId != found.settings.fullId);
        // The report is written only on success; a throw leaves the caller's report untouched.
        if (report != nullptr) {
            *report = found;
        }
        return store;
    });
}

SqliteRegisterStore::SqliteRegisterStore(SqliteConnection connection,
                                         const RegisterOpenOptions& options)
    : FConnection(std::move(connection)), FDesk(options.desk), FUser(options.systemUser),
      FClock(*options.clock) {}

SqliteRegisterStore::~SqliteRegisterStore() = default;

// The offset is taken for the instant itself, so times on either side of an offset change each
// carry their own offset.
std::string SqliteRegisterStore::NowText() const {
    const std::int64_t now = FClock.Now();
    return IsoTime(now, FClock.OffsetAt(now));
}

// Opens no transaction of its own: the audit row commits or rolls back together with the change
// made by the caller's transaction.
void SqliteRegisterStore::Audit(std::string_view action, std::string_view filter,
                                std::int64_t rows) {
    SqliteStatement statement(FConnection,
                              "INSERT INTO audit (time, system_user, action, filter, rows)"
                              " VALUES (?1, ?2, ?3, ?4, ?5)");
    statement.Bind(1, NowText()).Bind(2, FUser).Bind(3, action).Bind(4, filter).Bind(5, rows);
    statement.Step();
}

void SqliteRegisterStore::PurgeOldAudit() {
    // unixepoch reads the stored time with its offset, so rows written at any desk offset compare
    // in epoch seconds. The cutoff is now minus 365 × 86400 = 31,536,000 seconds.
    SqliteStatement statement(FConnection, "DELETE FROM audit WHERE unixepoch(time) < ?1");
    statement.Bind(1, FClock.Now() - AuditKeepDays * Day);
    statement.Step();
}

RegisterSettings SqliteRegisterStore::Settings() {
    return Guarded([&] { return ReadSettings(FConnection); });
}

RecordResult SqliteRegisterStore::Record(const TDrivingLicenseInfo& licence,
                                         const TLicenseChecks& checks, VisitGate& gate) {
    return Guarded([&] {
        // A pending erasure is tried again before new rows are added, so that a busy checkpoint
        // from an earlier deletion is not left waiting.
        if (FErasurePending) {
            RetryErasure();
        }
        SqliteTransaction transaction(FConnection);
        // The gate's remembered row counts only if it still exists; if it was deleted since, the
        // visit is recorded again.
        if (const auto earlier = gate.RecentRow(licence)) {
            SqliteStatement there(FConnection, "SELECT 1 FROM visits WHERE id = ?1");
            there.Bind(1, *earlier);
            if (there.Step()) {
                // Returns without committing; nothing has been written at this point.
                return RecordResult{RecordOutcome::AlreadyRecorded, *earlier};
            }
        }
        // Read for every record, so a full-id change made through this store or another one
        // applies from the next row.
        const bool fullId = ReadSettings(FConnection).fullId;
        SqliteStatement insert(
            FConnection,
            "INSERT INTO visits (read_time, desk, system_user, licence_no, licence_class, name,"
            " expiry, cid_check, expiry_check, age, cid)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        insert.Bind(1, NowText())
            .Bind(2, FDesk)
            .Bind(3, FUser)
            .Bind(4, ToUtf8(licence.DRIVING_NO))
            .Bind(5, ToUtf8(licence.DRIVING_TYPE))
            .Bind(6, ToUtf8(licence.OWNERNAME))
            .Bind(7, ToUtf8(licence.EXPIRE_DATE))
            .Bind(8, checks.Cid == TCidCheck::Valid ? "valid" : "invalid")
            .Bind(9, ExpiryCheckName(checks.Expiry))
            .Bind(11, fullId ? ToUtf8(licence.CID) : MaskedId(licence.CID));
        // Age is bound on its own because a licence may have none, and then the column gets NULL.
        if (checks.Age) {
            insert.Bind(10, std::int64_t(*checks.Age));
        } else {
            insert.BindNull(10);
        }
        insert.Step();
        // Read on this connection before the commit, so it is the id of this insert.
        const std::int64_t row = FConnection.LastInsertRowId();
        transaction.Commit();
        // The gate learns the row only after the commit succeeds, so a failed insert never turns
        // into a duplicate guard.
        gate.Remember(licence, row);
        return RecordResult{RecordOutcome::Recorded, row};
    });
}

std::int64_t SqliteRegisterStore::ForEachRow(const RegisterFilter& filter, ReadPurpose purpose,
                                             const std::function<void(const RegisterRow&)>& each) {
    // Each row is handed to each while the statement is still open, one at a time. If each throws,
    // reading stops and no audit row is written.
    return Guarded([&] {
        const RegisterQuery query(filter, FClock);
        SqliteStatement statement(FConnection, query.RowsSql());
        query.Bind(statement);
        RegisterRow row;
        std::int64_t count = 0;
        while (statement.Step()) {
            ReadRow(statement, row);
            each(row);
            ++count;
        }
        // Ends the read before the audit's write transaction begins.
        statement.Reset();
        // Viewing on screen is not audited. Listing and exporting record the filter kind and how
        // many rows were handed out.
        if (purpose != ReadPurpose::View) {
            SqliteTransaction transaction(FConnection);
            Audit(purpose == ReadPurpose::Export ? "export" : "list", FilterKind(filter), count);
            transaction.Commit();
        }
        return count;
    });
}

// Counting writes no audit row.
std::int64_t SqliteRegisterStore::CountRows(const RegisterFilter& filter) {
    return Guarded([&] {
        const RegisterQuery query(filter, FClock);
        SqliteStatement statement(FConnection, query.CountSql());
        query.Bind(statement);
        return statement.Step() ? statement.Int(0) : 0;
    });
}

// Only a row with no leaving time yet gets one. False means the row does not exist or was already
// marked, since Changes() is then 0.
bool SqliteRegisterStore::MarkLeft(std::int64_t row) {
    return Guarded([&] {
        SqliteTransaction transaction(FConnection);
        SqliteStatement statement(FConnection, "UPDATE visits SET left_time = ?1"
                                               " WHERE id = ?2 AND left_time IS NULL");
        statement.Bind(1, NowText()).Bind(2, row);
        statement.Step();
        const bool marked = FConnection.Changes() > 0;
        transaction.Commit();
        return marked;
    });
}

// With zero rows, no checkpoint is tried and the current pending state is reported. Otherwise
// pending is set and a checkpoint is tried at once. The result carries the count and whether the
// erasure still waits.
ErasureResult SqliteRegisterStore::Erased(std::int64_t rows) {
    if (rows == 0) {
        return {0, FErasurePending};
    }
    FErasurePending = true;
    RetryErasure();
    return {rows, FErasurePending};
}

// The full-text index keeps a deleted row's trigrams in its older segments until they are
// merged: 'optimize' merges them all, in the deletion's own transaction, and secure_delete
// zeroes the pages they leave.
static void MergeSearchIndex(SqliteConnection& connection) {
    connection.Exec("INSERT INTO visits_search (visits_search) VALUES ('optimize')");
}

// One prepared statement serves every id, and Reset lets it be rebound. Unknown or repeated ids
// add 0 to deleted, because Changes() counts only the last step's rows.
ErasureResult SqliteRegisterStore::DeleteRows(const std::vector<std::int64_t>& rows) {
    return Guarded([&] {
        SqliteTransaction transaction(FConnection);
        SqliteStatement statement(FConnection, "DELETE FROM visits WHERE id = ?1");
        std::int64_t deleted = 0;
        for (const std::int64_t row : rows) {
            statement.Bind(1, row);
            statement.Step();
            deleted += FConnection.Changes();
            statement.Reset();
        }
        if (deleted > 0) {
            MergeSearchIndex(FConnection);
        }
        // Audited even when nothing was removed.
        Audit("delete", "chosen rows", deleted);
        transaction.Commit();
        // Erased runs after the commit, because a checkpoint can copy only committed pages out of
        // the -wal.
        return Erased(deleted);
    });
}

// The subquery names visits v for the WHERE text RegisterQuery builds, the same class ForEachRow
// and CountRows use, so the filter selects the same rows in all three. All the matching rows go in
// one statement.
ErasureResult SqliteRegisterStore::DeleteMatching(const RegisterFilter& filter) {
    return Guarded([&] {
        const RegisterQuery query(filter, FClock);
        SqliteTransaction transaction(FConnection);
        SqliteStatement statement(FConnection, "DELETE FROM visits WHERE id IN"
                                               " (SELECT v.id FROM visits v" +
                                                   query.Where() + ")");
        query.Bind(statement);
        statement.Step();
        const std::int64_t deleted = FConnection.Changes();
        if (deleted > 0) {
            MergeSearchIndex(FConnection);
        }
        Audit("delete", FilterKind(filter), deleted);
        transaction.Commit();
        return Erased(deleted);
    });
}

// keepDays 0, which only PurgeOlderThan(0) passes, deletes every visit and skips the clock check.
PurgeResult SqliteRegisterStore::Purge(std::optional<int> days, bool auditEmpty) {
    return Guarded([&] {
        SqliteTransaction transaction(FConnection);
        const std::int64_t now = FClock.Now();
        const int keepDays = days.value_or(ReadSettings(FConnection).keepDays);
        PurgeResult result;
        if (keepDays > 0) {
            SqliteStatement newest(FConnection, "SELECT read_time FROM visits"
                                                " ORDER BY unixepoch(read_time) DESC LIMIT 1");
            SqliteStatement newestTime(FConnection, "SELECT max(unixepoch(read_time)) FROM visits");
            // A newest read time later than now means the clock is behind. Nothing is deleted, and
            // the result carries that row's stored read_time text so the caller can show it.
            if (newestTime.Step() && !newestTime.IsNull(0) && newestTime.Int(0) > now) {
                result.clockBehind = true;
                if (newest.Step()) {
                    result.newestRow = newest.Text(0);
                }
                result.erasurePending = FErasurePending;
                // Returns before any delete or audit, without committing.
                return result;
            }
        }
        if (keepDays > 0) {
            SqliteStatement statement(FConnection,
                                      "DELETE FROM visits WHERE unixepoch(read_time) < ?1");
            // Example: keepDays 30 deletes rows read before now minus 2,592,000 seconds.
            statement.Bind(1, now - std::int64_t(keepDays) * Day);
            statement.Step();
        } else {
            FConnection.Exec("DELETE FROM visits");
        }
        const std::int64_t deleted = FConnection.Changes();
        if (deleted > 0) {
            MergeSearchIndex(FConnection);
        }
        // PurgeExpired audits only when it removed rows; PurgeOlderThan audits even an empty
        // purge.
        if (deleted > 0 || auditEmpty) {
            Audit("purge", "older than " + std::to_string(keepDays) + " days", deleted);
        }
        // Old audit rows are trimmed on every purge that gets this far, including one that deleted
        // nothing.
        PurgeOldAudit();
        transaction.Commit();
        // Only the ErasureResult part of result is overwritten; clockBehind and newestRow keep
        // their default values.
        static_cast<ErasureResult&>(result) = Erased(deleted);
        return result;
    });
}

PurgeResult SqliteRegisterStore::PurgeExpired() {
    return Purge(std::nullopt, false);
}

PurgeResult SqliteRegisterStore::PurgeOlderThan(int days) {
    // 0 is allowed and erases every visit; a negative value is refused before any transaction
    // starts.
    if (days < 0) {
        throw std::invalid_argument("days must be 0 or more");
    }
    return Purge(days, true);
}

void SqliteRegisterStore::SetKeepDays(int days) {
    // Checked outside Guarded, so a bad value reaches the caller as std::invalid_argument. The
    // change is audited with 0 rows.
    CheckKeepDays(days);
    Guarded([&] {
        SqliteTransaction transaction(FConnection);
        SqliteStatement statement(FConnection, "UPDATE settings SET keep_days = ?1");
        statement.Bind(1, std::int64_t(days));
        statement.Step();
        Audit("set keep-days", std::to_string(days), 0);
        transaction.Commit();
    });
}

// Turning full-id on affects only future rows. Turning it off masks the existing whole numbers,
// and the masked count is reported through Erased like deleted rows, because the whole numbers
// must also leave the -wal.
ErasureResult SqliteRegisterStore::SetFullId(bool fullId) {
    return Guarded([&] {
        SqliteTransaction transaction(FConnection);
        SqliteStatement statement(FConnection, "UPDATE settings SET full_id = ?1");
        statement.Bind(1, std::int64_t(fullId));
        statement.Step();
        std::int64_t masked = 0;
        if (!fullId) {
            // The numbers kept whole so far are masked as new rows are.
            SqliteStatement whole(FConnection, "SELECT id, cid FROM visits WHERE cid <> ''"
                                               " AND substr(cid, 1, 1) <> '*'");
            SqliteStatement mask(FConnection, "UPDATE visits SET cid = ?1 WHERE id = ?2");
            std::u16string cid;
            while (whole.Step()) {
                // Converted back to UTF-16 so that MaskedId gets the same form it gets from a
                // licence's CID in Record.
                AssignUtf16(cid, whole.Text(1));
                mask.Bind(1, MaskedId(cid)).Bind(2, whole.Int(0));
                mask.Step();
                mask.Reset();
                ++masked;
            }
            if (masked > 0) {
                MergeSearchIndex(FConnection);
            }
        }
        Audit("set full-id", fullId ? "on" : "off", masked);
        transaction.Commit();
        return Erased(masked);
    });
}

// The count is read outside the transaction and records how many visits existed when the window
// opened.
void SqliteRegisterStore::NoteWindowOpened() {
    Guarded([&] {
        const std::int64_t rows = FConnection.QueryInt("SELECT count(*) FROM visits");
        SqliteTransaction transaction(FConnection);
        Audit("open register window", "", rows);
        transaction.Commit();
    });
}

// Returns the whole trail in id order, copying each text column before the next Step, after which
// SQLite's column text is no longer valid.
std::vector<AuditEntry> SqliteRegisterStore::AuditTrail() {
    return Guarded([&] {
        SqliteStatement statement(FConnection, "SELECT id, time, system_user, action, filter,"
                                               " rows FROM audit ORDER BY id");
        std::vector<AuditEntry> entries;
        while (statement.Step()) {
            entries.push_back({statement.Int(0), std::string(statement.Text(1)),
                               std::string(statement.Text(2)), std::string(statement.Text(3)),
                               std::string(statement.Text(4)), statement.Int(5)});
        }
        return entries;
    });
}

// Returns true when nothing waits. The checkpoint's first column is its busy flag: 0 means the WAL
// was fully copied back and truncated. Any SqliteError is swallowed here rather than translated,
// so Erased never throws from a failed checkpoint.
bool SqliteRegisterStore::RetryErasure() {
    if (!FErasurePending) {
        return true;
    }
    try {
        // TRUNCATE waits (the busy timeout) for the readers of older pages; while one stays,
        // its result row says busy, with no error.
        SqliteStatement checkpoint(FConnection, "PRAGMA wal_checkpoint(TRUNCATE)");
        if (checkpoint.Step() && checkpoint.Int(0) == 0) {
            FErasurePending = false;
        }
    } catch (const SqliteError&) {
        // Busy or failed: still pending, tried again later.
    }
    return !FErasurePending;
}

} // namespace tolvik::reg
