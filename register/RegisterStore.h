#pragma once

#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/LicenseChecks.h"
#include "register/AuditEntry.h"
#include "register/RegisterFilter.h"
#include "register/RegisterRow.h"
#include "register/RegisterSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvik::reg {

class VisitGate;

enum class RecordOutcome {
    Recorded,
    AlreadyRecorded, // the same licence was recorded within the visit's window, and its row is
                     // there
};

struct RecordResult {
    RecordOutcome outcome = RecordOutcome::Recorded;
    std::int64_t row = 0; // the row recorded now, or the one that recorded it before
};

// What a deletion did: the rows deleted, and whether their texts may still be in the -wal
// because another connection was reading (erasure pending: done by a later RetryErasure).
struct ErasureResult {
    std::int64_t rows = 0;
    bool erasurePending = false;
};

struct PurgeResult : ErasureResult {
    // The clock is behind the newest row (newestRow, its time): nothing was purged.
    bool clockBehind = false;
    std::string newestRow;
};

// Why rows are read: the window's own view (not audited: the window's opening is), or a list
// or an export, which the audit trail notes.
enum class ReadPurpose { View, List, Export };

// The desk register: licences read at the desk, kept for the register's keep-days, found
// again, marked when their holders leave, and deleted for real. Every operation throws
// RegisterFailure when it cannot be done. An embedded SQLite file is one store; a server
// shared by several desks can be another behind the same operations.
class RegisterStore {
public:
    virtual ~RegisterStore() = default;

    virtual RegisterSettings Settings() = 0;

    // Records a decoded licence with its checks, unless gate has a recording of the same
    // licence within its window whose row is still in the register: that check and the row's
    // insertion are one write transaction. The identification number is kept masked unless
    // the register's full-id setting. gate remembers what was recorded.
    virtual RecordResult Record(const TDrivingLicenseInfo& licence, const TLicenseChecks& checks,
                                VisitGate& gate) = 0;

    // Hands each row of filter to each, newest first; gives their number.
    virtual std::int64_t ForEachRow(const RegisterFilter& filter, ReadPurpose purpose,
                                    const std::function<void(const RegisterRow&)>& each) = 0;
    virtual std::int64_t CountRows(const RegisterFilter& filter) = 0;

    // The row's holder left now; false if there is no such row or it was marked before.
    virtual bool MarkLeft(std::int64_t row) = 0;

    // Deletes rows for real (audited: the number deleted).
    virtual ErasureResult DeleteRows(const std::vector<std::int64_t>& rows) = 0;
    virtual ErasureResult DeleteMatching(const RegisterFilter& filter) = 0;
    // The rows older than the register's keep-days, unless the clock is behind the newest
    // row; and the audit trail's entries older than a year.
    virtual PurgeResult PurgeExpired() = 0;
    // The rows read more than days × 24 hours ago (0: every row).
    virtual PurgeResult PurgeOlderThan(int days) = 0;

    // Settings, audited. Turning full-id off masks the numbers kept whole so far.
    virtual void SetKeepDays(int days) = 0;
    virtual ErasureResult SetFullId(bool fullId) = 0;

    // The register window was opened (audited, with the number of rows).
    virtual void NoteWindowOpened() = 0;
    // Oldest first.
    virtual std::vector<AuditEntry> AuditTrail() = 0;

    // Whether deleted texts may still be in the -wal, and another try to erase them (true
    // when done).
    virtual bool ErasurePending() const = 0;
    virtual bool RetryErasure() = 0;
};

} // namespace tolvik::reg
