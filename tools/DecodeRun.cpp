/*
 * Implements DecodeRun. Each input line is read by SwipeLineReader, mapped back through the layout
 * when --typed-with is given, and decoded by the single FDecoder. Its result is appended to
 * FPending as a JSON line, a CSV row or a summary; the failures of summary and CSV runs go to
 * FPendingErr instead. Both buffers are flushed when either passes WriteBlockSize, before each
 * read of input, at the end of each input, and after each message when err is a terminal. FOut is
 * always written before FErr, so a message follows the output that came before it.
 */
#include "tools/DecodeRun.h"

#include "cardreader/LicenseChecks.h"
#include "cardreader/TextEncoding.h"
#include "tools/LicenseChecksOutput.h"
#include "tools/SwipeFormat.h"
#include "tools/SwipeLineReader.h"

namespace tolvik {

namespace {

// Output is written to out in blocks of about this size.
constexpr std::size_t WriteBlockSize = 64 * 1024;

// An empty buffer makes no system write. The buffer is cleared only after Write returns, so if
// Write throws, the gathered bytes are still there.
void Write(const OutputChannel& channel, OutputBuffer& buffer) {
    if (buffer.GetSize() > 0) {
        channel.Write(std::string_view(buffer.GetString(), buffer.GetSize()));
        buffer.Clear();
    }
}

// Only a terminal gets visible control characters; files and pipes get the text exactly as
// decoded.
ControlForm FormFor(const OutputChannel& channel) {
    return channel.IsTerminal() ? ControlForm::Visible : ControlForm::AsDecoded;
}

// The error of a line longer than any swipe.
constexpr std::u16string_view LineTooLongError =
    u"line of more than 1048576 bytes: too long for a swipe";
// Ties the message text to the reader's limit: changing DefaultMaxLineSize stops the build until
// the message names the new number.
static_assert(SwipeLineReader::DefaultMaxLineSize == 1048576, "the limit the message names");

// A UTF-8 text of a message (invalid sequences as U+FFFD) in the form given.
std::string InForm(std::string_view utf8, ControlForm form) {
    if (form == ControlForm::Visible) {
        return VisibleControlsUtf8(utf8);
    }
    // Going through UTF-16 and back is what turns invalid UTF-8 into U+FFFD.
    std::u16string text;
    AssignUtf16(text, utf8);
    return ToUtf8(text);
}

} // namespace

DecodeRun::DecodeRun(DecodeOptions options, const OutputChannel& out, const OutputChannel& err)
    : FOptions(options), FOut(out), FErr(err), FOutForm(FormFor(out)), FErrForm(FormFor(err)),
      FCsv(options.checks, FOutForm) {
    FDecoder.SetDateSeparator(FOptions.dateSeparator);
    // Reserves a block plus some margin, because a flush comes only after a line's output has
    // already pushed the buffer past WriteBlockSize.
    FPending.Reserve(WriteBlockSize + 4096);
    if (FOptions.form == OutputForm::Csv) {
        if (FOptions.byteOrderMark) {
            AppendBytes(FPending, LicenseCsvWriter::ByteOrderMark);
        }
        // The header (after the byte order mark) is gathered before any line, so it comes before
        // every row, even for an input with no lines.
        FCsv.AppendHeader(FCsvLine);
        AppendBytes(FPending, FCsvLine);
    }
#if TOLVIK_DECODE_TYPED_WITH
    // A layout that types every reader character as itself changes no line.
    if (FOptions.typedWith != nullptr) {
        FRepair.emplace(*FOptions.typedWith);
        // Dropping an identity repair sends every line down the plain decoding path.
        if (FRepair->IsIdentity()) {
            FRepair.reset();
        }
    }
#endif
}

bool DecodeRun::DecodeInput(InputSource& input, std::string_view name) {
    SwipeLineReader lines(input);
    // Results reach a reader on the other end of a pipe before this one waits for input.
    lines.SetBeforeRead([this] { WritePending(); });
    const std::string utf8Name = InForm(name, FErrForm);
    std::string_view bytes;
    while (lines.ReadLineBytes(bytes)) {
        // A too-long line is still counted as a line, so the line numbers that follow stay right.
        if (lines.LineTooLong()) {
            LineNotDecoded(LineTooLongError, utf8Name, lines.LineNumber());
        } else if (!FRepair) {
            lines.Decode(bytes, FSwipe);
            DecodeLine(FSwipe, utf8Name, lines.LineNumber());
        }
#if TOLVIK_DECODE_TYPED_WITH
        else if (FRepair->RepairWellFormed(bytes, FRepaired)) {
            DecodeLine(FRepaired, utf8Name, lines.LineNumber());
        } else {
            // Anything unusual takes the exact path: decoded as ReadLine does, then repaired
            // with its messages and the Caps Lock rule.
            lines.Decode(bytes, FSwipe);
            RepairAndDecodeLine(utf8Name, lines.LineNumber());
        }
#endif
        // Either buffer reaching the threshold flushes both, which keeps out written before err.
        if (FPending.GetSize() >= WriteBlockSize || FPendingErr.GetSize() >= WriteBlockSize) {
            WritePending();
        }
    }
    // Flushing before the read check puts the output of every line read before a failure ahead of
    // the failure's message.
    WritePending();
    // ReadLineBytes returns false both at the end of the input and on an error; only Failed tells
    // the two apart.
    if (lines.Failed()) {
        Report("cannot read " + std::string(name) + ": " + input.Error());
        return false;
    }
    return true;
}

void DecodeRun::DecodeSwipe(std::u16string_view swipe, std::string_view name, std::int64_t number) {
    // The name is converted on each call and the output written at once, because nothing else
    // flushes between swipes from a device.
    DecodeLine(swipe, InForm(name, FErrForm), number);
    WritePending();
}

#if TOLVIK_DECODE_TYPED_WITH
void DecodeRun::RepairAndDecodeLine(std::string_view name, std::int64_t line) {
    // On success FRepaired holds the mapped line; on failure FRepairError holds the reason.
    if (FRepair->Repair(FSwipe, FRepaired, FRepairError)) {
        DecodeLine(FRepaired, name, line);
        return;
    }
    LineNotDecoded(FRepairError, name, line);
}
#endif

void DecodeRun::LineNotDecoded(std::u16string_view error, std::string_view name,
                               std::int64_t line) {
    // The result is built without calling the decoder, and JSON gets false for tracks, because a
    // line that never reached the reader has no tracks.
    TSwipeResult outcome;
    outcome.Status = TSwipeResult::TStatus::Error;
    outcome.Error = error;
    FAllDecoded = false;
    if (FOptions.form == OutputForm::JsonLines) {
        FJson.AppendLine(FPending, outcome, FDecoder.Reader(), false);
    } else {
        ReportFailure(name, line, outcome);
    }
}

void DecodeRun::DecodeLine(std::u16string_view swipe, std::string_view name, std::int64_t line) {
    const TSwipeResult outcome = FDecoder.Decode(swipe);
    const bool decoded = outcome.Status == TSwipeResult::TStatus::Decoded;
    // Once false, it stays false for the rest of the run.
    FAllDecoded = FAllDecoded && decoded;
    std::optional<TLicenseChecks> checks;
    // Checks use FOptions.today, so every licence in a run is judged against the same date.
    if (decoded && FOptions.checks) {
        checks = CheckLicense(FDecoder.Reader().DrivingLicenseInfo(), FOptions.today);
    }
    // JSON Lines reports every outcome on out, failures included; the other forms send failures to
    // err.
    if (FOptions.form == OutputForm::JsonLines) {
        FJson.AppendLine(FPending, outcome, FDecoder.Reader(), FOptions.tracks,
                         checks ? &*checks : nullptr);
    } else if (!decoded) {
        ReportFailure(name, line, outcome);
    } else if (FOptions.form == OutputForm::Csv) {
        AppendCsvRow(checks ? &*checks : nullptr);
    } else if (checks) {
        AppendSummaryWithChecksUtf8(FPending, FDecoder.Reader(), *checks, FOutForm);
    } else {
        AppendSummaryUtf8(FPending, FDecoder.Reader(), FOutForm);
    }
}

void DecodeRun::AppendCsvRow(const TLicenseChecks* checks) {
    FCsvLine.clear();
    FCsv.AppendRow(FCsvLine, FCsvRow.Of(FDecoder.Reader().DrivingLicenseInfo(), checks));
    AppendBytes(FPending, FCsvLine);
}

void DecodeRun::ReportFailure(std::string_view name, std::int64_t line,
                              const TSwipeResult& outcome) {
    AppendBytes(FPendingErr, "tolvik-decode: ");
    AppendBytes(FPendingErr, name);
    FPendingErr.Put(':');
    AppendNumber(FPendingErr, line);
    AppendBytes(FPendingErr, ": ");
    AppendFailureReason(FPendingErr, outcome, FErrForm);
    FPendingErr.Put('\n');
    // On a terminal, the message is shown at once, after the output gathered before it.
    if (FErr.IsTerminal()) {
        WritePending();
    }
}

void DecodeRun::WritePending() {
    // Messages follow the output before them.
    Write(FOut, FPending);
    Write(FErr, FPendingErr);
}

void DecodeRun::Report(std::string_view message) {
    // Report writes its message directly rather than through FPendingErr, after flushing both
    // buffers.
    WritePending();
    FErr.Write("tolvik-decode: " + InForm(message, FErrForm) + "\n");
}

} // namespace tolvik
