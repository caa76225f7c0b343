#pragma once

#include "cardreader/LicenseChecks.h"
#include "cardreader/MagneticStripeReader.h"
#include "records/OutputBuffer.h"
#include "records/VisibleControls.h"

namespace tolvik {

// The reader's summary followed by three lines of checks, in the window's texts (age, expiry,
// identification number; an unknown one gives an empty line), then the empty line. (In JSON
// the checks are written by LicenseJsonWriter.)
void AppendSummaryWithChecksUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader,
                                 const TLicenseChecks& checks,
                                 ControlForm form = ControlForm::AsDecoded);

} // namespace tolvik
