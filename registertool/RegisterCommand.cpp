/*
 * Carries out tolvik-register. The arguments are parsed first, and help and version are answered
 * without touching any file. Every other command opens the register without ever creating it,
 * using this computer's name as the desk, the current account as the user and the given clock.
 * Results go into one buffer that BlockOutput hands to the output stream in blocks, while warnings
 * and failures go to the error stream. A RegisterFailure or any other exception, including an
 * output stream that refuses a block, ends the run with ExitFailed and one message line.
 */
#include "registertool/RegisterCommand.h"

#include "cardreader/TextEncoding.h"
#include "records/LicenseCsvWriter.h"
#include "records/VisibleControls.h"
#include "register/RegisterCsvWriter.h"
#include "register/RegisterProblem.h"
#include "register/SqliteRegisterStore.h"
#include "register/SystemIdentity.h"
#include "registertool/RegisterCommandLine.h"

#include <stdexcept>

namespace tolvik::reg {

namespace {

constexpr std::string_view Program = "tolvik-register: ";

// Output gathered and handed on in blocks; a block that cannot be written ends the command.
class BlockOutput {
public:
    explicit BlockOutput(const CommandStreams& streams) : FStreams(streams) {}

    std::string& Buffer() { return FBuffer; }

    void FlushIfFull() {
        // 1 << 16 is 65536 bytes, so a long export reaches the stream in blocks of about 64 KiB
        // instead of all at once at the end.
        if (FBuffer.size() >= 1 << 16) {
            Flush();
        }
    }

    void Flush() {
        // An empty buffer is never handed on. The thrown failure is reported by Run's
        // std::exception handler.
        if (!FBuffer.empty() && !FStreams.out(FBuffer)) {
            throw std::runtime_error("cannot write the standard output");
        }
        // Clearing keeps the same string, so the reference Run took from Buffer stays valid.
        FBuffer.clear();
    }

private:
    const CommandStreams& FStreams;
    std::string FBuffer;
};

// A text for a terminal: its control characters (a tab too) shown, never acted on.
void AppendVisible(std::string& out, std::string_view utf8) {
    // The text goes through UTF-16 to be checked for control characters, then back to UTF-8. It is
    // rewritten only when it holds one, so a tab inside a field cannot shift the list's columns.
    std::u16string text;
    AssignUtf16(text, utf8);
    if (HasControlCharacters(text)) {
        std::u16string visible;
        AppendVisibleControls(visible, text);
        text = visible;
    }
    AppendUtf8(out, text);
}

void AppendListLine(std::string& out, const RegisterRow& row) {
    // Builds one tab-separated line: the id, then seven fields. For instance, an empty expiry
    // check and age 34 give "expiry:? age:34" in the checks field, and a row never marked as left
    // shows "-".
    out += std::to_string(row.id);
    const std::string checks = "id:" + row.cidCheck +
                               " expiry:" + (row.expiryCheck.empty() ? "?" : row.expiryCheck) +
                               " age:" + (row.age ? std::to_string(*row.age) : "?");
    const std::string left = row.leftTime.empty() ? "-" : "left " + row.leftTime;
    for (const std::string_view field :
         {std::string_view(row.readTime), std::string_view(row.name),
          std::string_view(row.licenceNo), std::string_view(row.cid), std::string_view(row.desk),
          std::string_view(checks), std::string_view(left)}) {
        out += '\t';
        AppendVisible(out, field);
    }
    out += '\n';
}

std::string Rows(std::int64_t count) {
    // 1 gives "1 row"; 0 and 2 give "0 rows" and "2 rows".
    return std::to_string(count) + (count == 1 ? " row" : " rows");
}

void SayErasure(const CommandStreams& streams, const std::string& file, bool pending) {
    if (pending) {
        streams.err(std::string(Program) +
                    "erasure pending: another program is reading the register, so the "
                    "deleted rows may stay in " +
                    file + " and " + file +
                    "-wal until it lets go; run the command again, or close the other "
                    "program\n");
    }
}

int Run(const RegisterCommandLine& line, const CommandStreams& streams,
        const RegisterClock& clock) {
    using Command = RegisterCommandLine::Command;
    RegisterOpenOptions options;
    options.path = line.file.empty() ? DefaultRegisterPath() : line.file;
    // Checked before opening, so the message names the variables rather than a file.
    if (options.path.empty()) {
        streams.err(std::string(Program) +
                    "no register file: give --file FILE (neither XDG_DATA_HOME nor HOME is set)\n");
        return ExitFailed;
    }
    // Open then fails with RegisterProblem::NoFile on a missing file, which the handler below
    // turns into its own message.
    options.create = false;
    options.desk = ComputerName();
    options.systemUser = SystemUserName();
    options.clock = &clock;
    const std::string& file = options.path;
    try {
        RegisterOpenReport report;
        const auto store = SqliteRegisterStore::Open(options, &report);
        if (report.narrowed) {
            streams.err(std::string(Program) + file +
                        ": others could read or write it; now only its user can\n");
        }
        BlockOutput output(streams);
        std::string& out = output.Buffer();
        switch (line.command) {
        case Command::Export: {
            if (line.byteOrderMark) {
                out += LicenseCsvWriter::ByteOrderMark;
            }
            RegisterCsvWriter writer;
            writer.AppendHeader(out);
            store->ForEachRow(line.filter, ReadPurpose::Export, [&](const RegisterRow& row) {
                writer.AppendRow(out, row);
                output.FlushIfFull();
            });
            break;
        }
        case Command::List:
            store->ForEachRow(line.filter, ReadPurpose::List, [&](const RegisterRow& row) {
                AppendListLine(out, row);
                output.FlushIfFull();
            });
            break;
        case Command::Delete: {
            // A command line with no rows carries a search text, as the parser requires, so the
            // filter here is that search.
            const ErasureResult result = line.rows.empty() ? store->DeleteMatching(line.filter)
                                                           : store->DeleteRows(line.rows);
            out += "Deleted " + Rows(result.rows) + ".\n";
            // The count is flushed before the erasure warning goes to the error stream, so on a
            // shared terminal the count appears first.
            output.Flush();
            SayErasure(streams, file, result.erasurePending);
            break;
        }
        case Command::Purge: {
            const PurgeResult result = store->PurgeOlderThan(line.olderThanDays);
            // Nothing is written to the output in this case, and the run still ends with ExitDone.
            if (result.clockBehind) {
                streams.err(std::string(Program) +
                            "nothing purged: the clock is behind the newest row (read " +
                            result.newestRow + ")\n");
                break;
            }
            out += "Purged " + Rows(result.rows) + ".\n";
            output.Flush();
            SayErasure(streams, file, result.erasurePending);
            break;
        }
        case Command::Set: {
            bool pending = false;
            if (line.keepDays) {
                store->SetKeepDays(*line.keepDays);
                out += "Rows are kept " + std::to_string(*line.keepDays) + " days.\n";
            }
            if (line.fullId) {
                // Only switching to masked reports how many rows were masked. The pending flag
                // comes from this call alone.
                const ErasureResult result = store->SetFullId(*line.fullId);
                pending = result.erasurePending;
                out += *line.fullId ? "New rows keep the whole identification number.\n"
                                    : "Identification numbers are kept masked (" +
                                          Rows(result.rows) + " masked now).\n";
            }
            output.Flush();
            SayErasure(streams, file, pending);
            break;
        }
        case Command::Audit:
            for (const AuditEntry& entry : store->AuditTrail()) {
                AppendVisible(out, entry.time);
                out += '\t';
                AppendVisible(out, entry.systemUser);
                out += '\t';
                AppendVisible(out, entry.action);
                out += '\t';
                // An entry without a filter shows "-" so that the line keeps its five columns.
                AppendVisible(out, entry.filter.empty() ? "-" : entry.filter);
                out += '\t' + Rows(entry.rows) + '\n';
                output.FlushIfFull();
            }
            break;
        case Command::Help:
        // These are answered by RunRegisterCommand before Run is called.
        case Command::Version:
            break;
        }
        output.Flush();
        return ExitDone;
    } catch (const RegisterFailure& failure) {
        std::string message = std::string(Program) + file + ": ";
        if (failure.Problem() == RegisterProblem::NoFile) {
            message += "no register there (tolvik-register never makes one)";
        } else {
            // Other problems show their general text, followed by the failure's own detail in
            // parentheses.
            message += std::string(ProblemText(failure.Problem())) + " (" + failure.what() + ")";
        }
        streams.err(message + "\n");
    } catch (const std::exception& failure) {
        // Also reached when BlockOutput cannot write a block.
        streams.err(std::string(Program) + failure.what() + "\n");
    }
    return ExitFailed;
}

} // namespace

int RunRegisterCommand(const std::vector<std::string>& arguments, const CommandStreams& streams,
                       const RegisterClock& clock) {
    std::string error;
    const auto line = ParseRegisterCommandLine(arguments, error);
    if (!line) {
        // A parse failure prints the parser's message and a pointer to --help, and opens no file.
        streams.err(std::string(Program) + error + "\nTry 'tolvik-register --help'.\n");
        return ExitFailed;
    }
    if (line->command == RegisterCommandLine::Command::Help) {
        // Help and version need no register, so DefaultRegisterPath and Open are never reached for
        // them. An output that cannot be written still gives ExitFailed.
        return streams.out(RegisterUsage) ? ExitDone : ExitFailed;
    }
    if (line->command == RegisterCommandLine::Command::Version) {
        return streams.out("tolvik-register " TOLVIK_VERSION "\n") ? ExitDone : ExitFailed;
    }
    return Run(*line, streams, clock);
}

} // namespace tolvik::reg
