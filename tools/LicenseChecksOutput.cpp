#include "tools/LicenseChecksOutput.h"

#include "cardreader/LicenseCheckTexts.h"
#include "tools/SwipeFormat.h"

namespace tolvik {

namespace {

void AppendLineUtf8(OutputBuffer& out, std::u16string_view line) {
    AppendTextUtf8(out, line, ControlForm::AsDecoded);
    out.Put('\n');
}

} // namespace

void AppendSummaryWithChecksUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader,
                                 const TLicenseChecks& checks, ControlForm form) {
    AppendSummaryUtf8(out, reader, form);
    // The summary ends with the empty line that parts one licence from the next: the checks
    // belong to this licence, before it.
    out.Pop(1);
    AppendLineUtf8(out, AgeText(checks.Age));
    AppendLineUtf8(out, ExpiryCheckText(checks.Expiry));
    AppendLineUtf8(out, CidCheckText(checks.Cid));
    out.Put('\n');
}

} // namespace tolvik
