#include "tools/SwipeLineReader.h"

#include <algorithm>
#include <cstring>

namespace tolvik {

SwipeLineReader::SwipeLineReader(QIODevice& device, qint64 chunkSize)
    : FDevice(device), FChunkSize(std::max<qint64>(chunkSize, 1)) {}

bool SwipeLineReader::ReadLine(std::u16string& line) {
    QByteArrayView bytes;
    if (!ReadLineBytes(bytes)) {
        return false;
    }
    Decode(bytes, line);
    return true;
}

bool SwipeLineReader::ReadLineBytes(QByteArrayView& bytes) {
    for (;;) {
        // The LF of a CR LF may arrive only with the next read.
        if (FSkipLineFeed && FPos < FBuffer.size()) {
            if (FBuffer[FPos] == '\n') {
                ++FPos;
            }
            FSkipLineFeed = false;
            FScan = std::max(FScan, FPos);
        }

        const char* data = FBuffer.constData();
        const char* end = data + FBuffer.size();
        const char* found = data + FindLineEnd();
        if (found != end) {
            const qsizetype lineEnd = found - data;
            const qsizetype begin = FPos;
            FPos = FScan = lineEnd + 1;
            FSkipLineFeed = *found == '\r';
            ++FLineNumber;
            if (lineEnd > begin) {
                bytes = QByteArrayView(data + begin, lineEnd - begin);
                return true;
            }
            continue;
        }
        FScan = FBuffer.size();

        if (FAtEnd) {
            // A last line without an ending; after a read error it may be cut short.
            if (FPos < FBuffer.size() && !FFailed) {
                ++FLineNumber;
                bytes = QByteArrayView(data + FPos, FBuffer.size() - FPos);
                FPos = FScan = FBuffer.size();
                return true;
            }
            return false;
        }
        Fill();
    }
}

qsizetype SwipeLineReader::FindLineEnd() {
    // memchr looks at many bytes a step. Lines mostly end in LF alone, so a CR is looked for
    // only before the next LF, which is kept: lines ending in a lone CR do not search the
    // rest of the buffer for an LF each time.
    const char* data = FBuffer.constData();
    if (FLineFeedAt < FScan) {
        const void* lf = std::memchr(data + FScan, '\n', std::size_t(FBuffer.size() - FScan));
        FLineFeedAt = lf ? static_cast<const char*>(lf) - data : FBuffer.size();
    }
    const void* cr = std::memchr(data + FScan, '\r', std::size_t(FLineFeedAt - FScan));
    return cr ? static_cast<const char*>(cr) - data : FLineFeedAt;
}

void SwipeLineReader::Decode(QByteArrayView bytes, std::u16string& line) {
    line.resize(static_cast<std::size_t>(FDecoder.requiredSpace(bytes.size())));
    QChar* const begin = reinterpret_cast<QChar*>(line.data());
    QChar* const end = FDecoder.appendToBuffer(begin, bytes);
    line.resize(static_cast<std::size_t>(end - begin));
}

void SwipeLineReader::Fill() {
    if (FPos > 0) {
        // Moved down by hand: QByteArray::remove would leave the room at the front, and the
        // read below would then reallocate.
        const qsizetype rest = FBuffer.size() - FPos;
        std::memmove(FBuffer.data(), FBuffer.constData() + FPos, std::size_t(rest));
        FBuffer.resize(rest);
        FScan -= FPos;
        FPos = 0;
    }
    FLineFeedAt = -1; // the buffer grows: an LF may come now
    if (FBeforeRead) {
        FBeforeRead();
    }
    const qsizetype old = FBuffer.size();
    FBuffer.resize(old + FChunkSize);
    const qint64 count = FDevice.read(FBuffer.data() + old, FChunkSize);
    FBuffer.resize(old + std::max<qint64>(count, 0));
    if (count <= 0) {
        FAtEnd = true;
        FFailed = count < 0;
    }
}

} // namespace tolvik
