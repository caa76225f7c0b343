/*
 * Shared pieces of the register tests: a wall clock the test moves by hand, a private temporary
 * folder per test, raw byte reading and writing for inspecting the database files, a fixed set of
 * licence checks, and the open options every test starts from. Tests build a TempFolder first,
 * take a path inside it, and pass that path with a FixedClock to Options before opening a
 * SqliteRegisterStore. The clock is passed by pointer in the options, so it must outlive the store
 * opened with it. Options makes the register when missing, answers every network check with false
 * and waits at most 100 ms on a lock.
 */
#pragma once

#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/LicenseChecks.h"
#include "register/RegisterClock.h"
#include "register/SqliteRegisterStore.h"
#include "tests/register/TestLicence.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

namespace tolvik::reg::test {

// 2026-12-17T10:15:30+07:00.
inline constexpr std::int64_t December17 = 1797477330;
// The desk's zone offset in seconds east of UTC, 25200.
inline constexpr int Bangkok = 7 * 3600;

// A wall clock the test sets, in a zone of a fixed offset.
class FixedClock final : public RegisterClock {
public:
    // Defaults to the fixed instant and offset above, so rows written without a Set show the same
    // local time in every run.
    explicit FixedClock(std::int64_t now = December17, int offset = Bangkok)
        : FNow(now), FOffset(offset) {}

    // Set and Advance move only this wall clock; VisitGate keeps its own steady time, which is why
    // moving this one does not reopen a visit.
    void Set(std::int64_t now) { FNow = now; }
    void Advance(std::int64_t seconds) { FNow += seconds; }

    std::int64_t Now() const override { return FNow; }
    // Every instant gets the same offset, so no daylight-saving change can shift a day boundary in
    // these tests.
    int OffsetAt(std::int64_t) const override { return FOffset; }
    // Local midnight as a UTC second: days since the epoch times 86400 gives UTC midnight of that
    // date, and subtracting the offset moves it earlier by the zone; with 25200 the local day
    // begins 25200 s before UTC midnight of the same date.
    std::int64_t StartOfDay(std::chrono::year_month_day day) const override {
        return std::int64_t(std::chrono::sys_days(day).time_since_epoch().count()) * 86400 -
               FOffset;
    }

private:
    std::int64_t FNow;
    int FOffset;
};

// A folder of its own for each test, removed with everything in it when the test ends.
class TempFolder {
public:
    // The folder name joins the test's name, a steady-clock count and a process-wide counter, so
    // two folders made within one test, as in a loop beside the fixture's own, never collide.
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Outside a running test current_test_info is null, so "test" stands in as the name.
        FPath = std::filesystem::temp_directory_path() /
                ("tolvik-register-" + std::string(test != nullptr ? test->name() : "test") + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(FPath);
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor during
    // stack unwinding.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    // Not copyable: two copies would remove the same folder twice.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (FPath / name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as "", so a -wal that is missing and one that is
    // truncated look alike.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // trunc replaces the whole file, so writing a shorter prefix of a file cuts it short.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline TLicenseChecks Checks() {
    TLicenseChecks checks;
    checks.Cid = TCidCheck::Valid;
    checks.Expiry = TExpiryCheck::Valid;
    // A known age, so tests can expect 39 in a row.
    checks.Age = 39;
    return checks;
}

// The options of a register at path on clock, made when missing.
inline RegisterOpenOptions Options(const std::string& path, const RegisterClock& clock) {
    RegisterOpenOptions options;
    options.path = path;
    options.create = true;
    options.desk = "Front desk 1";
    options.systemUser = "desk-user";
    options.clock = &clock;
    // Always "not a network drive", so the result does not depend on where the system's temp
    // folder lives.
    options.networkCheck = [](const std::string&) { return false; };
    // Short enough that the busy test gives up quickly rather than waiting on the other program's
    // lock.
    options.busyTimeout = std::chrono::milliseconds(100);
    return options;
}

} // namespace tolvik::reg::test
