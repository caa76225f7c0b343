#include "records/JsonWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace tolvik {
namespace {

std::u16string RareTexts; // what the rare writer below was given, each followed by '|'

void MarkRare(OutputBuffer& out, std::u16string_view text) {
    RareTexts.append(text).append(u"|");
    AppendBytes(out, "\"rare\"");
}

// Only texts with a control character or a lone half of a surrogate pair reach the rare
// writer; the rest are RapidJSON's, escaped where JSON needs it.
TEST(JsonWriter, RareTextsGoToTheRareWriter) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    const std::pair<std::u16string, const char*> cases[] = {
        {u"", "\"\""},
        {u"MR. JOHN DOE", "\"MR. JOHN DOE\""},
        {u"\"\\/\x7f", "\"\\\"\\\\/\x7f\""},
        {u"ชาย", "\"ชาย\""},
        {std::u16string{u'A', high, low}, "\"A\xF0\x9F\x98\x80\""},
        {u"\x1f", "\"rare\""},
        {u"A\tB", "\"rare\""},
        {std::u16string(1, u'\0'), "\"rare\""},
        {std::u16string{high}, "\"rare\""},
        {std::u16string{u'A', low, u'B'}, "\"rare\""},
    };
    std::string expected = "kept[";
    std::u16string expectedRare;
    OutputBuffer out;
    AppendBytes(out, "kept");
    JsonWriter writer(MarkRare);
    writer.Reset(out);
    writer.StartArray();
    RareTexts.clear();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& [text, json] = cases[i];
        const bool rare = std::string_view(json) == "\"rare\"";
        EXPECT_EQ(writer.Text(text), rare) << json;
        if (i > 0) {
            expected += ',';
        }
        expected += json;
        if (rare) {
            expectedRare.append(text).append(u"|");
        }
    }
    writer.EndArray();
    EXPECT_TRUE(writer.IsComplete());
    EXPECT_EQ(std::string(Bytes(out)), expected + "]");
    EXPECT_EQ(RareTexts, expectedRare);
}

// By default: RapidJSON's escapes for control characters.
TEST(JsonWriter, RapidJsonsEscapesByDefault) {
    OutputBuffer out;
    JsonWriter writer;
    writer.Reset(out);
    writer.Text(u"\b\f\n\r\t\x01\x1f\x7f");
    EXPECT_EQ(std::string(Bytes(out)), "\"\\b\\f\\n\\r\\t\\u0001\\u001F\x7f\"");
}

} // namespace
} // namespace tolvik
