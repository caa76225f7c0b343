#pragma once

#include "tools/OutputBuffer.h"
#include "tools/SwipeDecoder.h"

#include <QString>

namespace tolvik {

// The reader's nine-line summary, each line ended by a line feed, then one empty line.
QString SummaryText(const TTolvikMagneticStripeReader& reader);

// Appends SummaryText in UTF-8 without building it as one string first.
void AppendSummaryUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader);

// Appends why a swipe did not decode, in a few words, e.g. "incomplete swipe: track 3 not
// found".
void AppendFailureReason(OutputBuffer& out, const SwipeOutcome& outcome);

} // namespace tolvik
