#include "tools/DecodeRun.h"

#include "cardreader/LicenseChecks.h"
#include "tools/LicenseChecksOutput.h"
#include "tools/SwipeLineReader.h"

namespace tolvik {

namespace {

// Output is written to out in blocks of about this size.
constexpr qsizetype WriteBlockSize = 64 * 1024;

} // namespace

DecodeRun::DecodeRun(DecodeOptions options, QFileDevice& out, QFileDevice& err)
    : FOptions(options), FOut(out), FErr(err) {
    FPending.reserve(WriteBlockSize + 4096);
    // A layout that types every reader character as itself changes no line.
    if (FOptions.typedWith != nullptr) {
        FRepair.emplace(*FOptions.typedWith);
        if (FRepair->IsIdentity()) {
            FRepair.reset();
        }
    }
}

void DecodeRun::ReportUnrepaired(const QString& message, const QString& name, qint64 lineNumber) {
    FAllDecoded = false;
    if (FOptions.summary) {
        Report(QStringLiteral("%1:%2: %3").arg(name).arg(lineNumber).arg(message));
        return;
    }
    // The line never reached the reader: no tracks to show.
    SwipeOutcome outcome;
    outcome.status = SwipeOutcome::Status::Error;
    outcome.error = message;
    AppendJsonLine(FPending, FJson.Build(outcome, FDecoder.Reader(), false));
}

bool DecodeRun::DecodeInput(QIODevice& input, const QString& name) {
    SwipeLineReader lines(input);
    // Results reach a reader on the other end of a pipe before this one waits for input.
    lines.SetBeforeRead([this] { FlushOut(); });
    QString swipe;
    while (lines.ReadLine(swipe)) {
        if (FRepair && !FRepair->Repair(swipe, FRepaired, FRepairError)) {
            ReportUnrepaired(FRepairError, name, lines.LineNumber());
            continue;
        }
        const SwipeOutcome outcome = FDecoder.Decode(FRepair ? FRepaired : swipe);
        const bool decoded = outcome.status == SwipeOutcome::Status::Ok;
        FAllDecoded = FAllDecoded && decoded;
        const bool withChecks = FOptions.checks && decoded;
        if (!FOptions.summary) {
            QJsonObject object = FJson.Build(outcome, FDecoder.Reader(), FOptions.tracks);
            if (withChecks) {
                AddChecks(object,
                          CheckLicense(FDecoder.Reader().DrivingLicenseInfo(), FOptions.today));
            }
            AppendJsonLine(FPending, object);
        } else if (withChecks) {
            AppendSummaryWithChecksUtf8(
                FPending, FDecoder.Reader(),
                CheckLicense(FDecoder.Reader().DrivingLicenseInfo(), FOptions.today));
        } else if (decoded) {
            AppendSummaryUtf8(FPending, FDecoder.Reader());
        } else {
            Report(QStringLiteral("%1:%2: %3")
                       .arg(name)
                       .arg(lines.LineNumber())
                       .arg(FailureReason(outcome)));
        }
        if (FPending.size() >= WriteBlockSize) {
            FOut.write(FPending);
            FPending.resize(0);
        }
    }
    FlushOut();
    if (lines.Failed()) {
        Report(QStringLiteral("cannot read %1: %2").arg(name, input.errorString()));
        return false;
    }
    return true;
}

void DecodeRun::FlushOut() {
    if (!FPending.isEmpty()) {
        FOut.write(FPending);
        FPending.resize(0);
    }
    FOut.flush();
}

void DecodeRun::Report(const QString& message) {
    FlushOut();
    FErr.write(QStringLiteral("tolvik-decode: %1\n").arg(message).toUtf8());
    FErr.flush();
}

} // namespace tolvik
