// tolvik-register's command line, and its commands in process on a register of the tests.
#include "registertool/RegisterCommand.h"

#include "../register/RegisterTestSupport.h"
#include "register/VisitGate.h"
#include "registertool/RegisterCommandLine.h"

#include <gtest/gtest.h>

namespace tolvik::reg {
namespace {

using Command = RegisterCommandLine::Command;

// Puts the program's name first, as argv[0], so the parser sees the list as it would come from a
// shell.
std::vector<std::string> Arguments(std::initializer_list<const char*> arguments) {
    std::vector<std::string> all{"tolvik-register"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

// --file is given before the command and --to in its = form. "--50%" is taken as the value of
// --search even though it begins with "--", and the bare --bom sets byteOrderMark.
TEST(RegisterCommandLine, Commands) {
    std::string error;
    auto line =
        ParseRegisterCommandLine(Arguments({"--file", "r.sqlite", "export", "--from", "2026-12-01",
                                            "--to=2026-12-17", "--search", "--50%", "--bom"}),
                                 error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->command, Command::Export);
    EXPECT_EQ(line->file, "r.sqlite");
    EXPECT_EQ(line->filter.from, std::chrono::year(2026) / 12 / 1);
    EXPECT_EQ(line->filter.to, std::chrono::year(2026) / 12 / 17);
    EXPECT_EQ(line->filter.search, "--50%");
    EXPECT_TRUE(line->byteOrderMark);

    // --row collects numbers until the next option and may be repeated, so "3 5" and then "9" give
    // {3, 5, 9} in order.
    line = ParseRegisterCommandLine(Arguments({"delete", "--row", "3", "5", "--row", "9"}), error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->rows, (std::vector<std::int64_t>{3, 5, 9}));

    line = ParseRegisterCommandLine(Arguments({"delete", "--search", "%", "--yes"}), error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->filter.search, "%");
    EXPECT_TRUE(line->yes);

    // Zero is an accepted age for --older-than.
    line = ParseRegisterCommandLine(Arguments({"purge", "--older-than", "0"}), error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->olderThanDays, 0);

    // 3650 is the top of the --keep-days range; the next case shows 3651 rejected.
    line = ParseRegisterCommandLine(Arguments({"set", "--keep-days", "3650", "--full-id", "off"}),
                                    error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->keepDays, 3650);
    EXPECT_EQ(line->fullId, false);
}

// Each case must fail with its exact message. The date 2026-02-29 is rejected because 2026 is not
// a leap year, and only --file may come before the command.
TEST(RegisterCommandLine, UsageErrors) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {Arguments({}), "no command (export, list, delete, purge, set or audit)"},
        {Arguments({"--file"}), "--file needs a value"},
        {Arguments({"--file", "", "list"}), "--file needs a file name"},
        {Arguments({"--bom", "export"}), "unknown option --bom (a command comes first)"},
        {Arguments({"show"}), "unknown command 'show'"},
        {Arguments({"list", "--bom"}), "unknown option --bom of list"},
        {Arguments({"list", "extra"}), "unexpected argument 'extra'"},
        {Arguments({"export", "--from", "2026-02-29"}),
         "--from takes a date YYYY-MM-DD, not '2026-02-29'"},
        {Arguments({"export", "--search", ""}), "--search needs a text"},
        {Arguments({"export", "--bom=yes"}), "--bom takes no value"},
        {Arguments({"delete"}), "delete takes --row ID... or --search TEXT --yes"},
        {Arguments({"delete", "--row", "1", "--search", "x", "--yes"}),
         "delete takes --row ID... or --search TEXT --yes"},
        {Arguments({"delete", "--row"}), "--row needs a row's number"},
        {Arguments({"delete", "--row", "-1"}), "--row takes row numbers, not '-1'"},
        {Arguments({"delete", "--search", "x"}),
         "delete --search deletes every row that holds the text: add --yes"},
        {Arguments({"purge"}), "purge needs --older-than DAYS"},
        {Arguments({"purge", "--older-than", "ten"}),
         "--older-than takes a number of days, not 'ten'"},
        {Arguments({"set"}), "set needs --keep-days N or --full-id on|off"},
        {Arguments({"set", "--keep-days", "3651"}),
         "--keep-days takes a number of days from 1 to 3650, not '3651'"},
        {Arguments({"set", "--full-id", "yes"}), "--full-id takes on or off, not 'yes'"},
    };
    for (const auto& c : cases) {
        // A fresh string per case keeps an earlier case's message from passing a later one.
        std::string error;
        EXPECT_FALSE(ParseRegisterCommandLine(c.arguments, error));
        EXPECT_EQ(error, c.error);
    }
}

class RegisterCommand : public ::testing::Test {
protected:
    // Clears both captures and puts --file FFile before the arguments, so every command runs on
    // the temporary register; the output writer appends and returns true, and stderr is appended
    // to FErr.
    int Run(std::initializer_list<const char*> arguments) {
        FOut.clear();
        FErr.clear();
        std::vector<std::string> all{"tolvik-register", "--file", FFile};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const CommandStreams streams{[this](std::string_view bytes) {
                                         FOut += bytes;
                                         return true;
                                     },
                                     [this](std::string_view bytes) { FErr += bytes; }};
        return RunRegisterCommand(all, streams, FClock);
    }

    test::TempFolder FFolder;
    // Declared after FFolder on purpose, because members are initialised in declaration order and
    // this initialiser calls FFolder.File.
    std::string FFile = FFolder.File("register.sqlite");
    test::FixedClock FClock;
    std::string FOut, FErr;
};

// The store is opened in its own block so it is closed before the command opens the file. In the
// expected line the control characters appear in printable ^ and M- forms, and the 13-digit CID
// shows nine stars and its last four digits, 0121.
TEST_F(RegisterCommand, ListShowsControlCharactersAndNeverActsOnThem) {
    {
        const auto store = SqliteRegisterStore::Open(test::Options(FFile, FClock));
        VisitGate gate;
        store->Record(test::Licence(u"A\x1B]0;owned\x07\x9B"
                                    u"B"),
                      test::Checks(), gate);
    }
    EXPECT_EQ(Run({"list"}), ExitDone) << FErr;
    EXPECT_EQ(FOut, "1\t2026-12-17T10:15:30+07:00\tA^[]0;owned^GM-^[B\t12345678\t*********0121"
                    "\tFront desk 1\tid:valid expiry:valid age:39\t-\n");
}

// Trace: the row is recorded at the fixed time, then the clock goes back one day. purge
// --older-than 1 finds the newest row ahead of the clock, purges nothing, reports this on stderr
// and still exits ExitDone. --older-than 0 then removes the one row.
TEST_F(RegisterCommand, PurgeSaysWhenTheClockIsBehind) {
    {
        const auto store = SqliteRegisterStore::Open(test::Options(FFile, FClock));
        VisitGate gate;
        store->Record(test::Licence(), test::Checks(), gate);
    }
    FClock.Advance(-86400);
    EXPECT_EQ(Run({"purge", "--older-than", "1"}), ExitDone);
    EXPECT_EQ(FErr, "tolvik-register: nothing purged: the clock is behind the newest row (read "
                    "2026-12-17T10:15:30+07:00)\n");
    EXPECT_EQ(Run({"purge", "--older-than", "0"}), ExitDone);
    EXPECT_EQ(FOut, "Purged 1 row.\n");
}

TEST_F(RegisterCommand, ANarrowedFileIsSaid) {
    // The returned store is discarded at the end of the statement, which creates the file and
    // closes it; read permission for others is then added. list narrows the file back, says so on
    // stderr and still succeeds.
    SqliteRegisterStore::Open(test::Options(FFile, FClock));
    std::filesystem::permissions(FFile, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(Run({"list"}), ExitDone);
    EXPECT_EQ(FErr, "tolvik-register: " + FFile +
                        ": others could read or write it; now only its user can\n");
}

} // namespace
} // namespace tolvik::reg
