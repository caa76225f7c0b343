#include "tools/DecodeRun.h"

#include "cardreader/LicenseChecks.h"
#include "tools/LicenseChecksOutput.h"
#include "tools/SwipeFormat.h"
#include "tools/SwipeLineReader.h"

namespace tolvik {

namespace {

// Output is written to out in blocks of about this size.
constexpr std::size_t WriteBlockSize = 64 * 1024;

void Write(const OutputChannel& channel, OutputBuffer& buffer) {
    if (buffer.GetSize() > 0) {
        channel.Write(std::string_view(buffer.GetString(), buffer.GetSize()));
        buffer.Clear();
    }
}

ControlForm FormFor(const OutputChannel& channel) {
    return channel.IsTerminal() ? ControlForm::Visible : ControlForm::AsDecoded;
}

// The text in the form given.
QString InForm(const QString& text, ControlForm form) {
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   std::size_t(text.size()));
    if (form == ControlForm::AsDecoded || !HasControlCharacters(view)) {
        return text;
    }
    std::u16string visible;
    AppendVisibleControls(visible, view);
    return QString::fromStdU16String(visible);
}

} // namespace

DecodeRun::DecodeRun(DecodeOptions options, const OutputChannel& out, const OutputChannel& err)
    : FOptions(options), FOut(out), FErr(err), FOutForm(FormFor(out)), FErrForm(FormFor(err)),
      FCsv(options.checks, FOutForm) {
    FPending.Reserve(WriteBlockSize + 4096);
    if (FOptions.form == OutputForm::Csv) {
        if (FOptions.byteOrderMark) {
            AppendBytes(FPending, LicenseCsvWriter::ByteOrderMark);
        }
        FCsv.AppendHeader(FCsvLine);
        AppendBytes(FPending, FCsvLine);
    }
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
    lines.SetBeforeRead([this] { WritePending(); });
    const QByteArray utf8Name = InForm(name, FErrForm).toUtf8();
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
    WritePending();
    if (lines.Failed()) {
        Report(QStringLiteral("cannot read %1: %2").arg(name, input.errorString()));
        return false;
    }
    return true;
}

void DecodeRun::DecodeSwipe(std::u16string_view swipe, const QString& name, qint64 number) {
    DecodeLine(swipe, InForm(name, FErrForm).toUtf8(), number);
    WritePending();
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
    if (FOptions.form == OutputForm::JsonLines) {
        FJson.AppendLine(FPending, outcome, FDecoder.Reader(), false);
    } else {
        ReportFailure(name, line, outcome);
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

void DecodeRun::ReportFailure(QByteArrayView name, qint64 line, const SwipeOutcome& outcome) {
    AppendBytes(FPendingErr, "tolvik-decode: ");
    AppendBytes(FPendingErr, std::string_view(name.data(), static_cast<std::size_t>(name.size())));
    FPendingErr.Put(':');
    AppendNumber(FPendingErr, line);
    AppendBytes(FPendingErr, ": ");
    AppendFailureReason(FPendingErr, outcome, FErrForm);
    FPendingErr.Put('\n');
    if (FErr.IsTerminal()) {
        WritePending();
    }
}

void DecodeRun::WritePending() {
    // Messages follow the output before them.
    Write(FOut, FPending);
    Write(FErr, FPendingErr);
}

void DecodeRun::Report(const QString& message) {
    WritePending();
    const QByteArray line =
        QStringLiteral("tolvik-decode: %1\n").arg(InForm(message, FErrForm)).toUtf8();
    FErr.Write(std::string_view(line.constData(), std::size_t(line.size())));
}

} // namespace tolvik
