#pragma once

#include "register/RegisterFile.h"
#include "register/RegisterSchema.h"
#include "register/RegisterStore.h"
#include "register/SqliteConnection.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tolvik::reg {

class RegisterClock;

struct RegisterOpenOptions {
    std::string path;
    // Make the file when it is missing (the window); tolvik-register never does.
    bool create = false;
    // The settings asked for: a new register takes them (or the defaults); an existing one
    // keeps its own, and the report says when they differ.
    std::optional<int> keepDays;
    std::optional<bool> fullId;
    std::string desk;       // the desk's name, in every row it records
    std::string systemUser; // the account, in every row and audit entry
    const RegisterClock* clock = nullptr;
    NetworkFileSystemCheck networkCheck = IsOnNetworkFileSystem;
    const char* vfs = nullptr; // SQLite's default unless named (tests fail writes with one)
    std::chrono::milliseconds busyTimeout{5000};
    const RegisterSchema* schema = &CurrentRegisterSchema();
};

// What opening the register found, for the window's status and the tool's messages.
struct RegisterOpenReport {
    bool created = false;        // a new file, made now for its user alone
    bool narrowed = false;       // its access was wider and is now its user's alone
    bool settingsDiffer = false; // the settings asked for are not the register's
    int steppedUpFrom = 0;       // the older schema version it was stepped up from, or 0
    RegisterSettings settings;   // the register's own
};

// The register in an SQLite file (see docs/register.md): WAL, synchronous=FULL, a busy
// timeout, secure_delete, foreign keys and temporary tables in memory; deletions are followed
// by a checkpoint that truncates the -wal. One connection, used from one thread at a time.
class SqliteRegisterStore final : public RegisterStore {
public:
    // Throws RegisterFailure; nothing is written to a file that is refused.
    static std::unique_ptr<SqliteRegisterStore> Open(const RegisterOpenOptions& options,
                                                     RegisterOpenReport* report = nullptr);
    ~SqliteRegisterStore() override;

    RegisterSettings Settings() override;
    RecordResult Record(const TDrivingLicenseInfo& licence, const TLicenseChecks& checks,
                        VisitGate& gate) override;
    std::int64_t ForEachRow(const RegisterFilter& filter, ReadPurpose purpose,
                            const std::function<void(const RegisterRow&)>& each) override;
    std::int64_t CountRows(const RegisterFilter& filter) override;
    bool MarkLeft(std::int64_t row) override;
    ErasureResult DeleteRows(const std::vector<std::int64_t>& rows) override;
    ErasureResult DeleteMatching(const RegisterFilter& filter) override;
    PurgeResult PurgeExpired() override;
    PurgeResult PurgeOlderThan(int days) override;
    void SetKeepDays(int days) override;
    ErasureResult SetFullId(bool fullId) override;
    void NoteWindowOpened() override;
    std::vector<AuditEntry> AuditTrail() override;
    bool ErasurePending() const override { return FErasurePending; }
    bool RetryErasure() override;

private:
    SqliteRegisterStore(SqliteConnection connection, const RegisterOpenOptions& options);

    std::string NowText() const;
    void Audit(std::string_view action, std::string_view filter, std::int64_t rows);
    void PurgeOldAudit();
    // After texts were deleted in the committed transaction: their traces leave the
    // full-text index's old segments, then the -wal.
    ErasureResult Erased(std::int64_t rows);
    PurgeResult Purge(std::optional<int> days, bool auditEmpty);

    SqliteConnection FConnection;
    std::string FDesk;
    std::string FUser;
    const RegisterClock& FClock;
    bool FErasurePending = false;
};

} // namespace tolvik::reg
