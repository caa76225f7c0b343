#include "DecodeRun.h"

#include "SwipeFormat.h"
#include "SwipeLineReader.h"

namespace tolvik {

DecodeRun::DecodeRun(DecodeOptions options, QFileDevice& out, QFileDevice& err)
    : FOptions(options), FOut(out), FErr(err) {}

bool DecodeRun::DecodeInput(QIODevice& input, const QString& name) {
    SwipeLineReader lines(input);
    // Results reach a reader on the other end of a pipe before this one waits for input.
    lines.SetBeforeRead([this] { FOut.flush(); });
    QString swipe;
    while (lines.ReadLine(swipe)) {
        const SwipeOutcome outcome = FDecoder.Decode(swipe);
        const bool decoded = outcome.status == SwipeOutcome::Status::Ok;
        FAllDecoded = FAllDecoded && decoded;
        if (!FOptions.summary) {
            FOut.write(JsonLine(SwipeToJson(outcome, FDecoder.Reader(), FOptions.tracks)));
        } else if (decoded) {
            FOut.write(SummaryText(FDecoder.Reader()).toUtf8());
        } else {
            Report(QStringLiteral("%1:%2: %3")
                       .arg(name)
                       .arg(lines.LineNumber())
                       .arg(FailureReason(outcome)));
        }
    }
    if (lines.Failed()) {
        Report(QStringLiteral("cannot read %1: %2").arg(name, input.errorString()));
        return false;
    }
    return true;
}

void DecodeRun::Report(const QString& message) {
    FOut.flush();
    FErr.write(QStringLiteral("tolvik-decode: %1\n").arg(message).toUtf8());
    FErr.flush();
}

} // namespace tolvik
