#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QStringDecoder>
#include <functional>
#include <string>

namespace tolvik {

// Splits the bytes of a blocking device into lines ending at LF, CR LF or a lone CR and
// decodes each line as UTF-8 as QString::fromUtf8 does: invalid sequences become U+FFFD, a
// byte order mark at the line's start is dropped. Holds at most one line and one read chunk
// at a time, however long the input.
class SwipeLineReader {
public:
    static constexpr qint64 DefaultChunkSize = 64 * 1024;

    explicit SwipeLineReader(QIODevice& device, qint64 chunkSize = DefaultChunkSize);

    // The next non-empty line without its ending, decoded into line's storage (kept from
    // line to line); false at the end of the input or after a read error.
    bool ReadLine(std::u16string& line);

    // The next non-empty line's bytes without its ending, undecoded; they stay valid until
    // the next call of ReadLine or ReadLineBytes. False as for ReadLine.
    bool ReadLineBytes(QByteArrayView& bytes);

    // Decodes a line's bytes into line's storage as ReadLine does.
    void Decode(QByteArrayView bytes, std::u16string& line);

    // Number of the line ReadLine returned last, from 1, empty lines counted.
    qint64 LineNumber() const { return FLineNumber; }

    // True once the device reported a read error; the complete lines before it were returned.
    bool Failed() const { return FFailed; }

    // Called before each read from the device, i.e. before the reader may wait for input,
    // so that the caller can flush what it has written so far.
    void SetBeforeRead(std::function<void()> hook) { FBeforeRead = std::move(hook); }

private:
    void Fill();
    qsizetype FindLineEnd(); // of the first LF or CR from FScan, or the buffer's size

    QIODevice& FDevice;
    qint64 FChunkSize;
    QByteArray FBuffer;
    qsizetype FPos = 0;         // start of the line being assembled
    qsizetype FScan = 0;        // where the search for a line end goes on
    qsizetype FLineFeedAt = -1; // the first LF from FScan, the buffer's size for none; -1:
                                // not looked for since the buffer last changed
    bool FSkipLineFeed = false;
    bool FAtEnd = false;
    bool FFailed = false;
    qint64 FLineNumber = 0;
    std::function<void()> FBeforeRead;
    // Each line on its own: a sequence cut short at a line's end is invalid there.
    QStringDecoder FDecoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace tolvik
