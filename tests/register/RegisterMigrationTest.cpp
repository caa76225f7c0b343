// Stepping a register up from one schema version to the next, with a version 2 of the tests'
// own: how a later version of the program will step up the registers of this one.
#include "RegisterTestSupport.h"
#include "register/RegisterProblem.h"
#include "register/SqliteConnection.h"
#include "register/VisitGate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tolvik::reg {
namespace {

// The current schema plus one step to version 2 running the given SQL. Options hold a pointer to
// the schema, so the returned value must outlive the open that uses it.
RegisterSchema VersionTwo(std::string_view step) {
    RegisterSchema schema = CurrentRegisterSchema();
    schema.steps.push_back({2, step});
    return schema;
}

// The column's default gives later rows '', while the UPDATE marks the rows that were there when
// the step ran.
constexpr std::string_view AddNote = "ALTER TABLE visits ADD COLUMN note TEXT NOT NULL DEFAULT '';"
                                     " UPDATE visits SET note = 'stepped up';";

class RegisterMigration : public ::testing::Test {
protected:
    // A fresh gate and a different name per row, so each swipe is written; names run "Row A", "Row
    // B" and so on.
    void MakeVersionOne(int rows) {
        const auto store = SqliteRegisterStore::Open(test::Options(FFile, FClock));
        for (int i = 0; i < rows; ++i) {
            VisitGate gate;
            store->Record(test::Licence(u"Row " + std::u16string(1, char16_t(u'A' + i))),
                          test::Checks(), gate);
        }
    }

    test::TempFolder FFolder;
    std::string FFile = FFolder.File("register.sqlite");
    test::FixedClock FClock;
};

TEST_F(RegisterMigration, AnOlderRegisterIsSteppedUpWithItsRows) {
    MakeVersionOne(3);
    const RegisterSchema two = VersionTwo(AddNote);
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.schema = &two;
    RegisterOpenReport report;
    const auto store = SqliteRegisterStore::Open(options, &report);
    // The report names the version the register had before the step.
    EXPECT_EQ(report.steppedUpFrom, 1);
    EXPECT_EQ(store->CountRows({}), 3);
    VisitGate gate;
    store->Record(test::Licence(u"After"), test::Checks(), gate);
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    EXPECT_EQ(look.QueryInt("PRAGMA user_version"), 2);
    // The three rows from before the step were marked by it.
    EXPECT_EQ(look.QueryInt("SELECT count(*) FROM visits WHERE note = 'stepped up'"), 3);
    // The row recorded after the step has only the column's default.
    EXPECT_EQ(look.QueryInt("SELECT count(*) FROM visits WHERE note = ''"), 1);
    // Opened again: nothing more to do.
    SqliteRegisterStore::Open(options, &report);
    // Already at version 2, so no step ran.
    EXPECT_EQ(report.steppedUpFrom, 0);
}

TEST_F(RegisterMigration, ANewRegisterIsMadeAsVersionOneAndSteppedUp) {
    const RegisterSchema two = VersionTwo(AddNote);
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.schema = &two;
    RegisterOpenReport report;
    SqliteRegisterStore::Open(options, &report);
    EXPECT_TRUE(report.created);
    // A new register is not counted as stepped up, even though it was made at version 1 and then
    // stepped.
    EXPECT_EQ(report.steppedUpFrom, 0);
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    EXPECT_EQ(look.QueryInt("PRAGMA user_version"), 2);
    EXPECT_EQ(look.QueryInt("SELECT count(*) FROM pragma_table_info('visits') WHERE name = 'note'"),
              1);
}

TEST_F(RegisterMigration, ANewerRegisterIsRefusedByAnOlderProgramUntouched) {
    const RegisterSchema two = VersionTwo(AddNote);
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.schema = &two;
    // Makes the register at version 2.
    SqliteRegisterStore::Open(options);
    const std::string before = test::ReadBytes(FFile);
    try {
        // The default options carry the current schema, whose newest version is below the file's.
        SqliteRegisterStore::Open(test::Options(FFile, FClock));
        ADD_FAILURE() << "a register of version 2 opened";
    } catch (const RegisterFailure& failure) {
        EXPECT_EQ(failure.Problem(), RegisterProblem::NewerRegister);
    }
    // The refused register was not written to.
    EXPECT_EQ(test::ReadBytes(FFile), before);
}

TEST_F(RegisterMigration, AStepThatFailsLeavesTheVersionItHad) {
    MakeVersionOne(2);
    // The ALTER succeeds and the next statement fails, within the same step.
    const RegisterSchema broken =
        VersionTwo("ALTER TABLE visits ADD COLUMN note TEXT; SELECT no_such_function();");
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.schema = &broken;
    EXPECT_THROW(SqliteRegisterStore::Open(options), RegisterFailure);
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    // The version and the added column were both undone, so a step is applied whole or not at all.
    EXPECT_EQ(look.QueryInt("PRAGMA user_version"), 1);
    EXPECT_EQ(look.QueryInt("SELECT count(*) FROM pragma_table_info('visits') WHERE name = 'note'"),
              0);
    EXPECT_EQ(look.QueryInt("SELECT count(*) FROM visits"), 2);
}

} // namespace
} // namespace tolvik::reg
