// The register in its SQLite file: schema, rows, once per visit, search, purge and audit.
#include "register/SqliteRegisterStore.h"

#include "RegisterTestSupport.h"
#include "register/RegisterHeader.h"
#include "register/RegisterProblem.h"
#include "register/RegisterQuery.h"
#include "register/SqliteConnection.h"
#include "register/SqliteStatement.h"
#include "register/VisitGate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tolvik::reg {
namespace {

using test::FixedClock;
using test::Licence;

constexpr std::int64_t Day = 86400;

class RegisterStore : public ::testing::Test {
protected:
    // report may be null when the test does not look at it.
    std::unique_ptr<SqliteRegisterStore> Open(RegisterOpenReport* report = nullptr) {
        return SqliteRegisterStore::Open(test::Options(FFile, FClock), report);
    }

    std::vector<RegisterRow> Rows(SqliteRegisterStore& store, const RegisterFilter& filter = {}) {
        std::vector<RegisterRow> rows;
        // View is the purpose that leaves no audit entry, so reading rows here does not change the
        // trail.
        store.ForEachRow(filter, ReadPurpose::View,
                         [&](const RegisterRow& row) { rows.push_back(row); });
        return rows;
    }

    std::vector<std::string> Names(SqliteRegisterStore& store, const std::string& search) {
        RegisterFilter filter;
        filter.search = search;
        std::vector<std::string> names;
        for (const RegisterRow& row : Rows(store, filter)) {
            names.push_back(row.name);
        }
        return names;
    }

    test::TempFolder FFolder;
    std::string FFile = FFolder.File("register.sqlite");
    FixedClock FClock;
    // Steady time the test moves by hand; it is read by the gate each time it is asked, after the
    // fixture is built.
    std::chrono::steady_clock::time_point FSteady{};
    // The gate reads FSteady, so visit windows follow this time and not FClock.
    VisitGate FGate{[this] { return FSteady; }};
};

TEST_F(RegisterStore, ANewRegisterHasItsSchemaAndTheConnectionsSettings) {
    RegisterOpenReport report;
    const auto store = Open(&report);
    EXPECT_TRUE(report.created);
    EXPECT_EQ(report.settings, RegisterSettings{});
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    EXPECT_EQ(look.QueryInt("PRAGMA application_id"), std::int64_t(RegisterApplicationId));
    EXPECT_EQ(look.QueryInt("PRAGMA user_version"), 1);
    EXPECT_EQ(look.QueryText("PRAGMA journal_mode"), "wal");
    // Leaves out SQLite's own tables and the visits_search_ shadow tables the full-text index
    // makes.
    EXPECT_EQ(look.QueryText("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema"
                             " WHERE type IN ('table', 'index') AND name NOT LIKE 'sqlite%'"
                             " AND name NOT LIKE 'visits_search_%' ORDER BY name)"),
              "audit audit_by_time settings visits visits_by_time visits_search");
}

TEST_F(RegisterStore, ARowKeepsTheDesksFewFieldsAndTheLastFourDigits) {
    const auto store = Open();
    TLicenseChecks checks = test::Checks();
    checks.Expiry = TExpiryCheck::ExpiresThisMonth;
    // ExpiresThisMonth shows the expiry check is kept as text ("expires_this_month").
    const RecordResult result = store->Record(Licence(), checks, FGate);
    EXPECT_EQ(result.outcome, RecordOutcome::Recorded);
    const std::vector<RegisterRow> rows = Rows(*store);
    ASSERT_EQ(rows.size(), 1u);
    const RegisterRow want{result.row,
                           "2026-12-17T10:15:30+07:00",
                           "Front desk 1",
                           "desk-user",
                           "12345678",
                           "รถยนต์ส่วนบุคคล",
                           "นาย สมชาย ใจดี",
                           "2812",
                           "valid",
                           "expires_this_month",
                           39,
                           "*********0121",
                           ""};
    EXPECT_EQ(rows[0], want);
    // Nothing else of the card: no column for the birth date, sex, province or country.
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    // The column list in order; a new column here breaks this test on purpose.
    EXPECT_EQ(look.QueryText("SELECT group_concat(name, ' ') FROM pragma_table_info('visits')"),
              "id read_time desk system_user licence_no licence_class name expiry cid_check "
              "expiry_check age cid left_time");
}

TEST_F(RegisterStore, UnknownChecksAndAnOddIdAreKeptAsSuch) {
    const auto store = Open();
    TLicenseChecks checks;
    // No expiry check and no age are set, so both come back empty.
    checks.Cid = TCidCheck::NotThirteenDigits;
    store->Record(Licence(u"X", u"12345"), checks, FGate);
    const RegisterRow row = Rows(*store).at(0);
    // Five characters give five stars, not a masked id.
    EXPECT_EQ(row.cid, "*****");
    EXPECT_EQ(row.cidCheck, "invalid");
    EXPECT_EQ(row.expiryCheck, "");
    EXPECT_FALSE(row.age);
}

TEST_F(RegisterStore, TheSettingsAreTheRegistersOwnFromItsMaking) {
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.keepDays = 90;
    options.fullId = true;
    RegisterOpenReport report;
    SqliteRegisterStore::Open(options, &report);
    EXPECT_FALSE(report.settingsDiffer);
    // Made with these values, so they agree with the register's own.
    EXPECT_EQ(report.settings, (RegisterSettings{90, true}));
    // Opened later with other values: the register's hold, and the report says so.
    options.keepDays = 30;
    options.fullId = false;
    const auto store = SqliteRegisterStore::Open(options, &report);
    EXPECT_FALSE(report.created);
    EXPECT_TRUE(report.settingsDiffer);
    EXPECT_EQ(report.settings, (RegisterSettings{90, true}));
    store->Record(Licence(), test::Checks(), FGate);
    // fullId from the register's making still holds, so the id is kept whole.
    EXPECT_EQ(Rows(*store).at(0).cid, "1234567890121");
    options.keepDays.reset();
    options.fullId.reset();
    // Options with no values ask for nothing, so nothing differs.
    SqliteRegisterStore::Open(options, &report);
    EXPECT_FALSE(report.settingsDiffer);
    options.keepDays = 0;
    // A keep of 0 days is refused as an argument, not as a register problem.
    EXPECT_THROW(SqliteRegisterStore::Open(options), std::invalid_argument);
}

TEST_F(RegisterStore, OncePerVisit) {
    using namespace std::chrono_literals;
    const auto store = Open();
    const RecordResult first = store->Record(Licence(), test::Checks(), FGate);
    // 30 s of steady time while the wall clock goes back an hour: still the same visit.
    FSteady += 30s;
    // The wall clock going back or forward moves nothing.
    FClock.Advance(-3600);
    const RecordResult again = store->Record(Licence(), test::Checks(), FGate);
    EXPECT_EQ(again.outcome, RecordOutcome::AlreadyRecorded);
    EXPECT_EQ(again.row, first.row);
    // Another licence in between, then the first again.
    EXPECT_EQ(store->Record(Licence(u"Other"), test::Checks(), FGate).outcome,
              RecordOutcome::Recorded);
    // Another licence in between does not end the first one's visit.
    EXPECT_EQ(store->Record(Licence(), test::Checks(), FGate).outcome,
              RecordOutcome::AlreadyRecorded);
    FSteady += 30s; // 60 s after its recording
    // 60 s after the first recording the same licence starts a new visit: rows are the first,
    // "Other" and this one, 3 in all.
    EXPECT_EQ(store->Record(Licence(), test::Checks(), FGate).outcome, RecordOutcome::Recorded);
    EXPECT_EQ(store->CountRows({}), 3);
}

TEST_F(RegisterStore, ADeletedRowIsNoVisitOnRecord) {
    const auto store = Open();
    const RecordResult first = store->Record(Licence(), test::Checks(), FGate);
    store->DeleteRows({first.row});
    const RecordResult again = store->Record(Licence(), test::Checks(), FGate);
    // Deleting the row also frees the licence to be recorded again at once.
    EXPECT_EQ(again.outcome, RecordOutcome::Recorded);
    EXPECT_GT(again.row, first.row); // ids are never reused
}

TEST_F(RegisterStore, SearchFindsNameLicenceNumberAndLastFourDigits) {
    const auto store = Open();
    store->Record(Licence(u"นาย สมชาย ใจดี", u"1234567890121", u"11112222"), test::Checks(), FGate);
    store->Record(Licence(u"MR JOHN SMITH", u"9876543210987", u"33334444"), test::Checks(), FGate);
    store->Record(Licence(u"นาง สมศรี มีสุข", u"5555555555555", u"55556666"), test::Checks(), FGate);
    const struct {
        std::string search;
        // Listed newest first, so of two matches the later recorded comes first.
        std::vector<std::string> names; // newest first
    } cases[] = {
        {"สมชาย", {"นาย สมชาย ใจดี"}},
        {"สม", {"นาง สมศรี มีสุข", "นาย สมชาย ใจดี"}}, // two characters: without the index
        {"john", {"MR JOHN SMITH"}},               // ASCII in either case
        {"333344", {"MR JOHN SMITH"}},
        {"0987", {"MR JOHN SMITH"}}, // the last four digits
        {"98765", {}},               // the masked digits are not kept
        {"5555", {"นาง สมศรี มีสุข"}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(*store, c.search), c.names) << c.search;
    }
}

TEST_F(RegisterStore, SearchTextIsText) {
    const auto store = Open();
    for (const char16_t* name : {u"50% OFF", u"5000 OFF", u"A_B", u"AXB", u"C\\D", u"CD",
                                 u"say \"hi\" OR x*", u"say hi"}) {
        store->Record(Licence(name), test::Checks(), FGate);
    }
    const struct {
        std::string search;
        std::vector<std::string> names;
    } cases[] = {
        {"%", {"50% OFF"}},
        {"0%", {"50% OFF"}},
        {"50% O", {"50% OFF"}},
        {"_", {"A_B"}},
        {"A_B", {"A_B"}},
        {"\\", {"C\\D"}},
        {"C\\D", {"C\\D"}},
        {"\"hi\" OR", {"say \"hi\" OR x*"}},
        {"x*", {"say \"hi\" OR x*"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(*store, c.search), c.names) << c.search;
    }
    // delete --search % deletes only the names holding "%".
    RegisterFilter percent;
    percent.search = "%";
    EXPECT_EQ(store->DeleteMatching(percent).rows, 1);
    // Eight names recorded, one deleted.
    EXPECT_EQ(store->CountRows({}), 7);
}

// The plan of a query: its steps, one a line.
std::string Plan(SqliteConnection& connection, const RegisterQuery& query) {
    // Binds the query's own parameters, so the plan is the one the real query gets.
    SqliteStatement plan(connection, "EXPLAIN QUERY PLAN " + query.RowsSql());
    query.Bind(plan);
    std::string steps;
    while (plan.Step()) {
        // Column 3 of EXPLAIN QUERY PLAN is the step's text.
        steps += std::string(plan.Text(3)) + "\n";
    }
    return steps;
}

TEST_F(RegisterStore, ASearchGoesThroughTheFullTextIndex) {
    const auto store = Open();
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    RegisterFilter filter;
    filter.search = "สมชาย";
    for (const bool dates : {false, true}) {
        if (dates) {
            filter.from = std::chrono::year(2026) / 1 / 1;
        }
        const std::string steps = Plan(look, RegisterQuery(filter, FClock));
        // The rows the index finds, looked up by their ids; no scan of the rows.
        EXPECT_NE(steps.find("SCAN visits_search VIRTUAL TABLE INDEX"), std::string::npos) << steps;
        EXPECT_NE(steps.find("SEARCH v USING INTEGER PRIMARY KEY"), std::string::npos) << steps;
        // The newline makes this match only a scan of the table itself, not "SCAN visits_search".
        EXPECT_EQ(steps.find("SCAN v\n"), std::string::npos) << steps;
    }
    // A text too short for the index: every row looked at in the table's order, not through
    // the index of the times.
    filter.search = "สม";
    filter.from.reset();
    const std::string scan = Plan(look, RegisterQuery(filter, FClock));
    EXPECT_NE(scan.find("SCAN v\n"), std::string::npos) << scan;
    // Without the index of times either, since no date limits the rows.
    EXPECT_EQ(scan.find("visits_by_time"), std::string::npos) << scan;
    // A date range alone goes through the index of the times.
    filter.from = std::chrono::year(2026) / 1 / 1;
    filter.search.clear();
    EXPECT_NE(Plan(look, RegisterQuery(filter, FClock)).find("SEARCH v USING INDEX visits_by_time"),
              std::string::npos);
}

TEST_F(RegisterStore, DateRangeInTheDesksZoneBothEndsIncluded) {
    using namespace std::chrono;
    const auto store = Open();
    // 2026-12-16T23:59:59+07:00, 2026-12-17T00:00:00+07:00, 2026-12-18T23:59:59+07:00 and
    // 2026-12-19T00:00:00+07:00.
    const std::int64_t midnight17 = FClock.StartOfDay(year(2026) / 12 / 17);
    const std::int64_t times[] = {midnight17 - 1, midnight17, midnight17 + 2 * Day - 1,
                                  midnight17 + 2 * Day};
    int n = 0;
    for (const std::int64_t time : times) {
        FClock.Set(time);
        store->Record(Licence(std::u16string(1, char16_t(u'A' + n++))), test::Checks(), FGate);
    }
    RegisterFilter filter;
    filter.from = year(2026) / 12 / 17;
    filter.to = year(2026) / 12 / 18;
    std::vector<std::string> got;
    for (const RegisterRow& row : Rows(*store, filter)) {
        got.push_back(row.name + " " + row.readTime);
    }
    // Only the middle two, newest first: both ends of the range are whole local days.
    EXPECT_EQ(got, (std::vector<std::string>{"C 2026-12-18T23:59:59+07:00",
                                             "B 2026-12-17T00:00:00+07:00"}));
    EXPECT_EQ(store->CountRows(filter), 2);
    filter.to.reset();
    // With no end, the row after the range counts too: 3.
    EXPECT_EQ(store->CountRows(filter), 3);
    filter.from.reset();
    filter.to = year(2026) / 12 / 16;
    // With only an end, the row before the range is the one counted.
    EXPECT_EQ(store->CountRows(filter), 1);
}

TEST_F(RegisterStore, LeftMarksTheLeavingTimeOnce) {
    const auto store = Open();
    const std::int64_t row = store->Record(Licence(), test::Checks(), FGate).row;
    FClock.Advance(3600);
    // An hour after recording, so the left time is an hour after the read time.
    EXPECT_TRUE(store->MarkLeft(row));
    FClock.Advance(60);
    // Already marked: false, and the time does not move on.
    EXPECT_FALSE(store->MarkLeft(row));
    // An id that does not exist: false.
    EXPECT_FALSE(store->MarkLeft(row + 1));
    EXPECT_EQ(Rows(*store).at(0).leftTime, "2026-12-17T11:15:30+07:00");
}

TEST_F(RegisterStore, PurgeDeletesRowsOlderThanTheKeepDays) {
    const auto store = Open(); // 30 days
    const std::int64_t now = FClock.Now();
    char16_t name = u'A';
    // The default keep is 30 days: the 31-day and 30-days-plus-a-second rows are older than that,
    // the rest are not.
    for (const std::int64_t age : {31 * Day, 30 * Day + 1, 30 * Day - 1, Day, std::int64_t(0)}) {
        FClock.Set(now - age);
        store->Record(Licence(std::u16string(1, name++)), test::Checks(), FGate);
    }
    FClock.Set(now);
    const PurgeResult purged = store->PurgeExpired();
    EXPECT_FALSE(purged.clockBehind);
    EXPECT_EQ(purged.rows, 2);
    EXPECT_EQ(store->CountRows({}), 3);
    store->SetKeepDays(1);
    // The row a second short of 30 days goes; the row exactly one day old stays, as it is not
    // older than one day.
    EXPECT_EQ(store->PurgeExpired().rows, 1); // 29 days old
    // The row exactly one day old stays.
    EXPECT_EQ(store->PurgeOlderThan(1).rows, 0);
    // 0 days takes every row, the one recorded this very second included.
    EXPECT_EQ(store->PurgeOlderThan(0).rows, 2); // every row
    EXPECT_EQ(store->CountRows({}), 0);
}

TEST_F(RegisterStore, NoPurgeWhileTheClockIsBehindTheNewestRow) {
    const auto store = Open();
    const std::int64_t now = FClock.Now();
    FClock.Set(now - 40 * Day);
    store->Record(Licence(u"old"), test::Checks(), FGate);
    FClock.Set(now);
    store->Record(Licence(u"new"), test::Checks(), FGate);
    // The clock is now behind the newest row, so no age can be trusted and nothing is purged.
    FClock.Set(now - 365 * Day); // the desk's clock set a year back
    const PurgeResult purged = store->PurgeExpired();
    EXPECT_TRUE(purged.clockBehind);
    EXPECT_EQ(purged.newestRow, "2026-12-17T10:15:30+07:00");
    EXPECT_EQ(purged.rows, 0);
    EXPECT_EQ(store->CountRows({}), 2);
    // The purge by days given is held back the same way.
    EXPECT_TRUE(store->PurgeOlderThan(30).clockBehind);
    EXPECT_EQ(store->CountRows({}), 2);
    FClock.Set(now);
    // Clock right again: the 40-day row goes.
    EXPECT_EQ(store->PurgeExpired().rows, 1);
}

TEST_F(RegisterStore, TheAuditTrailNotesWhatWasDoneButNoPersonalData) {
    const auto store = Open();
    const std::int64_t row = store->Record(Licence(), test::Checks(), FGate).row;
    store->Record(Licence(u"Other"), test::Checks(), FGate);
    RegisterFilter search;
    search.search = "สมชาย";
    // Export with a name search notes one matching row.
    store->ForEachRow(search, ReadPurpose::Export, [](const RegisterRow&) {});
    RegisterFilter dates;
    dates.from = std::chrono::year(2026) / 12 / 1;
    // Both rows fall in the range: 2.
    store->ForEachRow(dates, ReadPurpose::List, [](const RegisterRow&) {});
    dates.search = "Other";
    // Range and name together: only "Other".
    store->ForEachRow(dates, ReadPurpose::List, [](const RegisterRow&) {});
    store->ForEachRow({}, ReadPurpose::View, [](const RegisterRow&) {}); // not audited
    // Noted with the 2 rows there are.
    store->NoteWindowOpened();
    store->DeleteRows({row});
    store->SetKeepDays(60);
    FClock.Advance(31 * Day);
    // Keep is 60 days and the rows are 31 days old, so nothing goes and nothing is noted.
    store->PurgeExpired(); // nothing old enough: not noted
    // One row is left after the delete, so 1.
    store->PurgeOlderThan(0);
    std::vector<std::string> got;
    for (const AuditEntry& entry : store->AuditTrail()) {
        EXPECT_EQ(entry.systemUser, "desk-user");
        got.push_back(entry.action + " | " + entry.filter + " | " + std::to_string(entry.rows));
    }
    EXPECT_EQ(got, (std::vector<std::string>{
                       "export | a name search | 1",
                       "list | a date range | 2",
                       "list | a date range and a name search | 1",
                       "open register window |  | 2",
                       "delete | chosen rows | 1",
                       "set keep-days | 60 | 0",
                       "purge | older than 0 days | 1",
                   }));
    // The first entry carries the clock's time at the export.
    EXPECT_EQ(store->AuditTrail().front().time, "2026-12-17T10:15:30+07:00");
    // No text of a row or of a search anywhere in the trail.
    SqliteConnection look(FFile, SQLITE_OPEN_READONLY);
    // GLOB is case-sensitive: a Thai letter of the searched name or the capital O of "Other"
    // anywhere would count, while lowercase action words do not.
    EXPECT_EQ(look.QueryInt("SELECT count(*) FROM audit WHERE (time || system_user || action ||"
                            " filter) GLOB '*[สO]*'"),
              0);
}

TEST_F(RegisterStore, TheAuditTrailIsKeptAYear) {
    const auto store = Open();
    store->NoteWindowOpened();
    FClock.Advance(200 * Day);
    store->NoteWindowOpened();
    // 200 + 166 = 366 days after the first entry, 166 after the second.
    FClock.Advance(166 * Day); // the first is a year and a day old
    store->PurgeExpired();
    const std::vector<AuditEntry> trail = store->AuditTrail();
    ASSERT_EQ(trail.size(), 1u);
    // Only the second entry is left.
    EXPECT_EQ(trail[0].time, "2027-07-05T10:15:30+07:00");
}

TEST_F(RegisterStore, FullIdOffMasksTheNumbersKeptWhole) {
    RegisterOpenOptions options = test::Options(FFile, FClock);
    options.fullId = true;
    const auto store = SqliteRegisterStore::Open(options);
    store->Record(Licence(u"A", u"1234567890121"), test::Checks(), FGate);
    store->Record(Licence(u"B", u"12345"), test::Checks(), FGate);
    // Both rows were kept whole, so both are rewritten.
    EXPECT_EQ(store->SetFullId(false).rows, 2);
    std::vector<std::string> ids;
    for (const RegisterRow& row : Rows(*store)) {
        ids.push_back(row.cid);
    }
    // Newest first: the 5-character id becomes five stars, the 13-digit id keeps its last four.
    EXPECT_EQ(ids, (std::vector<std::string>{"*****", "*********0121"}));
    EXPECT_FALSE(store->Settings().fullId);
}

} // namespace
} // namespace tolvik::reg
