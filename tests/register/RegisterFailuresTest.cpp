// What the register says when it cannot record, and real deletion: a busy register, a full
// disk, a medium that cannot be written, erasure while another program reads, and the raw
// bytes of the file and its -wal.
#include "FailingVfs.h"
#include "RegisterTestSupport.h"
#include "register/RegisterProblem.h"
#include "register/SqliteConnection.h"
#include "register/VisitGate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tolvik::reg {
namespace {

// Turns Record's throw into a value EXPECT_EQ can compare: nullopt when the swipe was written,
// otherwise the problem the RegisterFailure carries; any other exception still escapes and fails
// the test.
std::optional<RegisterProblem> RecordProblem(SqliteRegisterStore& store,
                                             const TDrivingLicenseInfo& licence, VisitGate& gate) {
    try {
        store.Record(licence, test::Checks(), gate);
        return std::nullopt;
    } catch (const RegisterFailure& failure) {
        return failure.Problem();
    }
}

// Lowercase, as the trigram index keeps them.
constexpr std::string_view Name = "Zqxjwuvy Kptrlmno";
// The same name in UTF-16, as the licence takes it, while Name is searched for in the raw bytes.
constexpr std::u16string_view Name16 = u"Zqxjwuvy Kptrlmno";
// Pieces of the name as the full-text index stores them; checking each one shows the index's copy
// of the name is erased along with the row.
constexpr std::string_view Trigrams[] = {"zqx", "xjw", "uvy", "kpt", "lmn"};

class RegisterFailures : public ::testing::Test {
protected:
    // Fail takes no handle, so its mode outlasts the test; resetting it here keeps a test that
    // stops early from leaving the next one on a full or read-only disk.
    void TearDown() override { test::Fail(test::VfsFailure::None); }

    // The bytes of the file and of its -wal.
    std::string Bytes() const { return test::ReadBytes(FFile) + test::ReadBytes(FFile + "-wal"); }

    test::TempFolder FFolder;
    // Initialised from FFolder, which is declared before it and so is already built.
    std::string FFile = FFolder.File("register.sqlite");
    test::FixedClock FClock;
    VisitGate FGate;
};

// test::Options allows 100 ms of waiting, so Record gives up on the held lock quickly and reports
// Busy rather than hanging.
TEST_F(RegisterFailures, BusyPastItsTimeoutThenRecordedOnceFree) {
    const auto store = SqliteRegisterStore::Open(test::Options(FFile, FClock));
    SqliteConnection other(FFile, SQLITE_OPEN_READWRITE);
    other.Exec("BEGIN IMMEDIATE"); // another program's write lock
    EXPECT_EQ(RecordProblem(*store, test::Licence(), FGate), RegisterProblem::Busy);
    other.Exec("ROLLBACK");
    // The swipe after "not recorded" is recorded.
    EXPECT_EQ(RecordProblem(*store, test::Licence(), FGate), std::nullopt);
    // An empty filter counts every row; one row shows the failed attempt left nothing behind.
    EXPECT_EQ(store->CountRows({}), 1);
}

TEST_F(RegisterFailures, DiskFullThenRecordedOnceThereIsRoom) {
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.vfs = test::FailingVfsName();
    // Stops here if the VFS could not be registered, before the test would run on the plain VFS.
    ASSERT_NE(options.vfs, nullptr);
    const auto store = SqliteRegisterStore::Open(options);
    // The failure starts after Open, so the schema is written normally and only the swipe meets
    // the full disk.
    test::Fail(test::VfsFailure::DiskFull);
    EXPECT_EQ(RecordProblem(*store, test::Licence(), FGate), RegisterProblem::DiskFull);
    test::Fail(test::VfsFailure::None);
    EXPECT_EQ(RecordProblem(*store, test::Licence(), FGate), std::nullopt);
    EXPECT_EQ(store->CountRows({}), 1);
}

TEST_F(RegisterFailures, ReadOnlyMediumThenRecordedOnceWritable) {
    // Makes the register on the normal VFS; the store is dropped at once, closing its connection.
    SqliteRegisterStore::Open(test::Options(FFile, FClock));
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.vfs = test::FailingVfsName();
    // Where it cannot be written, not even SQLite's -shm can be made.
    test::Fail(test::VfsFailure::ReadOnly);
    try {
        SqliteRegisterStore::Open(options);
        // Reached only if Open returned instead of throwing.
        ADD_FAILURE() << "opened on a read-only medium";
    } catch (const RegisterFailure& failure) {
        EXPECT_EQ(failure.Problem(), RegisterProblem::ReadOnly) << failure.what();
    }
    // Open while the medium turns read-only: it still reads, and records nothing.
    test::Fail(test::VfsFailure::None);
    auto store = SqliteRegisterStore::Open(options);
    // A second open connection keeps the -wal and -shm in place when the first closes, so the
    // later open under ReadOnly finds an -shm it cannot make itself.
    const auto reader = SqliteRegisterStore::Open(options); // -wal and -shm stay
    store.reset();
    test::Fail(test::VfsFailure::ReadOnly);
    store = SqliteRegisterStore::Open(options);
    // Reading still works: zero rows, no throw.
    EXPECT_EQ(store->CountRows({}), 0);
    EXPECT_EQ(RecordProblem(*store, test::Licence(), FGate), RegisterProblem::ReadOnly);
    test::Fail(test::VfsFailure::None);
    // A store opened under ReadOnly keeps files opened read-only, so writing again needs a fresh
    // open.
    store = SqliteRegisterStore::Open(options);
    EXPECT_EQ(RecordProblem(*store, test::Licence(), FGate), std::nullopt);
}

TEST_F(RegisterFailures, ErasurePendingWhileAnotherProgramReadsThenDone) {
    const auto store = SqliteRegisterStore::Open(test::Options(FFile, FClock));
    // Two rows, so the test can show that only the chosen one disappears from the bytes.
    const std::int64_t row =
        store->Record(test::Licence(std::u16string(Name16)), test::Checks(), FGate).row;
    store->Record(test::Licence(u"Someone else"), test::Checks(), FGate);
    SqliteConnection reader(FFile, SQLITE_OPEN_READWRITE);
    // TRUNCATE copies the WAL into the main file and empties the -wal, so the name's bytes are now
    // in the main file, where erasing means overwriting pages.
    reader.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_NE(Bytes().find(Name), std::string::npos); // the name is in the file itself now
    for (const std::string_view trigram : Trigrams) {
        ASSERT_NE(Bytes().find(trigram), std::string::npos) << trigram;
    }
    reader.Exec("BEGIN");
    // BEGIN alone takes no snapshot; this first read starts it, and it stays open until COMMIT.
    EXPECT_EQ(reader.QueryInt("SELECT count(*) FROM visits"), 2); // a snapshot held open

    // The row is gone from queries, but the old pages cannot be overwritten while the reader's
    // snapshot may still need them, so the name stays in the bytes and the result says so.
    const ErasureResult deleted = store->DeleteRows({row});
    EXPECT_EQ(deleted.rows, 1);
    EXPECT_TRUE(deleted.erasurePending);
    EXPECT_TRUE(store->ErasurePending());
    EXPECT_NE(Bytes().find(Name), std::string::npos); // why it is pending
    // Still false: the snapshot is held.
    EXPECT_FALSE(store->RetryErasure());

    reader.Exec("COMMIT");
    // The snapshot is released, so the retry erases and succeeds.
    EXPECT_TRUE(store->RetryErasure());
    EXPECT_FALSE(store->ErasurePending());
    EXPECT_EQ(test::ReadBytes(FFile + "-wal"), ""); // truncated
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes.find(Name), std::string::npos);
    for (const std::string_view trigram : Trigrams) {
        EXPECT_EQ(bytes.find(trigram), std::string::npos) << trigram;
    }
    // The other row survives the erasure.
    EXPECT_NE(bytes.find("Someone else"), std::string::npos);
}

TEST_F(RegisterFailures, DeletedAtOnceWithNobodyReading) {
    const auto store = SqliteRegisterStore::Open(test::Options(FFile, FClock));
    store->Record(test::Licence(std::u16string(Name16)), test::Checks(), FGate);
    RegisterFilter filter;
    // Four characters, enough for the trigram index to serve the search.
    filter.search = "Kptr";
    const ErasureResult deleted = store->DeleteMatching(filter);
    EXPECT_EQ(deleted.rows, 1);
    EXPECT_FALSE(deleted.erasurePending);
    // With no reader holding a snapshot the erasure is finished before DeleteMatching returns.
    EXPECT_EQ(Bytes().find(Name), std::string::npos);
    for (const std::string_view trigram : Trigrams) {
        EXPECT_EQ(Bytes().find(trigram), std::string::npos) << trigram;
    }
}

TEST_F(RegisterFailures, TheFullIdIsInNoByteUnlessFullId) {
    for (const bool fullId : {false, true}) {
        // A new folder each pass, so the second setting starts from an empty register.
        const test::TempFolder folder;
        const std::string path = folder.File("register.sqlite");
        RegisterOpenOptions options = test::Options(path, FClock);
        options.fullId = fullId;
        const auto store = SqliteRegisterStore::Open(options);
        VisitGate gate;
        // The id has 13 digits, so masking keeps "6281" and the bytes hold "*********6281" unless
        // fullId.
        store->Record(test::Licence(u"A", u"4829150736281"), test::Checks(), gate);
        // Read before the checkpoint, which empties the -wal; together the two reads cover the
        // bytes before and after the checkpoint.
        const std::string wal = test::ReadBytes(path + "-wal");
        SqliteConnection(path, SQLITE_OPEN_READWRITE).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const std::string bytes = wal + test::ReadBytes(path);
        EXPECT_EQ(bytes.find("*********6281") != std::string::npos, !fullId) << fullId;
        // The first nine digits, which masking replaces with stars, appear only when the full id
        // is kept.
        EXPECT_EQ(bytes.find("482915073") != std::string::npos, fullId) << fullId;
    }
}

} // namespace
} // namespace tolvik::reg
