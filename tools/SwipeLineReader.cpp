#include "tools/SwipeLineReader.h"

#include <algorithm>

namespace tolvik {

SwipeLineReader::SwipeLineReader(QIODevice& device, qint64 chunkSize)
    : FDevice(device), FChunkSize(std::max<qint64>(chunkSize, 1)) {}

bool SwipeLineReader::ReadLine(QString& line) {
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
        const char* found =
            std::find_if(data + FScan, end, [](char c) { return c == '\n' || c == '\r'; });
        if (found != end) {
            const qsizetype lineEnd = found - data;
            const qsizetype begin = FPos;
            FPos = FScan = lineEnd + 1;
            FSkipLineFeed = *found == '\r';
            ++FLineNumber;
            if (lineEnd > begin) {
                line = QString::fromUtf8(data + begin, lineEnd - begin);
                return true;
            }
            continue;
        }
        FScan = FBuffer.size();

        if (FAtEnd) {
            // A last line without an ending; after a read error it may be cut short.
            if (FPos < FBuffer.size() && !FFailed) {
                ++FLineNumber;
                line = QString::fromUtf8(data + FPos, FBuffer.size() - FPos);
                FPos = FScan = FBuffer.size();
                return true;
            }
            return false;
        }
        Fill();
    }
}

void SwipeLineReader::Fill() {
    if (FPos > 0) {
        FBuffer.remove(0, FPos);
        FScan -= FPos;
        FPos = 0;
    }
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
