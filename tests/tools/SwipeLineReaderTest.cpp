#include "tools/SwipeLineReader.h"

#include "cardreader/TextEncoding.h"
#include "tests/tools/MemoryInput.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace tolvik;

namespace {

struct Line {
    std::int64_t number;
    std::u16string text;
    friend bool operator==(const Line&, const Line&) = default;
};

void PrintTo(const Line& line, std::ostream* os) {
    *os << line.number << ":\"" << ToUtf8(line.text) << '"';
}

// A line too long is shown as "(too long)".
std::vector<Line> ReadAll(const std::string& input, std::size_t chunkSize,
                          std::size_t maxLineSize = SwipeLineReader::DefaultMaxLineSize) {
    MemoryInput memory(input);
    SwipeLineReader reader(memory, chunkSize, maxLineSize);
    std::vector<Line> lines;
    std::u16string text;
    while (reader.ReadLine(text)) {
        lines.push_back(
            {reader.LineNumber(), reader.LineTooLong() ? std::u16string(u"(too long)") : text});
    }
    return lines;
}

struct SplitCase {
    const char* name;
    std::string input;
    std::vector<Line> lines;
};

const std::u16string Replacement = u"\uFFFD";

void PrintTo(const SplitCase& split, std::ostream* os) {
    *os << split.name;
}

const SplitCase SplitCases[] = {
    {"LineFeeds", "a\nbc\n", {{1, u"a"}, {2, u"bc"}}},
    {"CarriageReturnLineFeeds", "a\r\nbc\r\n", {{1, u"a"}, {2, u"bc"}}},
    {"LoneCarriageReturns", "a\rbc\r", {{1, u"a"}, {2, u"bc"}}},
    {"MixedEndings", "a\rb\r\nc\nd", {{1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u"d"}}},
    {"CarriageReturnThenCarriageReturnLineFeed", "a\r\r\nb", {{1, u"a"}, {3, u"b"}}},
    {"LineFeedThenCarriageReturn", "a\n\rb", {{1, u"a"}, {3, u"b"}}},
    {"EmptyLinesSkippedButCounted", "\n\r\n\r\n\rx\n\n", {{5, u"x"}}},
    {"LastLineWithoutEnding", "a\nlast", {{1, u"a"}, {2, u"last"}}},
    {"EmptyInput", "", {}},
    {"OnlyLineEnds", "\r\n\n\r", {}},
    {"BlankLineIsNotEmpty", " \n", {{1, u" "}}},
    {"Thai", "\xe0\xb8\x8a\xe0\xb8\xb2\xe0\xb8\xa2\n", {{1, u"ชาย"}}},
    {"InvalidByte", "x\xffy\n", {{1, u"x" + Replacement + u"y"}}},
    // Qt's decoder replaces each byte of a cut-short sequence.
    {"TruncatedSequenceAtEnd", "ab\xe0\xb8", {{1, u"ab" + Replacement + Replacement}}},
    {"TruncatedSequenceBeforeLineEnd", "\xe0\xb8\nz", {{1, Replacement + Replacement}, {2, u"z"}}},
    {"Nul", std::string("a\0b\n", 4), {{1, std::u16string(u"a\0b", 3)}}},
    // As QString::fromUtf8: a byte order mark is dropped at a line's start, kept elsewhere.
    {"ByteOrderMarks",
     "\xef\xbb\xbfx\n\xef\xbb\xbf\ny\xef\xbb\xbf\n",
     {{1, u"x"}, {2, u""}, {3, u"y\uFEFF"}}},
    // A line after a cut-short sequence starts afresh.
    {"TruncatedSequenceThenThai",
     "\xe0\xb8\n\xb2\n\xe0\xb8\xb2\n",
     {{1, Replacement + Replacement}, {2, Replacement}, {3, u"า"}}},
};

// Every case is read with chunks that cut it at every place, so a CR LF or a multi-byte
// character split across two reads is covered.
const std::size_t ChunkSizes[] = {1, 2, 3, 5, SwipeLineReader::DefaultChunkSize};

class LineSplitting : public testing::TestWithParam<std::tuple<SplitCase, std::size_t>> {};

TEST_P(LineSplitting, GivesTheLinesWithoutEndings) {
    const auto& [split, chunkSize] = GetParam();
    EXPECT_EQ(ReadAll(split.input, chunkSize), split.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSplitting,
                         testing::Combine(testing::ValuesIn(SplitCases),
                                          testing::ValuesIn(ChunkSizes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_Chunk" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The longest line there may be, across many reads, is read whole.
TEST(SwipeLineReader, LongestLineAcrossManyReads) {
    const std::string longLine(SwipeLineReader::DefaultMaxLineSize, 'A');
    const auto lines = ReadAll(longLine + "\r\n" + longLine + "\r", 64 * 1024);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, std::u16string(longLine.begin(), longLine.end()));
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(lines[1].text, std::u16string(longLine.begin(), longLine.end()));
}

// Lines longer than the limit (here 4 bytes) are given as too long, in their place and
// counted, wherever the reads cut them, and the lines after them as usual.
TEST(SwipeLineReader, LinesLongerThanTheLimitAreTooLong) {
    const std::pair<std::string, std::vector<Line>> cases[] = {
        {"abcd\nabcde\nxy\n", {{1, u"abcd"}, {2, u"(too long)"}, {3, u"xy"}}},
        {"abcdefghijklmnop\r\nxy", {{1, u"(too long)"}, {2, u"xy"}}},
        {"abcdefghijkl\rxy\r", {{1, u"(too long)"}, {2, u"xy"}}},
        {"xy\n\nabcdefghijklmnop", {{1, u"xy"}, {3, u"(too long)"}}},
        {"abcdefgh\r\r\nabcde", {{1, u"(too long)"}, {3, u"(too long)"}}},
        // Bytes, not characters: two Thai letters are six.
        {"\xe0\xb8\x8a\xe0\xb8\xb2\n\xe0\xb8\x8a\n", {{1, u"(too long)"}, {2, u"ช"}}},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        for (const std::size_t chunkSize : ChunkSizes) {
            SCOPED_TRACE(chunkSize);
            EXPECT_EQ(ReadAll(input, chunkSize, 4), expected);
        }
    }
}

TEST(SwipeLineReader, ReadErrorKeepsCompleteLinesAndDropsTheCutOne) {
    MemoryInput device("one\r\ntwo\rthr", true);
    SwipeLineReader reader(device, 4);
    std::u16string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, u"one");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, u"two");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.Failed());
}

TEST(SwipeLineReader, EndOfInputIsNotAFailure) {
    MemoryInput buffer("a\n");
    SwipeLineReader reader(buffer);
    std::u16string line;
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.Failed());
}

TEST(SwipeLineReader, CallsTheHookBeforeEachRead) {
    MemoryInput buffer("ab\ncd\n");
    SwipeLineReader reader(buffer, 3);
    int reads = 0;
    reader.SetBeforeRead([&reads] { ++reads; });
    std::u16string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reads, 1); // "ab\n" came in one read
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(reads, 3); // the read that found the end
}

} // namespace
