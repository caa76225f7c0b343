// Runs the real tolvik-decode where its output cannot all be written, or where a standard
// descriptor is closed, and checks that it says so and ends with status 2 rather than
// passing for success.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray ExampleSwipe =
    "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 "
    "10000?";

// 150 swipes give 50,550 bytes of JSON Lines, written at once: a 32 KiB limit cuts the
// write short, and the next one fails.
const QByteArray Swipes = (ExampleSwipe + "\n").repeated(150);
constexpr qint64 Limit = 32 * 1024;

struct Outcome {
    QByteArray out; // what reached the output file or pipe
    QByteArray err;
    QProcess::ExitStatus exit = QProcess::CrashExit;
    int code = -1; // the exit status, or the signal that ended the program
};

class TolvikDecodeOutput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        QFile swipes(FDir.filePath("swipes.txt"));
        ASSERT_TRUE(swipes.open(QIODevice::WriteOnly));
        swipes.write(Swipes);
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // Runs program with arguments; standard input from input ("": none given), standard
    // output to the file outFile ("": a pipe); inChild runs in the child before it starts.
    Outcome Start(const QString& program, const QStringList& arguments, const QString& input,
                  const QString& outFile, std::function<void()> inChild = {}) {
        QProcess process;
        if (!input.isEmpty()) {
            process.setStandardInputFile(input);
        }
        if (!outFile.isEmpty()) {
            process.setStandardOutputFile(outFile);
        }
        if (inChild) {
            process.setChildProcessModifier(inChild);
        }
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.closeWriteChannel();
        if (!process.waitForFinished(60000)) {
            ADD_FAILURE() << "tolvik-decode did not end";
            process.kill();
            process.waitForFinished();
        }
        Outcome run;
        run.err = process.readAllStandardError();
        run.exit = process.exitStatus();
        run.code = process.exitCode();
        if (outFile.isEmpty()) {
            run.out = process.readAllStandardOutput();
        } else if (QFileInfo(outFile).isFile()) { // not /dev/full, which reads as endless zeros
            QFile out(outFile);
            EXPECT_TRUE(out.open(QIODevice::ReadOnly));
            run.out = out.readAll();
        }
        return run;
    }

    // The output of the 150 swipes when it can all be written.
    QByteArray WholeOutput() { return Start(TOLVIK_DECODE_PATH, {Path("swipes.txt")}, {}, {}).out; }

private:
    QTemporaryDir FDir;
};

// A file-size limit (ulimit -f) cuts the output short: with SIGXFSZ at its default the
// program ends by it, as cat does; with SIGXFSZ ignored the write fails with EFBIG and the
// program ends at once with the reason and status 2. Either way the file holds the first
// 32 KiB of the output, nothing else.
TEST_F(TolvikDecodeOutput, FileSizeLimit) {
    const QByteArray whole = WholeOutput();
    ASSERT_EQ(whole.size(), 50550);
    for (const bool ignoreSignal : {true, false}) {
        SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
        const Outcome run =
            Start(TOLVIK_DECODE_PATH, {Path("swipes.txt")}, {}, Path("out.jsonl"), [=] {
                const rlimit limit{Limit, Limit};
                setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
            });
        EXPECT_EQ(run.out.toStdString(), whole.left(Limit).toStdString());
        if (ignoreSignal) {
            EXPECT_EQ(run.exit, QProcess::NormalExit);
            EXPECT_EQ(run.code, 2);
            EXPECT_EQ(run.err.toStdString(),
                      "tolvik-decode: cannot write standard output: File too large\n");
        } else {
            EXPECT_EQ(run.exit, QProcess::CrashExit);
            EXPECT_EQ(run.code, SIGXFSZ);
        }
    }
}

// A file system that fills up: a 32 KiB tmpfs, mounted in a user and mount namespace of its
// own. The first write is cut short, the next fails with ENOSPC.
TEST_F(TolvikDecodeOutput, FullFileSystem) {
    const Outcome probe =
        Start("unshare", {"--user", "--map-root-user", "--mount", "true"}, {}, {});
    if (probe.exit != QProcess::NormalExit || probe.code != 0) {
        GTEST_SKIP() << "no user and mount namespaces here: " << probe.err.toStdString();
    }
    const QByteArray whole = WholeOutput();
    QDir().mkpath(Path("small"));
    // Status 77: no tmpfs to be had here.
    const QString script = QStringLiteral("mount -t tmpfs -o size=32k tmpfs \"$1\" || exit 77\n"
                                          "\"$2\" \"$3\" >\"$1/out.jsonl\"\n"
                                          "status=$?\n"
                                          "cp \"$1/out.jsonl\" \"$4\"\n"
                                          "exit $status\n");
    const Outcome run =
        Start("unshare",
              {"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", Path("small"),
               TOLVIK_DECODE_PATH, Path("swipes.txt"), Path("copy.jsonl")},
              {}, {});
    if (run.exit == QProcess::NormalExit && run.code == 77) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << run.err.toStdString();
    }
    EXPECT_EQ(run.exit, QProcess::NormalExit);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.toStdString(),
              "tolvik-decode: cannot write standard output: No space left on device\n");
    QFile copy(Path("copy.jsonl"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray out = copy.readAll();
    EXPECT_LT(out.size(), whole.size());
    EXPECT_EQ(out.toStdString(), whole.left(out.size()).toStdString());
}

// yes SWIPE | tolvik-decode | head -n 1: once head has gone, the next write fails. With
// SIGPIPE at its default the program ends by it, as cat does; with SIGPIPE ignored the write
// fails with EPIPE and the program ends at once with status 2, instead of decoding forever.
TEST_F(TolvikDecodeOutput, ReaderGone) {
    for (const bool ignoreSignal : {true, false}) {
        SCOPED_TRACE(ignoreSignal ? "SIGPIPE ignored" : "SIGPIPE at its default");
        const QString status = Path(ignoreSignal ? "ignored.status" : "default.status");
        const QString script = QStringLiteral(
            "yes \"$1\" 2>/dev/null | { \"$2\"; echo $? >\"$3\"; } | head -n 1 >/dev/null\n");
        QProcess process;
        process.setChildProcessModifier([=] {
            setpgid(0, 0); // its own group, to be ended whole if it does not end
            std::signal(SIGPIPE, ignoreSignal ? SIG_IGN : SIG_DFL);
        });
        process.start("sh", {"-c", script, "sh", ExampleSwipe, TOLVIK_DECODE_PATH, status});
        ASSERT_TRUE(process.waitForStarted());
        // The bound of a program that never looks at its output's errors.
        if (!process.waitForFinished(30000)) {
            ADD_FAILURE() << "tolvik-decode ran on after its reader had gone";
            kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished();
            continue;
        }
        QFile statusFile(status);
        ASSERT_TRUE(statusFile.open(QIODevice::ReadOnly));
        const int code = statusFile.readAll().trimmed().toInt();
        if (ignoreSignal) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(process.readAllStandardError().toStdString(),
                      "tolvik-decode: cannot write standard output: Broken pipe\n");
        } else {
            EXPECT_EQ(code, 128 + SIGPIPE); // the shell's status of a program a signal ended
            EXPECT_EQ(process.readAllStandardError().toStdString(), "");
        }
    }
}

// Every write is checked, --help and --version too: to a full device each gives status 2
// and the reason.
TEST_F(TolvikDecodeOutput, FullDevice) {
    for (const QStringList& arguments :
         {QStringList{Path("swipes.txt")}, QStringList{"--summary", Path("swipes.txt")},
          QStringList{"--help"}, QStringList{"--version"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = Start(TOLVIK_DECODE_PATH, arguments, {}, "/dev/full");
        EXPECT_EQ(run.exit, QProcess::NormalExit);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.toStdString(),
                  "tolvik-decode: cannot write standard output: No space left on device\n");
    }
}

// A closed standard descriptor (<&-, >&-) is named with the real reason, and no file the
// program opens takes its number: a.txt is read once, as a file, and standard input after it
// still fails.
TEST_F(TolvikDecodeOutput, ClosedStandardDescriptors) {
    QFile a(Path("a.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(ExampleSwipe + "\n");
    a.close();
    const QByteArray exampleJson = Start(TOLVIK_DECODE_PATH, {Path("a.txt")}, {}, {}).out;
    ASSERT_TRUE(exampleJson.startsWith("{\"birthdate\""));
    struct Case {
        int closed;
        QStringList arguments;
        QByteArray out;
        QByteArray err;
    };
    const Case cases[] = {
        {0, {}, "", "tolvik-decode: cannot read standard input: Bad file descriptor\n"},
        {0,
         {Path("a.txt"), "-"},
         exampleJson,
         "tolvik-decode: cannot read standard input: Bad file descriptor\n"},
        {1,
         {Path("a.txt")},
         "",
         "tolvik-decode: cannot write standard output: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.closed) + " closed: " + c.arguments.join(' ').toStdString());
        const int closed = c.closed;
        const Outcome run = Start(TOLVIK_DECODE_PATH, c.arguments, {}, {}, [=] { close(closed); });
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
        EXPECT_EQ(run.exit, QProcess::NormalExit);
        EXPECT_EQ(run.code, 2);
    }
}

} // namespace
