#include "tools/DecodeRun.h"

#include "cardreader/LicenseChecks.h"
#include "tools/LicenseChecksOutput.h"
#include "tools/SwipeFormat.h"
#include "tools/SwipeLineReader.h"

#include <unistd.h>

namespace tolvik {

namespace {

// Output is written to out in blocks of about this size.
constexpr std::size_t WriteBlockSize = 64 * 1024;

void Write(QFileDevice& device, OutputBuffer& buffer) {
    if (buffer.GetSize() > 0) {
        device.write(buffer.GetString(), static_cast<qint64>(buffer.GetSize()));
        buffer.Clear();
    }
}

} // namespace

DecodeRun::DecodeRun(DecodeOptions options, QFileDevice& out, QFileDevice& err)
    : FOptions(options), FOut(out), FErr(err), FErrIsTerminal(::isatty(err.handle()) == 1) {
    FPending.Reserve(WriteBlockSize + 4096);
    // A layout that types every reader character as itself changes no line.
    if (FOptions.typedWith != nullptr) {
        FRepair.emplace(*FOptions.typedWith);
        if (FRepair->IsIdentity()) {
            FRepair.reset();
        }
    }
}

bool DecodeRun::DecodeInput(QIODevice& input, const QString& name) {
    SwipeLineReader lines(input);
    // Results reach a reader on the other end of a pipe before this one waits for input.
    lines.SetBeforeRead([this] { FlushOut(); });
    const QByteArray utf8Name = name.toUtf8();
    QByteArrayView bytes;
    while (lines.ReadLineBytes(bytes)) {
        if (!FRepair) {
            lines.Decode(bytes, FSwipe);
            DecodeLine(FSwipe, utf8Name, lines.LineNumber());
        } else if (FRepair->RepairWellFormed(
                       std::string_view(bytes.data(), std::size_t(bytes.size())), FRepaired)) {
            DecodeLine(FRepaired, utf8Name, lines.LineNumber());
        } else {
            // Anything unusual takes the exact path: decoded as ReadLine does, then repaired
            // with its messages and the Caps Lock rule.
            lines.Decode(bytes, FSwipe);
            RepairAndDecodeLine(utf8Name, lines.LineNumber());
        }
        if (FPending.GetSize() >= WriteBlockSize || FPendingErr.GetSize() >= WriteBlockSize) {
            WritePending();
        }
    }
    FlushOut();
    if (lines.Failed()) {
        Report(QStringLiteral("cannot read %1: %2").arg(name, input.errorString()));
        return false;
    }
    return true;
}

void DecodeRun::RepairAndDecodeLine(QByteArrayView name, qint64 line) {
    if (FRepair->Repair(FSwipe, FRepaired, FRepairError)) {
        DecodeLine(FRepaired, name, line);
        return;
    }
    // The line never reached the reader: no tracks to show.
    SwipeOutcome outcome;
    outcome.status = SwipeOutcome::Status::Error;
    outcome.error = FRepairError;
    FAllDecoded = false;
    if (FOptions.summary) {
        ReportFailure(name, line, outcome);
    } else {
        FJson.AppendLine(FPending, outcome, FDecoder.Reader(), false);
    }
}

void DecodeRun::DecodeLine(std::u16string_view swipe, QByteArrayView name, qint64 line) {
    const SwipeOutcome outcome = FDecoder.Decode(swipe);
    const bool decoded = outcome.status == SwipeOutcome::Status::Ok;
    FAllDecoded = FAllDecoded && decoded;
    std::optional<TLicenseChecks> checks;
    if (decoded && FOptions.checks) {
        checks = CheckLicense(FDecoder.Reader().DrivingLicenseInfo(), FOptions.today);
    }
    if (!FOptions.summary) {
        FJson.AppendLine(FPending, outcome, FDecoder.Reader(), FOptions.tracks,
                         checks ? &*checks : nullptr);
    } else if (checks) {
        AppendSummaryWithChecksUtf8(FPending, FDecoder.Reader(), *checks);
    } else if (decoded) {
        AppendSummaryUtf8(FPending, FDecoder.Reader());
    } else {
        ReportFailure(name, line, outcome);
    }
}

void DecodeRun::ReportFailure(QByteArrayView name, qint64 line, const SwipeOutcome& outcome) {
    AppendBytes(FPendingErr, "tolvik-decode: ");
    AppendBytes(FPendingErr, std::string_view(name.data(), static_cast<std::size_t>(name.size())));
    FPendingErr.Put(':');
    AppendNumber(FPendingErr, line);
    AppendBytes(FPendingErr, ": ");
    AppendFailureReason(FPendingErr, outcome);
    FPendingErr.Put('\n');
    if (FErrIsTerminal) {
        FlushOut();
    }
}

void DecodeRun::WritePending() {
    Write(FOut, FPending);
    if (FPendingErr.GetSize() > 0) {
        // Messages follow the output before them, which may sit in out's own buffer.
        FOut.flush();
        Write(FErr, FPendingErr);
    }
}

void DecodeRun::FlushOut() {
    WritePending();
    FOut.flush();
}

void DecodeRun::Report(const QString& message) {
    FlushOut();
    FErr.write(QStringLiteral("tolvik-decode: %1\n").arg(message).toUtf8());
    FErr.flush();
}

} // namespace tolvik
