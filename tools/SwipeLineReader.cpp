#include "tools/SwipeLineReader.h"

#include "cardreader/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace tolvik {

SwipeLineReader::SwipeLineReader(InputSource& input, std::size_t chunkSize, std::size_t maxLineSize)
    : FInput(input), FChunkSize(std::max<std::size_t>(chunkSize, 1)), FMaxLineSize(maxLineSize) {}

bool SwipeLineReader::ReadLine(std::u16string& line) {
    std::string_view bytes;
    if (!ReadLineBytes(bytes)) {
        return false;
    }
    Decode(bytes, line);
    return true;
}

bool SwipeLineReader::ReadLineBytes(std::string_view& bytes) {
    FTooLong = false;
    for (;;) {
        // The LF of a CR LF may arrive only with the next read.
        if (FSkipLineFeed && FPos < FSize) {
            if (FBuffer[FPos] == '\n') {
                ++FPos;
            }
            FSkipLineFeed = false;
            FScan = std::max(FScan, FPos);
        }

        const std::size_t lineEnd = FindLineEnd();
        if (lineEnd != FSize) {
            const std::size_t begin = FPos;
            FPos = FScan = lineEnd + 1;
            FSkipLineFeed = FBuffer[lineEnd] == '\r';
            ++FLineNumber;
            if (FSkipping || lineEnd - begin > FMaxLineSize) {
                FSkipping = false;
                FTooLong = true;
                bytes = {};
                return true;
            }
            if (lineEnd > begin) {
                bytes = std::string_view(FBuffer.data() + begin, lineEnd - begin);
                return true;
            }
            continue;
        }
        FScan = FSize;
        if (FSize - FPos > FMaxLineSize) {
            // Too long for a line: what came of it is dropped, and so is the rest as it comes.
            FSkipping = true;
            FPos = FScan = FSize;
        }

        if (FAtEnd) {
            // A last line without an ending; after a read error it may be cut short.
            if (FFailed || (FPos == FSize && !FSkipping)) {
                return false;
            }
            ++FLineNumber;
            FTooLong = FSkipping;
            FSkipping = false;
            bytes = FTooLong ? std::string_view()
                             : std::string_view(FBuffer.data() + FPos, FSize - FPos);
            FPos = FScan = FSize;
            return true;
        }
        Fill();
    }
}

std::size_t SwipeLineReader::FindLineEnd() {
    // memchr looks at many bytes a step. Lines mostly end in LF alone, so a CR is looked for
    // only before the next LF, which is kept: lines ending in a lone CR do not search the
    // rest of the buffer for an LF each time.
    const char* data = FBuffer.data();
    if (!FLineFeedKnown || FLineFeedAt < FScan) {
        const void* lf = FSize > FScan ? std::memchr(data + FScan, '\n', FSize - FScan) : nullptr;
        FLineFeedAt = lf ? std::size_t(static_cast<const char*>(lf) - data) : FSize;
        FLineFeedKnown = true;
    }
    const void* cr =
        FLineFeedAt > FScan ? std::memchr(data + FScan, '\r', FLineFeedAt - FScan) : nullptr;
    return cr ? std::size_t(static_cast<const char*>(cr) - data) : FLineFeedAt;
}

void SwipeLineReader::Decode(std::string_view bytes, std::u16string& line) {
    AssignUtf16(line, bytes);
}

void SwipeLineReader::Fill() {
    if (FPos > 0) {
        // Moved down, so that the buffer holds the line being assembled and one read.
        const std::size_t rest = FSize - FPos;
        std::memmove(FBuffer.data(), FBuffer.data() + FPos, rest);
        FSize = rest;
        FScan -= FPos;
        FPos = 0;
    }
    FLineFeedKnown = false; // the buffer grows: an LF may come now
    if (FBeforeRead) {
        FBeforeRead();
    }
    if (FBuffer.size() < FSize + FChunkSize) {
        FBuffer.resize(FSize + FChunkSize);
    }
    const std::ptrdiff_t count = FInput.Read(FBuffer.data() + FSize, FChunkSize);
    if (count > 0) {
        FSize += std::size_t(count);
    } else {
        FAtEnd = true;
        FFailed = count < 0;
    }
}

} // namespace tolvik
