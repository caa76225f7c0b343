#pragma once

#include "records/OutputBuffer.h"
#include "records/VisibleControls.h"
#include "tools/SwipeDecoder.h"

#include <string>
#include <string_view>

namespace tolvik {

// The reader's nine-line summary, each line ended by a line feed, then one empty line.
std::u16string SummaryText(const TTolvikMagneticStripeReader& reader);

// Appends SummaryText in UTF-8 without building it as one string first; in the visible form,
// the control characters of the reader's texts are shown (the line ends between them stay).
void AppendSummaryUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader,
                       ControlForm form = ControlForm::AsDecoded);

// Appends why a swipe did not decode, in a few words, e.g. "incomplete swipe: track 3 not
// found".
void AppendFailureReason(OutputBuffer& out, const TSwipeResult& outcome,
                         ControlForm form = ControlForm::AsDecoded);

// Appends text in UTF-8 in the given form; half of a surrogate pair becomes '?', as the
// summaries have always been written.
void AppendTextUtf8(OutputBuffer& out, std::u16string_view text, ControlForm form);

} // namespace tolvik
