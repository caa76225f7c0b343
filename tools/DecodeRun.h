#pragma once

#include "cardreader/Date.h"
#include "tools/SwipeDecoder.h"
#include "tools/SwipeFormat.h"
#include "tools/TypedLineRepair.h"

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <optional>

namespace tolvik {

// What tolvik-decode prints for each swipe.
struct DecodeOptions {
    bool summary = false; // the nine-line summary instead of JSON Lines
    bool tracks = false;  // JSON objects also hold the split fields
    bool checks = false;  // decoded licences also get their checks
    TDate today;          // the reference date of the checks
    // --typed-with: each line is first mapped back to what the card reader typed
    const keymap::LayoutInverse* typedWith = nullptr;
};

// Decodes the swipes of one input after another with a single reader and writes each
// result as it comes, so memory does not grow with the number of swipes.
class DecodeRun {
public:
    DecodeRun(DecodeOptions options, QFileDevice& out, QFileDevice& err);

    // Decodes every line of input; name identifies it in messages. False when the input
    // could not be read to its end (the message is written to err).
    bool DecodeInput(QIODevice& input, const QString& name);

    // True while every swipe so far decoded.
    bool AllDecoded() const { return FAllDecoded; }

    // Writes a message line to err, after what was written to out.
    void Report(const QString& message);

private:
    // Writes the outcome of a line that could not be mapped back to the reader's text.
    void ReportUnrepaired(const QString& message, const QString& name, qint64 lineNumber);
    // Hands what was gathered to out and flushes it.
    void FlushOut();

    DecodeOptions FOptions;
    QFileDevice& FOut;
    QFileDevice& FErr;
    SwipeDecoder FDecoder;
    SwipeJsonBuilder FJson;
    std::optional<TypedLineRepair> FRepair;
    QString FRepaired;
    QString FRepairError;
    QByteArray FPending; // output gathered to be written in large blocks
    bool FAllDecoded = true;
};

} // namespace tolvik
