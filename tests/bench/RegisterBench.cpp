// Speed of the desk register (register/) on a register of 100,000 rows: a search through the
// full-text index (a licence number: one row; a surname: 500 rows), a search too short for
// the index (two characters: every row looked at), recording one row (synchronous=FULL: on
// the disk when it returns), and exporting every row as CSV. Each runs in repetitions; the
// median and the floor (the fastest repetition) are what docs/register.md quotes:
//   build/tests/bench/register_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true (one line)
// The register is made in a folder of the system's temporary folder, and removed at the end.
#include "register/RegisterClock.h"
#include "register/RegisterCsvWriter.h"
#include "register/SqliteConnection.h"
#include "register/SqliteRegisterStore.h"
#include "register/SqliteStatement.h"
#include "register/SqliteTransaction.h"
#include "register/VisitGate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sqlite3.h>
#include <string>

using namespace tolvik;
using namespace tolvik::reg;

namespace {

constexpr int Rows = 100000;

const char* const FirstNames[] = {"สมชาย", "สมศรี", "วิชัย",    "สุภาพ", "ประเสริฐ", "กาญจนา", "ธนพล",
                                  "ณัฐพล",  "ปิยะ",  "อรทัย",   "JOHN", "MARY",    "DAVID",  "ANNA",
                                  "KENJI", "LINH", "PIERRE", "SARA", "MIN",     "OMAR"};

// 200 surnames of five Thai syllables each, made from 20 syllables.
std::string Surname(int i) {
    static const char* const syllables[] = {"ศรี",   "สุข",   "ใจ",   "ดี",    "มี",    "ทอง", "แก้ว",
                                            "บุญ",   "รัก",   "เจริญ", "วงศ์",  "กุล",   "ชัย",  "พร",
                                            "สวัสดิ์", "ทรัพย์", "อินทร์", "จันทร์", "เพชร", "รุ่ง"};
    return std::string(syllables[i % 20]) + syllables[(i / 20) % 10] + syllables[(i * 7 + 3) % 20];
}

class BenchClock final : public RegisterClock {
public:
    std::int64_t Now() const override { return FSystem.Now(); }
    int OffsetAt(std::int64_t) const override { return 7 * 3600; }
    std::int64_t StartOfDay(std::chrono::year_month_day day) const override {
        return std::int64_t(std::chrono::sys_days(day).time_since_epoch().count()) * 86400 -
               7 * 3600;
    }

private:
    SystemRegisterClock FSystem;
};

// The register of 100,000 rows read over the last 30 days, made once.
class BenchRegister {
public:
    BenchRegister() {
        FFolder = std::filesystem::temp_directory_path() /
                  ("tolvik-register-bench-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(FFolder);
        FOptions.path = (FFolder / "register.sqlite").string();
        FOptions.create = true;
        FOptions.desk = "Front desk 1";
        FOptions.systemUser = "desk-user";
        FOptions.clock = &FClock;
        FOptions.keepDays = 3650;
        FStore = SqliteRegisterStore::Open(FOptions);
        // The rows go in at once, in one transaction of a connection of its own.
        SqliteConnection bulk(FOptions.path, SQLITE_OPEN_READWRITE);
        bulk.Exec("PRAGMA journal_mode = WAL");
        SqliteTransaction transaction(bulk);
        SqliteStatement insert(
            bulk, "INSERT INTO visits (read_time, desk, system_user, licence_no, licence_class,"
                  " name, expiry, cid_check, expiry_check, age, cid)"
                  " VALUES (datetime(?1, 'unixepoch', '+7 hours') || '+07:00', 'Front desk 1',"
                  " 'desk-user', ?2, 'รถยนต์ส่วนบุคคล', ?3, '2812', 'valid', 'valid', 39, ?4)");
        const std::int64_t now = FClock.Now();
        for (int i = 0; i < Rows; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%08d", 10000000 + i * 37 % 89999999);
            char cid[16];
            std::snprintf(cid, sizeof cid, "*********%04d", i * 7919 % 10000);
            const std::string name = std::string(i % 2 == 0 ? "นาย " : "นาง ") +
                                     FirstNames[i % 20] + " " + Surname(i / 20 % 200);
            insert.Bind(1, now - std::int64_t(30) * 86400 + std::int64_t(i) * 25)
                .Bind(2, std::string_view(number))
                .Bind(3, name)
                .Bind(4, std::string_view(cid));
            insert.Step();
            insert.Reset();
        }
        transaction.Commit();
        bulk.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    ~BenchRegister() {
        FStore.reset();
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }

    SqliteRegisterStore& Store() { return *FStore; }

private:
    std::filesystem::path FFolder;
    BenchClock FClock;
    RegisterOpenOptions FOptions;
    std::unique_ptr<SqliteRegisterStore> FStore;
};

BenchRegister& Register() {
    static BenchRegister bench;
    return bench;
}

double Floor(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void Search(benchmark::State& state, const std::string& text, std::int64_t expected) {
    SqliteRegisterStore& store = Register().Store();
    RegisterFilter filter;
    filter.search = text;
    std::vector<RegisterRow> rows;
    for (auto _ : state) {
        rows.clear();
        store.ForEachRow(filter, ReadPurpose::View,
                         [&](const RegisterRow& row) { rows.push_back(row); });
        benchmark::DoNotOptimize(rows.data());
    }
    if (expected >= 0 && std::int64_t(rows.size()) != expected) {
        state.SkipWithError(("found " + std::to_string(rows.size()) + " rows").c_str());
    }
    state.counters["rows"] = double(rows.size());
}

void SearchLicenceNumber(benchmark::State& state) {
    Search(state, "10000370", 1);
}

void SearchSurname(benchmark::State& state) {
    Search(state, Surname(123), -1);
}

void SearchTwoCharacters(benchmark::State& state) {
    Search(state, "Zq", 0);
}

// The worst case: one character every name holds, every row found and sorted.
void SearchOneCharacterEveryRow(benchmark::State& state) {
    Search(state, "น", Rows);
}

void RecordOneRow(benchmark::State& state) {
    SqliteRegisterStore& store = Register().Store();
    TDrivingLicenseInfo licence;
    licence.CID = u"1103700012345";
    licence.DRIVING_TYPE = u"รถยนต์ส่วนบุคคล";
    licence.EXPIRE_DATE = u"2812";
    TLicenseChecks checks;
    int n = 0;
    for (auto _ : state) {
        licence.OWNERNAME = u"นาย ทดสอบ " + std::u16string(1, char16_t(u'ก' + n % 40));
        licence.DRIVING_NO = u"9" + std::u16string(7, char16_t(u'0' + n++ % 10));
        VisitGate gate;
        store.Record(licence, checks, gate);
    }
}

void ExportEveryRow(benchmark::State& state) {
    SqliteRegisterStore& store = Register().Store();
    std::string csv;
    std::int64_t rows = 0;
    for (auto _ : state) {
        csv.clear();
        RegisterCsvWriter writer;
        writer.AppendHeader(csv);
        rows = store.ForEachRow({}, ReadPurpose::View,
                                [&](const RegisterRow& row) { writer.AppendRow(csv, row); });
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["rows"] = double(rows);
    state.counters["MiB"] = double(csv.size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(SearchLicenceNumber)->Unit(benchmark::kMillisecond)->ComputeStatistics("floor", Floor);
BENCHMARK(SearchSurname)->Unit(benchmark::kMillisecond)->ComputeStatistics("floor", Floor);
BENCHMARK(SearchTwoCharacters)->Unit(benchmark::kMillisecond)->ComputeStatistics("floor", Floor);
BENCHMARK(SearchOneCharacterEveryRow)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("floor", Floor);
BENCHMARK(ExportEveryRow)->Unit(benchmark::kMillisecond)->ComputeStatistics("floor", Floor);
// Last: it adds rows.
BENCHMARK(RecordOneRow)->Unit(benchmark::kMillisecond)->ComputeStatistics("floor", Floor);

BENCHMARK_MAIN();
