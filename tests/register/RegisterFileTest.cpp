// The register's file: made for its user alone, refused when it is not a register (left
// byte for byte as it was), narrowed when others could read it, refused on a network drive.
#include "register/RegisterFile.h"

#include "RegisterTestSupport.h"
#include "register/RegisterProblem.h"
#include "register/SqliteConnection.h"
#include "register/VisitGate.h"

#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#ifdef _WIN32
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tolvik::reg {
namespace {

namespace fs = std::filesystem;

// The problem of opening the register at path, or none when it opens.
std::optional<RegisterProblem> OpenProblem(const RegisterOpenOptions& options) {
    // The store, if any, is destroyed at once, so no connection stays open after the check.
    try {
        SqliteRegisterStore::Open(options);
        return std::nullopt;
    } catch (const RegisterFailure& failure) {
        return failure.Problem();
    }
}

// Every file in the folder with its bytes and its access.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    // Keyed by file name; the value holds the contents and the permission bits. symlink_status
    // reads a link's own bits, not its target's. Equal maps before and after show no file was
    // added, removed, rewritten or re-moded.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            test::ReadBytes(entry.path().string()) + " mode " +
            std::to_string(int(fs::symlink_status(entry.path()).permissions()));
    }
    return files;
}

// Each name differs in one letter, which repeats every 26 rows, and is padded with 200 'x' so that
// 40 rows span several pages.
void MakeRegister(const std::string& path, int rows) {
    test::FixedClock clock;
    const auto store = SqliteRegisterStore::Open(test::Options(path, clock));
    VisitGate gate;
    for (int i = 0; i < rows; ++i) {
        store->Record(test::Licence(u"Row " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                    std::u16string(200, u'x')),
                      test::Checks(), gate);
        // A fresh gate for every row, so no swipe, the repeated letters included, is taken for a
        // repeat of an earlier one.
        gate = VisitGate();
    }
}

class RegisterFile : public ::testing::Test {
protected:
    test::TempFolder FFolder;
    test::FixedClock FClock;
};

TEST_F(RegisterFile, FilesThatAreNoRegisterAreRefusedAndLeftAsTheyWere) {
    // A fixed seed gives the same noise every run.
    std::mt19937 random(36);
    std::string noise(8192, '\0');
    for (char& c : noise) {
        c = char(random());
    }
    // Each case builds a file at the path and names the problem Open must report for it.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        RegisterProblem problem;
    } cases[] = {
        {"another SQLite database",
         [](const std::string& path) {
             SqliteConnection other(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
             other.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
         },
         RegisterProblem::NotARegister},
        {"random bytes", [&](const std::string& path) { test::WriteBytes(path, noise); },
         RegisterProblem::NotARegister},
        {"a short text", [](const std::string& path) { test::WriteBytes(path, "hello\n"); },
         RegisterProblem::NotARegister},
        {"a register cut short to whole pages",
         [](const std::string& path) {
             MakeRegister(path, 40);
             const std::string bytes = test::ReadBytes(path);
             // Keeps half the whole 4096-byte pages: a 45056-byte file gives 45056/4096 = 11
             // pages, 11/2 = 5, and 5*4096 = 20480 bytes.
             test::WriteBytes(path, bytes.substr(0, bytes.size() / 4096 / 2 * 4096));
         },
         RegisterProblem::NotARegister},
        {"a register cut short within a page",
         [](const std::string& path) {
             MakeRegister(path, 40);
             const std::string bytes = test::ReadBytes(path);
             // Drops the last 1000 bytes, so the final page is cut part-way through.
             test::WriteBytes(path, bytes.substr(0, bytes.size() - 1000));
         },
         RegisterProblem::NotARegister},
        {"a register's header alone",
         [](const std::string& path) {
             MakeRegister(path, 1);
             // Keeps only the first 100 bytes, the size of SQLite's database header.
             test::WriteBytes(path, test::ReadBytes(path).substr(0, 100));
         },
         RegisterProblem::NotARegister},
        {"an empty file beside another database's -wal",
         [&](const std::string& path) {
             test::WriteBytes(path, "");
             // An empty file alone becomes a register, as a later test shows; a stray -wal beside
             // it must get it refused instead.
             test::WriteBytes(path + "-wal", noise);
         },
         RegisterProblem::NotARegister},
        {"a register of a newer version",
         [](const std::string& path) {
             MakeRegister(path, 1);
             SqliteConnection later(path, SQLITE_OPEN_READWRITE);
             // A user_version above the one this program writes.
             later.Exec("PRAGMA user_version = 99");
         },
         RegisterProblem::NewerRegister},
    };
    for (const auto& c : cases) {
        // A folder per case, so no file one case leaves behind reaches the next.
        const test::TempFolder folder;
        const std::string path = folder.File("register.sqlite");
        c.make(path);
        // Readable by others: a file that is no register keeps that too.
        fs::permissions(path, fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::add);
        const auto before = FolderBytes(folder.Path());
        EXPECT_EQ(OpenProblem(test::Options(path, FClock)), c.problem) << c.name;
        // Nothing in the folder changed: no file made, rewritten or re-moded.
        EXPECT_EQ(FolderBytes(folder.Path()), before) << c.name;
    }
}

TEST_F(RegisterFile, AnEmptyFileBecomesARegister) {
    const std::string path = FFolder.File("register.sqlite");
    test::WriteBytes(path, "");
    RegisterOpenReport report;
    const auto store = SqliteRegisterStore::Open(test::Options(path, FClock), &report);
    // The file was there, so this is not a creation, though the register is made inside it.
    EXPECT_FALSE(report.created);
    VisitGate gate;
    store->Record(test::Licence(), test::Checks(), gate);
    EXPECT_EQ(store->CountRows({}), 1);
}

TEST_F(RegisterFile, NeverMadeWithoutCreate) {
    RegisterOpenOptions options = test::Options(FFolder.File("missing/register.sqlite"), FClock);
    options.create = false;
    // The parent folder is missing and creation is off, so Open refuses without making it.
    EXPECT_EQ(OpenProblem(options), RegisterProblem::NoFile);
    // Not even the missing folder was made.
    EXPECT_TRUE(fs::is_empty(FFolder.Path()));
}

TEST_F(RegisterFile, RefusedOnANetworkFileSystem) {
    RegisterOpenOptions options = test::Options(FFolder.File("new/register.sqlite"), FClock);
    std::string asked;
    // Answers yes for any folder, and records the folder it was asked about.
    options.networkCheck = [&](const std::string& folder) {
        asked = folder;
        return true;
    };
    EXPECT_EQ(OpenProblem(options), RegisterProblem::NetworkDrive);
    // "new" does not exist yet, so the check is asked about its existing parent.
    EXPECT_EQ(fs::path(asked), FFolder.Path()); // the nearest folder that is there
    // Refused before any folder was made.
    EXPECT_TRUE(fs::is_empty(FFolder.Path()));
}

#ifdef _WIN32

// The SIDs its access list grants access to, as texts ("S-1-5-..."), but the system's own
// (S-1-5-18), which has every file.
std::vector<std::string> Granted(const std::string& path) {
    // Widening each char one by one, so only ASCII paths convert correctly.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<std::string> sids;
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS))
        << path;
    // A null DACL means no list at all; the loop then runs zero times and the result is empty.
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(dacl, i, &ace);
        // Deny entries and other types are skipped, so only grants are counted.
        if (static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            char* text = nullptr;
            ConvertSidToStringSidA(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &text);
            if (std::string(text) != "S-1-5-18") {
                sids.push_back(text);
            }
            LocalFree(text);
        }
    }
    // The DACL points into the descriptor, so freeing the descriptor frees both, and only after
    // the loop.
    LocalFree(descriptor);
    return sids;
}

std::string UserSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    // The first call, with no buffer, only reports the size the second call needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    char* text = nullptr;
    ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text);
    std::string sid = text;
    LocalFree(text);
    return sid;
}

TEST_F(RegisterFile, MadeInAFolderWhoseAccessListIsTheUsersAlone) {
    const std::string path = FFolder.File("Tolvik\\register.sqlite");
    auto store = SqliteRegisterStore::Open(test::Options(path, FClock));
    VisitGate gate;
    // A recording makes the -wal and -shm exist, so they can be checked too.
    store->Record(test::Licence(), test::Checks(), gate);
    const std::vector<std::string> user{UserSid()};
    // The folder Open made and each of the three files must grant access to the user alone.
    for (const std::string& made : {FFolder.File("Tolvik"), path, path + "-wal", path + "-shm"}) {
        EXPECT_EQ(Granted(made), user) << made;
    }
}

#else

TEST(NetworkFileSystem, StatfsTypes) {
    // Each statfs type with whether it counts as a network file system.
    const struct {
        std::int64_t type;
        bool network;
    } cases[] = {
        {0x6969, true},      {0xFF534D42, true},  {0xFE534D42, true},  {0x517B, true},
        {0x01021997, true},  {0x00C36400, true},  {0xEF53, false},     {0x01021994, false},
        {0x9123683E, false}, {0x794C7630, false}, {0x58465342, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNetworkFileSystemType(c.type), c.network) << std::hex << c.type;
    }
    // The system's temp folder is taken to be local.
    EXPECT_FALSE(IsOnNetworkFileSystem(fs::temp_directory_path().string()));
}

mode_t Mode(const std::string& path) {
    struct stat facts {};
    EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
    // Permission bits with setuid, setgid and sticky, without the file-type bits; lstat reads a
    // link itself.
    return facts.st_mode & 07777;
}

TEST_F(RegisterFile, MadeForItsUserAloneWhateverTheUmask) {
    const std::string path = FFolder.File("tolvik/desk/register.sqlite");
    // With this umask, plain creation would give files 0666 & ~0277 = 0400 and folders 0777 &
    // ~0277 = 0500, so getting 0600 and 0700 shows the modes are set outright. The umask is
    // process-wide and is restored right after Open.
    const mode_t umask = ::umask(0277);
    RegisterOpenReport report;
    auto store = SqliteRegisterStore::Open(test::Options(path, FClock), &report);
    ::umask(umask);
    EXPECT_TRUE(report.created);
    // A new file never had wider access, so nothing was narrowed.
    EXPECT_FALSE(report.narrowed);
    VisitGate gate;
    // Makes the -wal and -shm exist so their modes can be checked.
    store->Record(test::Licence(), test::Checks(), gate);
    EXPECT_EQ(Mode(FFolder.File("tolvik")), 0700u);
    EXPECT_EQ(Mode(FFolder.File("tolvik/desk")), 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(Mode(path + suffix), 0600u) << suffix;
    }
}

TEST_F(RegisterFile, WiderAccessIsNarrowedAndSaid) {
    const std::string path = FFolder.File("register.sqlite");
    MakeRegister(path, 2);
    // Group and others may now read the file.
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    RegisterOpenReport report;
    auto store = SqliteRegisterStore::Open(test::Options(path, FClock), &report);
    EXPECT_TRUE(report.narrowed);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(store->CountRows({}), 2);
    // Closes the store before reopening, to show the narrowing is done only once.
    store.reset();
    SqliteRegisterStore::Open(test::Options(path, FClock), &report);
    EXPECT_FALSE(report.narrowed);
}

TEST_F(RegisterFile, ASymbolicLinkIsRefused) {
    const std::string target = FFolder.File("register.sqlite");
    MakeRegister(target, 1);
    const std::string link = FFolder.File("link.sqlite");
    fs::create_symlink(target, link);
    const auto before = FolderBytes(FFolder.Path());
    // A link is refused even though it points at a valid register, and nothing in the folder
    // changes.
    EXPECT_EQ(OpenProblem(test::Options(link, FClock)), RegisterProblem::CannotOpen);
    EXPECT_EQ(FolderBytes(FFolder.Path()), before);
}

#endif

} // namespace
} // namespace tolvik::reg
