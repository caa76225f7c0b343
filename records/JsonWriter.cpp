#include "records/JsonWriter.h"

#include "cardreader/TextEncoding.h"

namespace tolvik {

namespace {

bool HasControlCharacter(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c < 0x20) {
            return true;
        }
    }
    return false;
}

bool IsLoneSurrogateAt(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c)) {
        // A high half is lone at the end or before a non-low unit, and a low half is lone at the
        // start or after a non-high unit, so both units of a valid pair are passed on unchanged.
        return i + 1 == text.size() || !IsLowSurrogate(text[i + 1]);
    }
    return IsLowSurrogate(c) && (i == 0 || !IsHighSurrogate(text[i - 1]));
}

// Appends what RapidJSON writes for text between its quotes; text holds no lone half.
void AppendRapidJsonContent(OutputBuffer& out, std::u16string_view text) {
    if (text.empty()) {
        return;
    }
    // A fresh writer puts each piece into its own buffer, and the first and last bytes,
    // RapidJSON's quotes, are dropped when it is copied out.
    OutputBuffer piece;
    rapidjson::Writer<OutputBuffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<char>> writer(
        piece);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    AppendBytes(out, std::string_view(piece.GetString() + 1, piece.GetSize() - 2));
}

} // namespace

bool IsRareText(std::u16string_view text) {
    return HasControlCharacter(text) || HasLoneSurrogate(text);
}

void AppendRapidJsonString(OutputBuffer& out, std::u16string_view text) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    out.Put('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsLoneSurrogateAt(text, i)) {
            continue;
        }
        AppendRapidJsonContent(out, text.substr(start, i - start));
        const char16_t c = text[i];
        const char escape[] = {'\\',
                               'u',
                               HexDigits[c >> 12],
                               HexDigits[(c >> 8) & 0xF],
                               HexDigits[(c >> 4) & 0xF],
                               HexDigits[c & 0xF]};
        AppendBytes(out, std::string_view(escape, sizeof escape));
        // The next piece starts just after the escaped half.
        start = i + 1;
    }
    AppendRapidJsonContent(out, text.substr(start));
    out.Put('"');
}

} // namespace tolvik
