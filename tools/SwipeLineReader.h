#pragma once

#include "tools/InputSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik {

// Splits the bytes of an input into lines ending at LF, CR LF or a lone CR and decodes each
// line as UTF-8 (WriteUtf16: invalid sequences become U+FFFD, a byte order mark at the
// line's start is dropped). Holds at most one line and one read chunk at a time, and never
// more than a line of maxLineSize bytes: a longer line is read past, its bytes dropped as
// they come, and given as too long, so that memory stays bounded whatever the input.
class SwipeLineReader {
public:
    static constexpr std::size_t DefaultChunkSize = 64 * 1024;
    // Far longer than any swipe (some hundred bytes), room enough for noise around one.
    static constexpr std::size_t DefaultMaxLineSize = 1024 * 1024;

    explicit SwipeLineReader(InputSource& input, std::size_t chunkSize = DefaultChunkSize,
                             std::size_t maxLineSize = DefaultMaxLineSize);

    // The next non-empty line without its ending, decoded into line's storage (kept from
    // line to line); false at the end of the input or after a read error. A line too long
    // gives an empty text and LineTooLong().
    bool ReadLine(std::u16string& line);

    // The next non-empty line's bytes without its ending, undecoded; they stay valid until
    // the next call of ReadLine or ReadLineBytes. Empty for a line too long. False as for
    // ReadLine.
    bool ReadLineBytes(std::string_view& bytes);

    // Whether the line given last was longer than maxLineSize bytes (its ending not counted).
    bool LineTooLong() const { return FTooLong; }

    // Decodes a line's bytes into line's storage as ReadLine does.
    static void Decode(std::string_view bytes, std::u16string& line);

    // Number of the line given last, from 1, empty lines counted.
    std::int64_t LineNumber() const { return FLineNumber; }

    // True once the input reported a read error; the complete lines before it were given.
    bool Failed() const { return FFailed; }

    // Called before each read from the input, i.e. before the reader may wait for input,
    // so that the caller can flush what it has written so far.
    void SetBeforeRead(std::function<void()> hook) { FBeforeRead = std::move(hook); }

private:
    void Fill();
    std::size_t FindLineEnd(); // of the first LF or CR from FScan, or the buffer's size

    InputSource& FInput;
    std::size_t FChunkSize;
    std::size_t FMaxLineSize;
    std::vector<char> FBuffer; // FSize bytes of it are the input's
    std::size_t FSize = 0;
    std::size_t FPos = 0;        // start of the line being assembled
    std::size_t FScan = 0;       // where the search for a line end goes on
    std::size_t FLineFeedAt = 0; // the first LF from FScan, FSize for none, when FLineFeedKnown
    bool FLineFeedKnown = false; // false: not looked for since the buffer last changed
    bool FSkipLineFeed = false;
    bool FSkipping = false; // the line being read is too long: its bytes are dropped
    bool FTooLong = false;
    bool FAtEnd = false;
    bool FFailed = false;
    std::int64_t FLineNumber = 0;
    std::function<void()> FBeforeRead;
};

} // namespace tolvik
