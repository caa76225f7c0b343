// Makes the register of the tests of tolvik-register: the same rows on Linux and on Windows
// (the desk, the account and the clock pinned), whose exports are compared byte for byte
// with tests/data/register-export.csv and register-list.txt.
//   register_fixture FILE [DAYS_AGO...]
// Without DAYS_AGO: the rows of the recorded outputs, read on 2026-12-17 (+07:00). With them:
// one row read that many days before now, each, for the tests of purge.
#include "register/RegisterClock.h"
#include "register/RegisterProblem.h"
#include "register/SqliteRegisterStore.h"
#include "register/VisitGate.h"
#include "tests/register/TestLicence.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace tolvik;
using namespace tolvik::reg;
using tolvik::reg::test::Licence;

// Now returns the field, which callers move by hand, and the offset is +7 h at every instant.
// StartOfDay takes the day's count since the epoch times 86400 and subtracts 25200, which gives
// local midnight at +07:00.
class PinnedClock final : public RegisterClock {
public:
    std::int64_t now = 1797477330; // 2026-12-17T10:15:30+07:00
    std::int64_t Now() const override { return now; }
    int OffsetAt(std::int64_t) const override { return 7 * 3600; }
    std::int64_t StartOfDay(std::chrono::year_month_day day) const override {
        return std::int64_t(std::chrono::sys_days(day).time_since_epoch().count()) * 86400 -
               7 * 3600;
    }
};

TLicenseChecks Checks(TCidCheck cid, TExpiryCheck expiry, std::optional<int> age) {
    TLicenseChecks checks;
    checks.Cid = cid;
    checks.Expiry = expiry;
    checks.Age = age;
    return checks;
}

// create makes the file if it is absent. desk and systemUser are fixed so the rows are the same on
// any machine. The clock is held by pointer, and each caller declares it before the store, so it
// outlives the store.
RegisterOpenOptions Options(const char* file, const RegisterClock& clock, const char* desk) {
    RegisterOpenOptions options;
    options.path = file;
    options.create = true;
    options.desk = desk;
    options.systemUser = "desk-user";
    options.clock = &clock;
    return options;
}

// Each record adds 17 minutes after writing, so the first four rows are read at 0, 17, 34 and 51
// minutes past the start. The first is then marked as left, and 60 s more pass. A second store
// with another desk opens the same file while the first is still open, and records the fifth row
// 69 minutes in, at 11:24:30.
void MakeRecordedRows(const char* file) {
    PinnedClock clock;
    const auto store = SqliteRegisterStore::Open(Options(file, clock, "Front desk 1"));
    VisitGate gate;
    const auto record = [&](SqliteRegisterStore& at, const TDrivingLicenseInfo& licence,
                            const TLicenseChecks& checks) {
        const std::int64_t row = at.Record(licence, checks, gate).row;
        clock.now += 17 * 60;
        return row;
    };
    using C = TCidCheck;
    using E = TExpiryCheck;
    const std::int64_t first =
        record(*store, Licence(u"นาย สมชาย ใจดี", u"1103700012345", u"12345678"),
               Checks(C::Valid, E::Valid, 39));
    // The names include double quotes, a leading =, an escape and a tab, and one CID has twelve
    // digits, so the recorded outputs hold each of these cases.
    record(*store, Licence(u"SMITH, JOHN \"JJ\"", u"3100500123456", u"23456789"),
           Checks(C::WrongCheckDigit, E::ExpiresThisMonth, 52));
    record(*store, Licence(u"=HYPERLINK(\"x\")", u"110370001234", u"34567890"),
           Checks(C::NotThirteenDigits, E::Unknown, std::nullopt));
    record(*store, Licence(u"A\x1B[2JB\tC", u"1103700012346", u"45678901"),
           Checks(C::Valid, E::Expired, 70));
    store->MarkLeft(first);
    clock.now += 60;
    const auto second = SqliteRegisterStore::Open(Options(file, clock, "ประตู 2"));
    record(*second, Licence(u"นาง สมศรี 50% มีสุข", u"1103700012347", u"56789012"),
           Checks(C::Valid, E::Valid, 18));
}

// Each DAYS_AGO is read with atof, so fractions are allowed and text that is not a number gives
// zero days. A row's time is the system clock minus DAYS_AGO times 86400, and the names run Row A,
// Row B and so on.
void MakeRowsDaysAgo(const char* file, int count, char** days) {
    const SystemRegisterClock system;
    PinnedClock clock;
    const auto store = SqliteRegisterStore::Open(Options(file, clock, "Front desk 1"));
    for (int i = 0; i < count; ++i) {
        clock.now = system.Now() - std::int64_t(std::atof(days[i]) * 86400);
        VisitGate gate;
        store->Record(
            Licence(u"Row " + std::u16string(1, char16_t(u'A' + i)), u"1103700012345", u"12345678"),
            Checks(TCidCheck::Valid, TExpiryCheck::Valid, 30), gate);
    }
}

} // namespace

// Exits with 2 on a usage error, 1 when making the rows throws, and 0 otherwise.
int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: register_fixture FILE [DAYS_AGO...]\n");
        return 2;
    }
    try {
        if (argc == 2) {
            MakeRecordedRows(argv[1]);
        } else {
            MakeRowsDaysAgo(argv[1], argc - 2, argv + 2);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "register_fixture: %s\n", failure.what());
        return 1;
    }
    return 0;
}
