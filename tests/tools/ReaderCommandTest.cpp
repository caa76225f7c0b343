// The decoder's commands for the reader's own device, in process: --list-readers on a
// terminal and to a pipe, and --allow-reader against the rules files it may find.

#include "tools/ReaderCommand.h"

#include "readerdevice/DeviceWatch.h"
#include "tests/readerdevice/FakeInputTree.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace tolvik {
namespace {

using readerdevice::UsbId;

// The id every AllowReader call here passes; SeatLine, RootLine and Marker spell the same
// 0c2e:0b61, as does the first device in the ListReaders test.
constexpr UsbId Reader{0x0c2e, 0x0b61};

// What was written to a channel: a pipe, or a terminal (a pseudo-terminal in raw mode, so no
// CR comes before each LF).
class Captured {
public:
    // The pseudo-terminal gets raw settings so the bytes read back are exactly the bytes written.
    // The read end is made non-blocking in both forms, because FWrite stays open and a blocking
    // read would wait forever once the buffer is empty.
    explicit Captured(bool terminal) {
        if (terminal) {
            termios raw{};
            cfmakeraw(&raw);
            EXPECT_EQ(::openpty(&FRead, &FWrite, nullptr, &raw, nullptr), 0);
        } else {
            int ends[2] = {-1, -1};
            EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            FRead = ends[0];
            FWrite = ends[1];
        }
        ::fcntl(FRead, F_SETFL, O_NONBLOCK);
    }
    // Both ends stay open until destruction, so a Channel taken earlier stays writable for the
    // object's whole life.
    ~Captured() {
        ::close(FRead);
        ::close(FWrite);
    }
    // Copying is deleted because two copies would close the same descriptors twice.
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    // IsTerminal on this channel is expected to be true only for the pseudo-terminal form.
    OutputChannel Channel() const { return OutputChannel(FWrite, "the test's output"); }

    // Reading stops when read returns 0 or -1; with O_NONBLOCK an empty buffer gives -1, so this
    // returns what has been written so far. A second call returns only what came after the first.
    std::string Text() const {
        std::string text;
        char chunk[4096];
        ssize_t count = 0;
        while ((count = ::read(FRead, chunk, sizeof chunk)) > 0) {
            text.append(chunk, std::size_t(count));
        }
        return text;
    }

private:
    int FRead = -1;
    int FWrite = -1;
};

// Two devices: one name holds escape and other control bytes, the other holds Thai, a backslash
// and accented letters. On a terminal the control bytes are expected in caret and M- notation; to
// a pipe each becomes a \x escape, and a backslash becomes \x5c so it cannot be read as the start
// of an escape. Thai and accented text pass unchanged in both forms.
TEST(ListReaders, ShowsANamesControlsOnATerminalAndEscapesThemForAScript) {
    readerdevice::test::FakeInputTree tree;
    tree.Add(3, "0c2e", "0b61", "Evil \x1b]0;PWNED\x07\x1b[31mRED\x1b[0m \xc2\x9b");
    tree.Add(4, "1234", "5678", "เครื่องอ่านบัตร \\ Lecteur à piste");
    // Listed paths lie under the fake tree's root, and the numbers passed to Add give the names
    // event3 and event4.
    const std::string dev = (tree.Root() / "dev/input/").string();
    struct {
        bool terminal;
        std::string evil;
        std::string plain;
    } const forms[] = {
        {true, "Evil ^[]0;PWNED^G^[[31mRED^[[0m M-^[", "เครื่องอ่านบัตร \\ Lecteur à piste"},
        {false, "Evil \\x1b]0;PWNED\\x07\\x1b[31mRED\\x1b[0m \\xc2\\x9b",
         "เครื่องอ่านบัตร \\x5c Lecteur à piste"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.terminal ? "terminal" : "pipe");
        const Captured out(form.terminal);
        EXPECT_EQ(out.Channel().IsTerminal(), form.terminal);
        // Each expected line holds tab-separated fields: device path, vendor:product, '-',
        // 'readable', then the name.
        EXPECT_EQ(ListReaders(out.Channel(), tree.Paths()), 0);
        EXPECT_EQ(out.Text(), dev + "event3\t0c2e:0b61\t-\treadable\t" + form.evil + "\n" + dev +
                                  "event4\t1234:5678\t-\treadable\t" + form.plain + "\n");
    }
}

// --allow-reader, as root, into a folder of the test's own (TOLVIK_UDEV_RULES_DIR).
class AllowReaderTest : public testing::Test {
protected:
    // mkdtemp writes the generated name into pattern, so pattern must be a writable array and not
    // a string literal. The variable sends AllowReader's rules file into this folder.
    AllowReaderTest() {
        char pattern[] = "/tmp/tolvik-allow-XXXXXX";
        FFolder = ::mkdtemp(pattern);
        ::setenv("TOLVIK_UDEV_RULES_DIR", FFolder.c_str(), 1);
    }
    // The variable is unset first, so that no later test is pointed at a folder that is being
    // removed.
    ~AllowReaderTest() override {
        ::unsetenv("TOLVIK_UDEV_RULES_DIR");
        std::filesystem::remove_all(FFolder);
    }

    // The path every expected message quotes; Replaced puts it in place of {file}.
    std::string File() const { return FFolder + "/70-tolvik-reader.rules"; }

    std::string Rules() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    // Both channels are pipes, so AllowReader never sees a terminal. Output is collected after the
    // call returns, from what the pipe buffers still hold.
    Run Allow(const std::optional<std::string>& group) const {
        const Captured out(false);
        const Captured err(false);
        const int status = AllowReader(Reader, group, out.Channel(), err.Channel());
        return {status, out.Text(), err.Text()};
    }

    std::string FFolder;
};

const std::string SeatLine = "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"0c2e\", "
                             "ATTRS{idProduct}==\"0b61\", TAG+=\"uaccess\"";
// The line expected when group "root" is given, in place of SeatLine's uaccess tag.
const std::string RootLine = "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"0c2e\", "
                             "ATTRS{idProduct}==\"0b61\", GROUP=\"root\", MODE=\"0660\"";
// Expected on the line before each rule the command writes.
const std::string Marker = "# Written by tolvik-decode --allow-reader 0c2e:0b61";

// Checked before anything else, as any user: the rule would open the reader to nobody.
TEST_F(AllowReaderTest, AGroupThatDoesNotExistIsRefused) {
    // The command is expected to fail with status 2, print nothing on stdout, and leave no rules
    // file behind.
    const Run run = Allow(std::string("tolvik-no-such-group"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tolvik-decode: no such group 'tolvik-no-such-group'\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(File()));
}

struct AllowCase {
    const char* what;
    std::string before; // the rules file, none when empty
    std::optional<std::string> group;
    int status;
    std::string out; // with {file} for the rules file
    std::string err;
    // An empty value makes the test expect the file to be left byte for byte as it was.
    std::string after; // the rules file afterwards, as before when empty
};

// Every "{file}" is replaced; 6 is that token's length. Each search starts again from the
// beginning, so this ends only if file itself holds no "{file}".
std::string Replaced(std::string text, const std::string& file) {
    for (std::size_t at; (at = text.find("{file}")) != std::string::npos;) {
        text.replace(at, 6, file);
    }
    return text;
}

const std::string NotRunning = "udev is not running: the rule applies once it runs.\n";

// The table is a function-local static, built once on the first call.
const std::vector<AllowCase>& AllowCases() {
    static const std::vector<AllowCase> cases = {
        {"a line written before there were markers is ours: replaced, and said so", SeatLine + "\n",
         std::string("root"), 0, RootLine + "\n  replaced in {file}\n" + NotRunning, "",
         Marker + "\n" + RootLine + "\n"},
        {"the same grant again", Marker + "\n" + SeatLine + "\n", std::nullopt, 0,
         SeatLine + "\n  already in {file}\n" + NotRunning, "", ""},
        {"an administrator's rule for the id is never touched",
         "# mine\nACTION==\"add\", ATTR{idVendor}==\"0C2E\", ATTRS{idProduct}==\"0B61\", "
         "RUN+=\"/usr/local/bin/beep\"\n",
         std::nullopt, 2, "",
         "tolvik-decode: {file}: a rule for 0c2e:0b61 not written by tolvik-decode is at line 2; "
         "edit it by hand\n",
         ""},
    };
    return cases;
}

TEST_F(AllowReaderTest, ReplacesItsOwnLineAndRefusesToTouchAnyoneElses) {
    // Without root the command refuses to write, so these cases could not reach the rules file.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "--allow-reader writes its rule as root only";
    }
    if (readerdevice::UdevIsRunning()) {
        GTEST_SKIP() << "udev runs here: a rule written would make udev read its rules again";
    }
    for (const AllowCase& c : AllowCases()) {
        SCOPED_TRACE(c.what);
        // Each case first writes its own before text, so its result does not depend on what the
        // previous case left in the file.
        std::ofstream(File(), std::ios::binary) << c.before;
        const Run run = Allow(c.group);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, Replaced(c.out, File()));
        EXPECT_EQ(run.err, Replaced(c.err, File()));
        // An empty after means the file must be unchanged.
        EXPECT_EQ(Rules(), c.after.empty() ? c.before : c.after);
    }
}

TEST_F(AllowReaderTest, ARulesFileThatIsALinkIsRefusedByName) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "--allow-reader writes its rule as root only";
    }
    const std::string target = FFolder + "/kept.rules";
    std::ofstream(target) << SeatLine << '\n';
    // File() becomes a link to kept.rules, which already holds SeatLine.
    std::filesystem::create_symlink(target, File());
    const Run run = Allow(std::nullopt);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tolvik-decode: " + File() +
                           " is a symbolic link: it would be replaced by a file and the file it "
                           "names left as it is; write the rule there by hand, or remove the "
                           "link\n");
    // Both the link and its target's text must be unchanged after the refusal.
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(Rules(), SeatLine + "\n");
}

} // namespace
} // namespace tolvik
