#include "tools/SwipeFormat.h"

#include "tools/QtUtf8.h"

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

void AppendTextUtf8(OutputBuffer& out, std::u16string_view text, ControlForm form) {
    if (form == ControlForm::Visible && HasControlCharacters(text)) {
        std::u16string visible;
        AppendVisibleControls(visible, text);
        AppendQtUtf8(out, visible);
        return;
    }
    AppendQtUtf8(out, text);
}

void AppendSummaryUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader,
                       ControlForm form) {
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        AppendTextUtf8(out, line, form);
        out.Put('\n');
    }
    out.Put('\n');
}

void AppendFailureReason(OutputBuffer& out, const SwipeOutcome& outcome, ControlForm form) {
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok:
        break;
    case SwipeOutcome::Status::Incomplete:
        AppendBytes(out, "incomplete swipe: track ");
        AppendNumber(out, outcome.missingTrack);
        AppendBytes(out, " not found");
        break;
    case SwipeOutcome::Status::Error:
        AppendTextUtf8(out, outcome.error, form);
        break;
    }
}

} // namespace tolvik
