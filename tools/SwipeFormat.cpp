/*
 * Turns a swipe's outcome into text. It can give the reader's licence lines as one UTF-16 string,
 * append them straight to an OutputBuffer as UTF-8, or append a short reason why a swipe did not
 * decode. AppendTextUtf8 alone applies the visible form of control characters.
 */
#include "tools/SwipeFormat.h"

#include "cardreader/TextEncoding.h"

namespace tolvik {

namespace {

// Half of a surrogate pair becomes '?', as the summaries have always been written.
void AppendUtf8(OutputBuffer& out, std::u16string_view text) {
    // A UTF-16 unit never needs more than three UTF-8 bytes, so this reserve fits any text; Pop
    // gives back what WriteUtf8 left unused.
    const std::size_t room = 3 * text.size();
    char* const at = out.Push(room);
    out.Pop(room - WriteUtf8(at, text, LoneSurrogateAs::QuestionMark));
}

} // namespace

std::u16string SummaryText(const TTolvikMagneticStripeReader& reader) {
    std::u16string text;
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        text += line;
        text += u'\n';
    }
    // The closing empty line: with no lines at all, the text is a single line feed.
    text += u'\n';
    return text;
}

void AppendTextUtf8(OutputBuffer& out, std::u16string_view text, ControlForm form) {
    // A copy is built only when a control character is really there.
    if (form == ControlForm::Visible && HasControlCharacters(text)) {
        std::u16string visible;
        AppendVisibleControls(visible, text);
        AppendUtf8(out, visible);
        return;
    }
    AppendUtf8(out, text);
}

void AppendSummaryUtf8(OutputBuffer& out, const TTolvikMagneticStripeReader& reader,
                       ControlForm form) {
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        AppendTextUtf8(out, line, form);
        out.Put('\n');
    }
    out.Put('\n');
}

void AppendFailureReason(OutputBuffer& out, const TSwipeResult& outcome, ControlForm form) {
    switch (outcome.Status) {
    case TSwipeResult::TStatus::Decoded:
        break;
    case TSwipeResult::TStatus::Incomplete:
        AppendBytes(out, "incomplete swipe: track ");
        AppendNumber(out, outcome.MissingTrack);
        AppendBytes(out, " not found");
        break;
    case TSwipeResult::TStatus::Error:
        AppendTextUtf8(out, outcome.Error, form);
        break;
    }
}

} // namespace tolvik
