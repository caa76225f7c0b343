// Runs the real tolvik-decode program and checks what it writes and how it ends.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray Example = "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 "
                           "10000?";
const QByteArray ExampleJson =
    "{\"birthdate\":\"1987-05-15\",\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom "
    "of Thailand\",\"driving_no\":\"12345678\",\"driving_type\":\"ผู้ขับรถส่วนบุคคลชนิดที่ "
    "1\",\"expire_date\":\"2512\",\"issue_by\":\"ชัยนาท\",\"ownername\":\"MR. JOHN "
    "DOE\",\"sex\":\"ชาย\",\"status\":\"ok\"}\n";
const QByteArray NoPlus = "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?1100 1 12345678 "
                          "10000?";
const QByteArray BadDate = "%^DOE$JOHN$MR.^^?;6007641234567890123=251219871315?+1100 1 "
                           "12345678 10000?";
const QByteArray ErrorJson =
    "{\"error\":\"Invalid argument to date encode\",\"status\":\"error\"}\n";

const QByteArray CsvHeader =
    "driving_no,driving_type,cid,ownername,sex,birthdate,expire_date,issue_by,country\r\n";
const QByteArray CsvExample = "12345678,ผู้ขับรถส่วนบุคคลชนิดที่ 1,1234567890123,MR. JOHN DOE,"
                              "ชาย,1987-05-15,2512,ชัยนาท,ประเทศไทย Kingdom of Thailand\r\n";

// The example's object with its checks on the day given.
QByteArray ExampleJsonWithChecks(const QByteArray& checks) {
    QByteArray json = ExampleJson;
    return json.insert(json.indexOf("\"cid\""), "\"checks\":" + checks + ",");
}

QByteArray Summary(const QByteArray& separator) {
    return "1234567890123\nชาย\nDOB = 15" + separator + "05" + separator +
           "1987\nMR. JOHN DOE\nผู้ขับรถส่วนบุคคลชนิดที่ 1\n12345678\n2512\nชัยนาท\n"
           "ประเทศไทย Kingdom of Thailand\n\n";
}

// 3000 lines of 109 bytes: the fourth 64 KiB read of a file ends between a CR and its LF.
const QByteArray ManyLines = (Example + QByteArray(29, ' ') + "\r\n").repeated(3000);
const QByteArray ManyIncomplete = ("%A?" + QByteArray(104, ' ') + "\r\n").repeated(3000);

QByteArray ManyIncompleteMessages() {
    QByteArray messages;
    for (int line = 1; line <= 3000; ++line) {
        messages += "tolvik-decode: {dir}/many-incomplete.txt:" + QByteArray::number(line) +
                    ": incomplete swipe: track 2 not found\n";
    }
    return messages;
}

struct Result {
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// Files a.txt (the example swipe), b.txt (a swipe missing track 1), c.txt (the example
// with CR line ends), many.txt and many-incomplete.txt lie in {dir}; missing.txt does not
// exist.
class TolvikDecode : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        Write("a.txt", Example + "\n");
        Write("b.txt", "no track here\n");
        Write("c.txt", Example + "\r" + Example + "\r");
        Write("many.txt", ManyLines);
        Write("many-incomplete.txt", ManyIncomplete);
        Write("odd%1%2.txt", "no track here\n");
        Write("mixed.txt", Example + "\n" + BadDate + "\n" + Example + "\n" + NoPlus + "\n");
    }

    void Write(const QString& name, const QByteArray& data) {
        QFile file(FDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QString Dir() const { return FDir.path(); }

    Result Decode(QStringList arguments, const QByteArray& input = {},
                  const QStringList& environment = {}) {
        for (QString& argument : arguments) {
            argument.replace("{dir}", FDir.path());
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LC_ALL");
        env.insert("LANG", "C.UTF-8");
        for (const QString& setting : environment) {
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        }
        process.setProcessEnvironment(env);
        process.start(TOLVIK_DECODE_PATH, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.readAllStandardOutput(), process.readAllStandardError(),
                process.exitCode()};
    }

private:
    QTemporaryDir FDir;
};

struct CommandCase {
    const char* name;
    QStringList arguments;
    QByteArray input;
    QStringList environment;
    QByteArray out;
    QByteArray err; // with {dir} for the folder of the files
    int status;
};

const std::vector<CommandCase>& CommandCases() {
    static const std::vector<CommandCase> cases = {
        {"ExampleFromStandardInput", {}, Example + "\n", {}, ExampleJson, "", 0},
        {"DashIsStandardInput", {"-"}, Example + "\n", {}, ExampleJson, "", 0},
        {"EmptyInput", {}, "", {}, "", "", 0},
        {"EveryKindOfLineEndAndEmptyLines",
         {},
         "\n" + Example + "\r\n\r\n" + Example + "\r" + Example,
         {},
         ExampleJson + ExampleJson + ExampleJson,
         "",
         0},
        {"IncompleteAndErrorAreReportedInOrder",
         {},
         Example + "\n" + NoPlus + "\n%A?\nxyz\n" + BadDate + "\n" + Example + "\n",
         {},
         ExampleJson + "{\"missing_track\":3,\"status\":\"incomplete\"}\n" +
             "{\"missing_track\":2,\"status\":\"incomplete\"}\n" +
             "{\"missing_track\":1,\"status\":\"incomplete\"}\n" + ErrorJson + ExampleJson,
         "",
         1},
        {"InvalidUtf8BecomesReplacementCharacters",
         {},
         "%DOE\xff JOHN?;6007641234567890123=251219870515?+1100 1 12345678 10000?\n",
         {},
         "{\"birthdate\":\"1987-05-15\",\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย "
         "Kingdom of Thailand\",\"driving_no\":\"12345678\",\"driving_type\":"
         "\"ผู้ขับรถส่วนบุคคลชนิดที่ 1\",\"expire_date\":\"2512\",\"issue_by\":\"ชัยนาท\","
         "\"ownername\":\"JOHN DOE\xef\xbf\xbd\",\"sex\":\"ชาย\",\"status\":\"ok\"}\n",
         "",
         0},
        {"Tracks",
         {"--tracks"},
         Example + "\n" + BadDate + "\n%A?\n",
         {},
         ExampleJson.chopped(2) +
             ",\"tracks\":[[\"DOE\",\"JOHN\",\"MR.\",\"\"],[\"6007641234567890123\","
             "\"251219870515\",\"\",\"\"],[\"1100\",\"1\",\"12345678\",\"10000\"]]}\n" +
             ErrorJson.chopped(2) +
             ",\"tracks\":[[\"DOE\",\"JOHN\",\"MR.\",\"\"],[\"6007641234567890123\","
             "\"251219871315\",\"\",\"\"],[\"1100\",\"1\",\"12345678\",\"10000\"]]}\n" +
             "{\"missing_track\":2,\"status\":\"incomplete\"}\n",
         "",
         1},
        {"SummaryWithSeparator",
         {"--summary", "--date-separator", "-"},
         Example + "\n\n" + NoPlus + "\n" + BadDate + "\n" + Example + "\n",
         {},
         Summary("-") + Summary("-"),
         "tolvik-decode: standard input:3: incomplete swipe: track 3 not found\n"
         "tolvik-decode: standard input:4: Invalid argument to date encode\n",
         1},
        {"SummaryNamesTheFile",
         {"--summary", "--date-separator=.", "{dir}/a.txt", "{dir}/b.txt"},
         "",
         {},
         Summary("."),
         "tolvik-decode: {dir}/b.txt:1: incomplete swipe: track 1 not found\n",
         1},
        // Percent signs in a name are the name's own.
        {"SummaryNamesAFileWithPercentSigns",
         {"--summary", "{dir}/odd%1%2.txt"},
         "",
         {},
         "",
         "tolvik-decode: {dir}/odd%1%2.txt:1: incomplete swipe: track 1 not found\n",
         1},
        {"SummarySeparatorFromTheLocale",
         {"--summary"},
         Example,
         {"LANG=de_DE.UTF-8"},
         Summary("."),
         "",
         0},
        {"SummarySeparatorOfTheCLocale", {"--summary"}, Example, {"LANG=C"}, Summary("/"), "", 0},
        {"FilesInOrderWithStandardInputBetween",
         {"{dir}/c.txt", "-", "{dir}/a.txt"},
         "%A?\n",
         {},
         ExampleJson + ExampleJson + "{\"missing_track\":2,\"status\":\"incomplete\"}\n" +
             ExampleJson,
         "",
         1},
        {"ManyLinesAcrossReads", {"{dir}/many.txt"}, "", {}, ExampleJson.repeated(3000), "", 0},
        // Line numbers show that the CR LF cut between reads counted as one line end.
        {"LineNumbersAcrossReads",
         {"--summary", "{dir}/many-incomplete.txt"},
         "",
         {},
         "",
         ManyIncompleteMessages(),
         1},
        {"UnreadableFileStopsAfterTheFilesBeforeIt",
         {"{dir}/a.txt", "{dir}/missing.txt", "{dir}/a.txt"},
         "",
         {},
         ExampleJson,
         "tolvik-decode: cannot read {dir}/missing.txt: No such file or directory\n",
         2},
        {"FolderIsUnreadable",
         {"{dir}"},
         "",
         {},
         "",
         "tolvik-decode: cannot read {dir}: file to open is a directory\n",
         2},
        {"UnknownOption",
         {"--bogus"},
         Example,
         {},
         "",
         "tolvik-decode: Unknown option 'bogus'.\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"SeparatorWithoutValue",
         {"--date-separator"},
         Example,
         {},
         "",
         "tolvik-decode: Missing value after '--date-separator'.\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"Version", {"--version"}, "", {}, "tolvik-decode " TOLVIK_VERSION "\n", "", 0},
        {"ChecksOfTheExample",
         {"--checks", "--today", "2026-12-16"},
         Example + "\n",
         {},
         ExampleJsonWithChecks("{\"age\":39,\"cid\":\"invalid\",\"expiry\":\"expired\"}"),
         "",
         0},
        // The licence runs to the end of December 2025; the holder turns 38 on 15 May 2025.
        {"ChecksOnTheLastDayOfTheExpiryMonth",
         {"--checks", "--today=2025-12-31"},
         Example + "\n",
         {},
         ExampleJsonWithChecks(
             "{\"age\":38,\"cid\":\"invalid\",\"expiry\":\"expires_this_month\"}"),
         "",
         0},
        {"ChecksOnTheFirstDayAfterIt",
         {"--checks", "--today=2026-01-01"},
         Example + "\n",
         {},
         ExampleJsonWithChecks("{\"age\":38,\"cid\":\"invalid\",\"expiry\":\"expired\"}"),
         "",
         0},
        {"ChecksTheDayBeforeTheBirthdayAndTheMonthBefore",
         {"--checks", "--today=2025-05-14", "--tracks"},
         Example + "\n",
         {},
         ExampleJsonWithChecks("{\"age\":37,\"cid\":\"invalid\",\"expiry\":\"valid\"}").chopped(2) +
             ",\"tracks\":[[\"DOE\",\"JOHN\",\"MR.\",\"\"],[\"6007641234567890123\","
             "\"251219870515\",\"\",\"\"],[\"1100\",\"1\",\"12345678\",\"10000\"]]}\n",
         "",
         0},
        {"ChecksOnlyForDecodedLicences",
         {"--checks", "--today=2026-12-16"},
         NoPlus + "\n" + BadDate + "\n",
         {},
         "{\"missing_track\":3,\"status\":\"incomplete\"}\n" + ErrorJson,
         "",
         1},
        {"SummaryWithChecks",
         {"--summary", "--checks", "--today", "2026-12-16", "--date-separator=/"},
         Example + "\n" + NoPlus + "\n" + Example + "\n",
         {},
         (Summary("/").chopped(1) + "อายุ 39 ปี, Age 39\nใบอนุญาตหมดอายุ, Licence expired\n"
                                    "เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number\n\n")
             .repeated(2),
         "tolvik-decode: standard input:2: incomplete swipe: track 3 not found\n",
         1},
        // An unknown expiry and a missing birth date give empty lines in their places.
        {"SummaryWithUnknownChecks",
         {"--summary", "--checks", "--today", "2026-12-16"},
         "%A?;6007641112034563562=XX12XXXXXXXX?+1100 1 12345678 10000?\n",
         {},
         "1112034563562\nชาย\nDOB = 31/12/1899\nA\nผู้ขับรถส่วนบุคคลชนิดที่ 1\n12345678\nXX12\n"
         "ชัยนาท\nประเทศไทย Kingdom of Thailand\n\n\n"
         "เลขประจำตัวประชาชนถูกต้อง, Identification Number checked\n\n",
         "",
         0},
        {"TodayWithoutValue",
         {"--checks", "--today"},
         Example,
         {},
         "",
         "tolvik-decode: Missing value after '--today'.\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        // Lines typed under a layout, mapped back: a line that cannot be is an error of its
        // own and the run goes on.
        {"TypedWithThai",
         {"--typed-with", "th"},
         "๔ูฏฯฎ๓๋ฯ็์๓?ฑใููฦวุจจึุภๅ/-ภถุึคตจๅ/-ช/ถๅ/ๅตคึจถๅถฦ๙ๅๅจจ ๅ ๅ/-ภถุึค ๅจจจจฦ\n"
         "๔ูฏฯ\xff\n๔ู\tฯ\n" +
             Example + "\n",
         {},
         ExampleJson +
             "{\"error\":\"character U+FFFD at position 5 is typed by no key of the card "
             "reader under layout th\",\"status\":\"error\"}\n"
             "{\"error\":\"character U+0009 at position 3 is typed by no key of the card "
             "reader under layout th\",\"status\":\"error\"}\n"
             "{\"error\":\"character '^' (U+005E) at position 2 is typed by no key of the card "
             "reader under layout th\",\"status\":\"error\"}\n",
         "",
         1},
        {"TypedWithTracksShowsNoTracksOfALineNotMappedBack",
         {"--typed-with", "th(pat)", "--tracks"},
         "๔_\n",
         {},
         "{\"error\":\"character '_' (U+005F) at position 2 is ambiguous under layout th(pat): "
         "the card reader's '&' or '`'\",\"status\":\"error\"}\n",
         "",
         1},
        {"TypedWithSummaryReportsOnStandardError",
         {"--typed-with", "ru", "--summary", "--date-separator", "/"},
         "%:ВЩУ;ОЩРТ;ЬКю::,ж6007641234567890123=251219870515,+1100 1 12345678 10000,\n"
         "%:ВЩУก\n",
         {},
         Summary("/"),
         "tolvik-decode: standard input:2: character 'ก' (U+0E01) at position 6 is typed by no "
         "key of the card reader under layout ru\n",
         1},
        {"TypedWithUnknownLayout",
         {"--typed-with", "xx(yy)"},
         Example,
         {},
         "",
         "tolvik-decode: unknown keyboard layout 'xx(yy)'\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        // XKB files that compile but are no layout: their keys type nothing of a swipe.
        {"TypedWithTheModelsFile",
         {"--typed-with", "pc"},
         Example,
         {},
         "",
         "tolvik-decode: unknown keyboard layout 'pc'\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"TypedWithAnOptionsFile",
         {"--typed-with", "capslock"},
         Example,
         {},
         "",
         "tolvik-decode: unknown keyboard layout 'capslock'\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"Csv",
         {"--csv"},
         Example + "\n" + NoPlus + "\n" + BadDate + "\n" + Example + "\n",
         {},
         CsvHeader + CsvExample + CsvExample,
         "tolvik-decode: standard input:2: incomplete swipe: track 3 not found\n"
         "tolvik-decode: standard input:3: Invalid argument to date encode\n",
         1},
        {"CsvOfNoSwipesIsItsHeader", {"--csv"}, "", {}, CsvHeader, "", 0},
        {"CsvWithChecks",
         {"--csv", "--checks", "--today", "2026-12-16"},
         Example + "\n%A?;6007641112034563562=XX12XXXXXXXX?+1100 1 12345678 10000?\n",
         {},
         CsvHeader.chopped(2) + ",age,cid_check,expiry_check\r\n" + CsvExample.chopped(2) +
             ",39,invalid,expired\r\n" +
             "12345678,ผู้ขับรถส่วนบุคคลชนิดที่ 1,1112034563562,A,ชาย,,XX12,ชัยนาท,"
             "ประเทศไทย Kingdom of Thailand,,valid,\r\n",
         "",
         0},
        {"CsvWithByteOrderMark",
         {"--csv", "--bom"},
         Example + "\n",
         {},
         "\xef\xbb\xbf" + CsvHeader + CsvExample,
         "",
         0},
        {"CsvQuotesCommasAndQuotes",
         {"--csv"},
         "%^DOE, \"JR\"$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?\n",
         {},
         CsvHeader + QByteArray(CsvExample).replace("MR. JOHN DOE", "\"MR. JOHN DOE, \"\"JR\"\"\""),
         "",
         0},
        {"CsvAndSummary",
         {"--csv", "--summary"},
         Example,
         {},
         "",
         "tolvik-decode: --csv and --summary cannot be combined\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"CsvAndTracks",
         {"--tracks", "--csv"},
         Example,
         {},
         "",
         "tolvik-decode: --csv and --tracks cannot be combined\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"ByteOrderMarkWithoutCsv",
         {"--bom"},
         Example,
         {},
         "",
         "tolvik-decode: --bom is an option of --csv\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"TypedWithCsvReportsOnStandardError",
         {"--typed-with", "th", "--csv"},
         "๔ู\tฯ\n",
         {},
         CsvHeader,
         "tolvik-decode: standard input:1: character U+0009 at position 3 is typed by no key "
         "of the card reader under layout th\n",
         1},
        {"ReaderThatIsNoDevice",
         {"--reader", "event5"},
         "",
         {},
         "",
         "tolvik-decode: --reader: 'event5' is not a device: an event node /dev/input/eventN, "
         "a link in /dev/input/by-id/, or VVVV:PPPP\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"ReaderWithFiles",
         {"--reader", "0c2e:0b61", "{dir}/a.txt"},
         "",
         {},
         "",
         "tolvik-decode: --reader reads the device: no files\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"ReaderTypedWith",
         {"--reader", "/dev/input/event5", "--typed-with", "th"},
         "",
         {},
         "",
         "tolvik-decode: --reader and --typed-with cannot be combined\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"ReaderEventNodeNotThere",
         {"--reader", "/dev/input/event999"},
         "",
         {},
         "",
         "tolvik-decode: /dev/input/event999: No such file or directory\n",
         2},
        {"AllowReaderOfNoId",
         {"--allow-reader", "0c2e"},
         "",
         {},
         "",
         "tolvik-decode: --allow-reader: '0c2e' is not a USB id VVVV:PPPP\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        // No device or rule silently overrides another.
        {"ReaderTwice",
         {"--reader", "0c2e:0b61", "--summary", "--reader=/dev/input/event5"},
         "",
         {},
         "",
         "tolvik-decode: Option '--reader' given more than once.\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"AllowReaderTwice",
         {"--allow-reader", "0c2e:0b61", "--allow-reader", "1234:5678"},
         "",
         {},
         "",
         "tolvik-decode: Option '--allow-reader' given more than once.\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"GroupWithoutAllowReader",
         {"--group", "kiosk"},
         "",
         {},
         "",
         "tolvik-decode: --group is an option of --allow-reader\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
        {"TypedWithSeveralLayouts",
         {"--typed-with=us,th"},
         Example,
         {},
         "",
         "tolvik-decode: unknown keyboard layout 'us,th'\n"
         "Try 'tolvik-decode --help' for more information.\n",
         2},
    };
    return cases;
}

// A reference date that is not a date YYYY-MM-DD is a usage error, with or without --checks.
TEST_F(TolvikDecode, TodayMustBeADate) {
    for (const char* today : {"2026-02-30", "2026-13-01", "2026-1-05", "26-12-16", "yesterday",
                              "2026-12-16 ", "2026/12/16", "", "0000-01-01", "+026-12-16"}) {
        SCOPED_TRACE(today);
        for (const QStringList& options : {QStringList{"--checks"}, QStringList{}}) {
            const Result run = Decode(options + QStringList{"--today", today}, Example + "\n");
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out.toStdString(), "");
            EXPECT_EQ(run.err.toStdString(),
                      "tolvik-decode: --today: '" + std::string(today) +
                          "' is not a date YYYY-MM-DD\n"
                          "Try 'tolvik-decode --help' for more information.\n");
        }
    }
}

// The summary's date separator comes from the locale the environment names, chosen as the
// desktop program chooses it: the format from LC_ALL, LC_TIME or LANG, "/" when LC_ALL,
// LC_MESSAGES or LANG (or LANGUAGE's first entry) is the C locale or no known language.
TEST_F(TolvikDecode, SummarySeparatorFromTheEnvironment) {
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"LANG=C.UTF-8"}, "/"},
        {{"LANG=POSIX"}, "/"},
        {{"LANG="}, "/"},
        {{"LANG=xx_YY"}, "/"},
        {{"LANG=de_DE", "LC_TIME=C"}, " "}, // the C locale's "d MMM yyyy"
        {{"LANG=C", "LC_TIME=de_DE"}, "/"},
        {{"LANG=de_DE", "LC_MESSAGES=C"}, "/"},
        {{"LANG=de_DE", "LC_MESSAGES=C.UTF-8"}, "/"},
        {{"LANG=de_DE", "LC_MESSAGES=xx"}, "/"},
        {{"LC_ALL=hu_HU.UTF-8", "LANG=de_DE"}, ". "},
        {{"LANG=de_DE", "LANGUAGE=C"}, "/"},
        {{"LANG=de_DE", "LANGUAGE=fr"}, "."},
        {{"LANG=en_US.UTF-8", "LC_TIME=xx"}, " "},
        {{"LANG=sr_RS@latin"}, "."},
        {{"LANG=de_XX"}, "."},
        {{"LANG=de-AT"}, "."},
        {{"LANG=ko_KR.UTF-8"}, ". "},
        {{"LANG=th_TH.UTF-8"}, "/"}, // the Gregorian format, though Thai dates are Buddhist
        {{"LANG=ar_EG.UTF-8"}, "\xe2\x80\x8f/"}, // a right-to-left mark before the slash
        {{"LANG=bg_BG.UTF-8"}, "."},
    };
    for (const auto& [environment, separator] : cases) {
        SCOPED_TRACE(environment.join(' ').toStdString());
        const Result run = Decode({"--summary"}, Example, environment);
        EXPECT_EQ(run.out.toStdString(), Summary(separator).toStdString());
        EXPECT_EQ(run.status, 0);
    }
}

// Without --today the checks judge by the local date.
TEST_F(TolvikDecode, ChecksJudgeByTodayByDefault) {
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const Result byDefault = Decode({"--checks"}, Example + "\n");
    const Result given = Decode({"--checks", "--today", today}, Example + "\n");
    EXPECT_EQ(byDefault.out.toStdString(), given.out.toStdString());
    EXPECT_TRUE(byDefault.out.contains("\"checks\":{"));
}

TEST_F(TolvikDecode, Cases) {
    for (const CommandCase& command : CommandCases()) {
        SCOPED_TRACE(command.name);
        const Result run = Decode(command.arguments, command.input, command.environment);
        EXPECT_EQ(run.out.toStdString(), command.out.toStdString());
        EXPECT_EQ(run.err.toStdString(),
                  QString::fromUtf8(command.err).replace("{dir}", Dir()).toStdString());
        EXPECT_EQ(run.status, command.status);
    }
}

QByteArray DataFile(const char* name) {
    QFile file(QStringLiteral(TOLVIK_TEST_DATA_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The expected files were written by the decoder before it had --checks: without the option
// its output stays byte for byte what it was.
TEST_F(TolvikDecode, WithoutChecksTheOutputIsUnchanged) {
    const QByteArray swipes = DataFile("checks-swipes.txt");
    const Result json = Decode({}, swipes);
    EXPECT_EQ(json.out.toStdString(), DataFile("checks-swipes.expected.jsonl").toStdString());
    EXPECT_EQ(json.status, 1);
    const Result tracks = Decode({"--tracks"}, swipes);
    EXPECT_EQ(tracks.out.toStdString(),
              DataFile("checks-swipes.expected.tracks.jsonl").toStdString());
    const Result summary = Decode({"--summary", "--date-separator", "/"}, swipes);
    EXPECT_EQ(summary.out.toStdString(),
              DataFile("checks-swipes.expected.summary.txt").toStdString());
    EXPECT_EQ(summary.err.toStdString(),
              DataFile("checks-swipes.expected.summary.err").toStdString());
}

// --checks adds the one key to each decoded licence and changes nothing else.
TEST_F(TolvikDecode, ChecksOnlyAddTheirKey) {
    const QList<QByteArray> plain = DataFile("checks-swipes.expected.jsonl").split('\n');
    const Result checked =
        Decode({"--checks", "--today", "2026-12-16"}, DataFile("checks-swipes.txt"));
    EXPECT_EQ(checked.status, 1);
    const QList<QByteArray> lines = checked.out.split('\n');
    ASSERT_EQ(lines.size(), plain.size());
    // The checks object holds no braces of its own.
    static const QRegularExpression checksKey(QStringLiteral("\"checks\":\\{[^{}]*\\},"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        QString line = QString::fromUtf8(lines[i]);
        EXPECT_EQ(line.contains(checksKey), plain[i].contains("\"status\":\"ok\""));
        EXPECT_EQ(line.remove(checksKey).toUtf8().toStdString(), plain[i].toStdString());
    }
}

// The expected file was written by the decoder; the windows' JSON of the same licences is
// held to the same lines (tests/records).
TEST_F(TolvikDecode, LicenseObjectsWithChecksAsRecorded) {
    const Result run =
        Decode({"--checks", "--today", "2026-12-16", TOLVIK_TEST_DATA_DIR "/example-swipe.txt",
                TOLVIK_TEST_DATA_DIR "/license-json-swipes.txt"});
    EXPECT_EQ(run.out.toStdString(), DataFile("license-json.expected.jsonl").toStdString());
    EXPECT_EQ(run.err.toStdString(), "");
    EXPECT_EQ(run.status, 0);
}

// The swipes a real X server typed under the Thai and Russian layouts, with Caps Lock off
// and on (recorded into tests/data/typed-swipes.tsv), decode as the plain swipes do.
TEST_F(TolvikDecode, TypedWithGivesThePlainSwipesObjects) {
    QFile file(TOLVIK_TEST_DATA_DIR "/typed-swipes.tsv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<QByteArray, std::pair<QByteArray, QByteArray>> byLayout; // plain, typed
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (line.startsWith('#') || fields.size() != 4) {
            continue;
        }
        byLayout[fields[0]].first += fields[2] + "\n";
        byLayout[fields[0]].second += fields[3] + "\n";
    }
    ASSERT_EQ(byLayout.size(), 2u);
    for (const auto& [layout, lines] : byLayout) {
        SCOPED_TRACE(layout.toStdString());
        for (const QStringList& options : {QStringList{}, QStringList{"--tracks"}}) {
            const Result plain = Decode(options, lines.first);
            const Result typed =
                Decode(options + QStringList{"--typed-with", layout}, lines.second);
            EXPECT_EQ(typed.out.toStdString(), plain.out.toStdString());
            EXPECT_EQ(typed.status, plain.status);
            EXPECT_EQ(plain.out.count("\"status\":\"ok\""), 4);
            EXPECT_NE(Decode(options, lines.second).out, plain.out);
        }
    }
}

// A layout that types every reader character as itself changes nothing, not even lines that
// no reader typed.
TEST_F(TolvikDecode, TypedWithUsChangesNothing) {
    const QByteArray input =
        Example + "\n%DOE\xff JOHN?;60076412\t?\n" + BadDate + "\nก๔ู\n" + NoPlus + "\n";
    for (const QStringList& options :
         {QStringList{}, QStringList{"--tracks"}, QStringList{"--summary"}}) {
        const Result plain = Decode(options, input);
        const Result typed = Decode(options + QStringList{"--typed-with", "us"}, input);
        EXPECT_EQ(typed.out.toStdString(), plain.out.toStdString());
        EXPECT_EQ(typed.err.toStdString(), plain.err.toStdString());
        EXPECT_EQ(typed.status, plain.status);
    }
}

// --typed-with takes the layouts and variants that the XKB registry lists, as desktops offer
// them, and nothing else that xkb-data would compile.
TEST_F(TolvikDecode, TypedWithTakesTheRegistrysLayoutsOnly) {
    for (const char* layout : {"th", "th(tis)", "th(pat)", "ru", "de(nodeadkeys)", "fr", "us",
                               "us(intl)", "ara", "jp", "gr"}) {
        SCOPED_TRACE(layout);
        const Result run = Decode({"--typed-with", layout}, "");
        EXPECT_EQ(run.err.toStdString(), "");
        EXPECT_EQ(run.status, 0);
    }
    for (const char* other : {"pc", "capslock", "ctrl", "compose", "level3", "inet", "empty",
                              "terminate", "pc(pc105)", "th(bogus)", "us(th)"}) {
        SCOPED_TRACE(other);
        const Result run = Decode({"--typed-with", other}, Example + "\n");
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_EQ(run.err.toStdString(), "tolvik-decode: unknown keyboard layout '" +
                                             std::string(other) +
                                             "'\nTry 'tolvik-decode --help' for more "
                                             "information.\n");
        EXPECT_EQ(run.status, 2);
    }
}

TEST_F(TolvikDecode, HelpListsTheOptions) {
    const Result run = Decode({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"[file...]", "--tracks", "--summary", "--csv", "--bom", "--date-separator <C>",
          "--checks", "--today <YYYY-MM-DD>", "--typed-with <LAYOUT>", "--reader <DEVICE>",
          "--list-readers", "--allow-reader <VVVV:PPPP>", "--group <NAME>", "--version",
          "--help"}) {
        EXPECT_TRUE(run.out.contains(option)) << option;
    }
}

QByteArray TestData(const QString& name) {
    QFile file(QStringLiteral(TOLVIK_TEST_DATA_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The swipes of tests/data/golden-swipes.txt (made by make-golden-swipes.py: control
// characters, quotes, backslashes, invalid UTF-8, astral characters and halves of them, a
// very long field, a crafted card's formulas) give byte for byte the output that
// tolvik-decode gave when the files beside it were made.
TEST_F(TolvikDecode, GoldenOutput) {
    const QByteArray swipes = TestData("golden-swipes.txt");
    ASSERT_FALSE(swipes.isEmpty());
    struct Golden {
        QStringList arguments;
        QString out;
        QString err; // empty: nothing on standard error
    };
    const Golden goldens[] = {
        {{}, "golden-swipes.jsonl", {}},
        {{"--tracks"}, "golden-swipes.tracks.jsonl", {}},
        {{"--summary", "--date-separator", "/"},
         "golden-swipes.summary.txt",
         "golden-swipes.summary.err"},
        // The same messages as the summary's.
        {{"--csv"}, "golden-swipes.csv", "golden-swipes.summary.err"},
    };
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.out.toStdString());
        const Result run = Decode(golden.arguments, swipes);
        EXPECT_EQ(run.out.toStdString(), TestData(golden.out).toStdString());
        EXPECT_EQ(run.err.toStdString(),
                  golden.err.isEmpty() ? std::string() : TestData(golden.err).toStdString());
        EXPECT_EQ(run.status, 1);
    }
}

// What tolvik-decode wrote with standard output and standard error on one pseudo-terminal,
// standard input /dev/null, and its wait status.
struct TerminalRun {
    QByteArray seen;
    int status = 0;
};

TerminalRun RunOnTerminal(const QByteArrayList& arguments) {
    TerminalRun run;
    int master = -1;
    int slave = -1;
    termios raw{};
    cfmakeraw(&raw); // no CR added to each LF
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return run;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    char program[] = TOLVIK_DECODE_PATH;
    std::vector<char*> argv{program};
    for (const QByteArray& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.constData()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(slave); // the master reads EOF (EIO) once the child has closed its side
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        close(master);
        return run;
    }

    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 30000) <= 0) {
            ADD_FAILURE() << "no end of output";
            break;
        }
        char chunk[4096];
        const ssize_t count = read(master, chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        run.seen.append(chunk, count);
    }
    waitpid(child, &run.status, 0);
    close(master);
    return run;
}

// Standard output and standard error on one terminal, as a user at a console sees them: each
// message comes right after the output of the swipes before it.
TEST_F(TolvikDecode, MessagesKeepStepWithTheOutputOnATerminal) {
    const QByteArray file = (Dir() + "/mixed.txt").toLocal8Bit();
    const TerminalRun run = RunOnTerminal({"--summary", "--date-separator=/", file});
    EXPECT_EQ(run.seen.toStdString(),
              (Summary("/") + "tolvik-decode: " + file + ":2: Invalid argument to date encode\n" +
               Summary("/") + "tolvik-decode: " + file +
               ":4: incomplete swipe: track 3 not found\n")
                  .toStdString());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
}

// A crafted swipe's name that would retitle the terminal (ESC ] 0 ; ... BEL), clear it
// (ESC [ 2 J), start a sequence with the one-character CSI (U+009B) or rub out (DEL): on a
// terminal the summary, the CSV and the messages show them; to a file or a pipe the bytes
// stay as decoded.
TEST_F(TolvikDecode, ControlCharactersAreShownOnATerminal) {
    const QByteArray swipe = "%^DOE$JOHN\x1b]0;OWNED\x07\x1b[2J\xc2\x9b\x7f$MR.^^?;"
                             "6007641234567890123=251219870515?+1100 1 12345678 10000?\n";
    const QString name = QStringLiteral("crafted\x1b[2J.txt");
    Write(name, swipe + "%A?\n");
    const QByteArray file = (Dir() + "/" + name).toLocal8Bit();
    const QByteArray asDecoded = "MR. JOHN\x1b]0;OWNED\x07\x1b[2J\xc2\x9b\x7f DOE\n";
    const QByteArray visible = "MR. JOHN^[]0;OWNED^G^[[2JM-^[^? DOE\n";
    const QByteArray message = ":2: incomplete swipe: track 2 not found\n";

    const TerminalRun onTerminal = RunOnTerminal({"--summary", "--date-separator=/", file});
    EXPECT_EQ(onTerminal.seen.toStdString(),
              (QByteArray(Summary("/")).replace("MR. JOHN DOE\n", visible) +
               "tolvik-decode: " + QByteArray(file).replace("\x1b", "^[") + message)
                  .toStdString());
    EXPECT_TRUE(WIFEXITED(onTerminal.status) && WEXITSTATUS(onTerminal.status) == 1);

    // --csv shows them the same way, the row's own CR LF kept.
    const QByteArray csvRow = "12345678,ผู้ขับรถส่วนบุคคลชนิดที่ 1,1234567890123,%1,ชาย,"
                              "1987-05-15,2512,ชัยนาท,ประเทศไทย Kingdom of Thailand\r\n";
    const QByteArray csvHeader = "driving_no,driving_type,cid,ownername,sex,birthdate,"
                                 "expire_date,issue_by,country\r\n";
    const TerminalRun csvOnTerminal = RunOnTerminal({"--csv", file});
    EXPECT_EQ(csvOnTerminal.seen.toStdString(),
              (csvHeader + QByteArray(csvRow).replace("%1", visible.chopped(1)) +
               "tolvik-decode: " + QByteArray(file).replace("\x1b", "^[") + message)
                  .toStdString());
    const Result csvToPipes = Decode({"--csv", file});
    EXPECT_EQ(csvToPipes.out.toStdString(),
              (csvHeader + QByteArray(csvRow).replace("%1", asDecoded.chopped(1))).toStdString());

    const Result toPipes = Decode({"--summary", "--date-separator=/", file});
    EXPECT_EQ(toPipes.out.toStdString(),
              QByteArray(Summary("/")).replace("MR. JOHN DOE\n", asDecoded).toStdString());
    EXPECT_EQ(toPipes.err.toStdString(), ("tolvik-decode: " + file + message).toStdString());
    EXPECT_EQ(toPipes.status, 1);
}

// A swipe's result comes out while the input is still open, e.g. for a card reader typing
// into a pipe.
TEST_F(TolvikDecode, AnswersEachSwipeBeforeTheInputEnds) {
    QProcess process;
    process.start(TOLVIK_DECODE_PATH, {});
    ASSERT_TRUE(process.waitForStarted());
    for (int swipe = 0; swipe < 2; ++swipe) {
        process.write(Example + "\r");
        QByteArray out;
        while (out.size() < ExampleJson.size() && process.waitForReadyRead(30000)) {
            out += process.readAllStandardOutput();
        }
        EXPECT_EQ(out.toStdString(), ExampleJson.toStdString());
    }
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(TolvikDecode, OutputThatCannotBeWrittenIsNoSuccess) {
    QProcess process;
    process.setStandardOutputFile("/dev/full");
    process.start(TOLVIK_DECODE_PATH, {});
    ASSERT_TRUE(process.waitForStarted());
    process.write(Example + "\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(
        process.readAllStandardError().startsWith("tolvik-decode: cannot write standard output: "));
}

// A line up to 1 MiB is decoded; a longer one (here noise before the track 1 text, which
// the reader would pass over) is longer than any swipe: an error of its own, without tracks,
// and the lines after it are decoded as usual.
TEST_F(TolvikDecode, LinesLongerThanAnySwipe) {
    const qsizetype mebibyte = 1024 * 1024;
    const QByteArray longest = QByteArray(mebibyte - Example.size(), 'N') + Example;
    const QByteArray tooLong = QByteArray(mebibyte + 1 - Example.size(), 'N') + Example;
    Write("long.txt", longest + "\r\n" + tooLong + "\r\n" + Example + "\n" + tooLong);
    const QByteArray error = "{\"error\":\"line of more than 1048576 bytes: too long for a "
                             "swipe\",\"status\":\"error\"}\n";
    const QByteArray message = ": line of more than 1048576 bytes: too long for a swipe\n";
    const QString file = Dir() + "/long.txt";

    const Result json = Decode({"--tracks", file});
    const QByteArray tracked =
        ExampleJson.chopped(2) +
        ",\"tracks\":[[\"DOE\",\"JOHN\",\"MR.\",\"\"],[\"6007641234567890123\","
        "\"251219870515\",\"\",\"\"],[\"1100\",\"1\",\"12345678\",\"10000\"]]}\n";
    EXPECT_EQ(json.out.toStdString(), (tracked + error + tracked + error).toStdString());
    EXPECT_EQ(json.err.toStdString(), "");
    EXPECT_EQ(json.status, 1);

    const Result summary = Decode({"--summary", "--date-separator=/", file});
    EXPECT_EQ(summary.out.toStdString(), (Summary("/") + Summary("/")).toStdString());
    EXPECT_EQ(summary.err.toStdString(), ("tolvik-decode: " + file + ":2" + message +
                                          "tolvik-decode: " + file + ":4" + message)
                                             .toStdString());
    EXPECT_EQ(summary.status, 1);
}

// The decoder run by sh with an address-space limit (ulimit -v, in KiB) on one file; status
// -1 when a signal ended it.
Result DecodeWithin(int kibibytes, const QString& file) {
    QProcess process;
    process.start("/bin/sh",
                  {"-c", "ulimit -v " + QString::number(kibibytes) + " && exec \"$0\" \"$1\"",
                   TOLVIK_DECODE_PATH, file});
    EXPECT_TRUE(process.waitForStarted());
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.readAllStandardOutput(), process.readAllStandardError(),
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

// However long a line is, it is not held: a line of 64 MiB decodes within 100 MB of address
// space (holding it took five bytes of memory per byte of it, and ended in an abort).
TEST_F(TolvikDecode, MemoryStaysBoundedWhateverTheLineLength) {
    Write("huge.txt", QByteArray(64 * 1024 * 1024, 'N') + "\n" + Example + "\n");
    const Result run = DecodeWithin(100000, Dir() + "/huge.txt");
    EXPECT_EQ(run.out.toStdString(),
              "{\"error\":\"line of more than 1048576 bytes: too long for a swipe\","
              "\"status\":\"error\"}\n" +
                  ExampleJson.toStdString());
    EXPECT_EQ(run.err.toStdString(), "");
    EXPECT_EQ(run.status, 1);
}

// Memory that runs out ends the run with status 2 and a message, never an abort: with the
// address space just large enough to start, the longest line, which needs more, cannot be
// read.
TEST_F(TolvikDecode, MemoryThatRunsOutIsStatusTwo) {
    Write("example.txt", Example + "\n");
    const QByteArray longest = QByteArray(1024 * 1024 - Example.size(), 'N') + Example;
    Write("longest.txt", Example + "\n" + longest + "\n");
    // The least address space (to 256 KiB) in which the example decodes; below it the program
    // may not even load, and the C++ runtime may find no room to report anything.
    int fails = 0;
    int decodes = 1024 * 1024;
    ASSERT_EQ(DecodeWithin(decodes, Dir() + "/example.txt").status, 0);
    while (decodes - fails > 256) {
        const int middle = (fails + decodes) / 2;
        (DecodeWithin(middle, Dir() + "/example.txt").status == 0 ? decodes : fails) = middle;
    }
    bool ranOut = false;
    for (int limit = decodes; limit < decodes + 8 * 1024; limit += 1024) {
        SCOPED_TRACE(limit);
        const Result run = DecodeWithin(limit, Dir() + "/longest.txt");
        EXPECT_NE(run.status, -1) << "ended by a signal";
        if (run.status == 2) {
            EXPECT_EQ(run.err.toStdString(), "tolvik-decode: out of memory\n");
            ranOut = true;
        } else {
            EXPECT_EQ(run.out.toStdString(), (ExampleJson + ExampleJson).toStdString());
            EXPECT_EQ(run.status, 0);
        }
    }
    EXPECT_TRUE(ranOut);
}

} // namespace
