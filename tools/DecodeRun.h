#pragma once

#include "cardreader/Date.h"
#include "records/LicenseCsvRow.h"
#include "records/LicenseCsvWriter.h"
#include "records/OutputBuffer.h"
#include "records/VisibleControls.h"
#include "tools/InputSource.h"
#include "tools/OutputChannel.h"
#include "tools/SwipeDecoder.h"
#include "tools/SwipeJsonWriter.h"
#include "tools/TypedLineRepair.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvik {

// What tolvik-decode prints for each swipe.
enum class OutputForm {
    JsonLines,
    Summary, // the nine-line summary
    Csv,     // a header row, then a row per decoded licence
};

struct DecodeOptions {
    OutputForm form = OutputForm::JsonLines;
    bool byteOrderMark = false; // CSV starts with the UTF-8 byte order mark
    bool tracks = false;        // JSON objects also hold the split fields
    bool checks = false;        // decoded licences also get their checks
    TDate today;                // the reference date of the checks
    // The summary's birth date separator
    std::u16string dateSeparator = u"/";
    // --typed-with: each line is first mapped back to what the card reader typed
    const keymap::LayoutInverse* typedWith = nullptr;
};

// Decodes the swipes of one input after another with a single reader and writes each
// result as it comes, so memory does not grow with the number of swipes. Output and the
// messages of --summary and --csv are gathered and written in large blocks, and both are written
// before each read of the input, so that a reader on the other end of a pipe gets each
// answer before the next swipe is waited for. When err is a terminal, each message is
// written at once, after the output before it.
//
// On a terminal, summaries and messages show the control characters of the card's texts
// (VisibleControls); to a file or a pipe they are written as decoded. JSON escapes them
// itself.
//
// A line longer than any swipe (SwipeLineReader::DefaultMaxLineSize) is an error of its own,
// read past without being held.
//
// Output that cannot be written ends the run: DecodeInput and Report throw OutputError.
class DecodeRun {
public:
    DecodeRun(DecodeOptions options, const OutputChannel& out, const OutputChannel& err);

    // Decodes every line of input; name (UTF-8) identifies it in messages. False when the
    // input could not be read to its end (the message is written to err).
    bool DecodeInput(InputSource& input, std::string_view name);

    // Decodes one swipe read elsewhere (a reader's device), the NUMBER-th of the input NAME
    // (UTF-8), and writes its output at once.
    void DecodeSwipe(std::u16string_view swipe, std::string_view name, std::int64_t number);

    // A swipe that never came whole (a reader's that lost keys on their way): nothing to
    // decode, but the run ends with the status of a swipe not decoded.
    void SwipeNotRead() { FAllDecoded = false; }

    // True while every swipe so far decoded.
    bool AllDecoded() const { return FAllDecoded; }

    // Writes a message line (UTF-8) to err, after what was written to out.
    void Report(std::string_view message);

private:
    // Maps FSwipe back through FRepair, then decodes it as DecodeLine does; a line that
    // cannot be mapped back gives an error object or message.
    void RepairAndDecodeLine(std::string_view name, std::int64_t line);
    // Decodes one swipe, the LINE-th of input NAME, and gathers its output.
    void DecodeLine(std::u16string_view swipe, std::string_view name, std::int64_t line);
    // Gathers the error of a line that never reached the reader: no tracks to show.
    void LineNotDecoded(std::u16string_view error, std::string_view name, std::int64_t line);
    // Gathers the CSV row of the decoded licence.
    void AppendCsvRow(const TLicenseChecks* checks);
    // Gathers "tolvik-decode: NAME:LINE: REASON" for a swipe that did not decode.
    void ReportFailure(std::string_view name, std::int64_t line, const TSwipeResult& outcome);
    // Writes what was gathered for out, then for err.
    void WritePending();

    DecodeOptions FOptions;
    const OutputChannel& FOut;
    const OutputChannel& FErr;
    ControlForm FOutForm; // of summaries
    ControlForm FErrForm; // of messages
    SwipeDecoder FDecoder;
    SwipeJsonWriter FJson;
    std::u16string FSwipe; // the line being decoded, its storage kept
    std::optional<TypedLineRepair> FRepair;
    std::u16string FRepaired;    // the line mapped back, its storage kept
    std::u16string FRepairError; // why a line could not be mapped back
    LicenseCsvWriter FCsv;
    LicenseCsvRowTexts FCsvRow;
    std::string FCsvLine; // a row, its storage kept
    OutputBuffer FPending;
    OutputBuffer FPendingErr;
    bool FAllDecoded = true;
};

} // namespace tolvik
