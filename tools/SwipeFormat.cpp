#include "tools/SwipeFormat.h"

namespace tolvik {

QString SummaryText(const TTolvikMagneticStripeReader& reader) {
    QString text;
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        text += QString::fromStdU16String(line);
        text += u'\n';
    }
    text += u'\n';
    return text;
}

void AppendSummaryUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader) {
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        AppendUtf8(out, line);
        out.Put('\n');
    }
    out.Put('\n');
}

void AppendFailureReason(OutputBuffer& out, const SwipeOutcome& outcome) {
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok:
        break;
    case SwipeOutcome::Status::Incomplete:
        AppendBytes(out, "incomplete swipe: track ");
        AppendNumber(out, outcome.missingTrack);
        AppendBytes(out, " not found");
        break;
    case SwipeOutcome::Status::Error:
        AppendUtf8(out, outcome.error);
        break;
    }
}

} // namespace tolvik
