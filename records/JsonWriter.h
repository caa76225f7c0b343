#pragma once

#include "records/OutputBuffer.h"

#include <cassert>
#include <cstring>
#include <rapidjson/encodings.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace tolvik {

// Appends the JSON string of a rare text, quotes included: one that holds a control
// character (U+0000 to U+001F) or half of a surrogate pair without its other half. Such texts
// are where JSON writers differ in their bytes, and RapidJSON cannot take a lone half at all.
using RareStringWriter = void (*)(OutputBuffer& out, std::u16string_view text);

// The rare writer a JsonWriter has by default: RapidJSON's own escapes (\t, \n, ...,
// \u001F), a lone half of a surrogate pair as its escape (\uD83D), as JSON's grammar has
// it, so that the text keeps the value it has.
void AppendRapidJsonString(OutputBuffer& out, std::u16string_view text);

// Whether text is rare as RareStringWriter has it.
bool IsRareText(std::u16string_view text);

// RapidJSON's writer from the reader's UTF-16 texts to compact UTF-8, escaping no more than
// JSON needs (Thai stays raw), into an OutputBuffer, so that a value costs no allocation once
// the buffer is warm. It also takes strings that need no escaping as they are, JSON already
// written, and checks in debug builds that the outer object's keys come in sorted order.
class JsonWriter
    : public rapidjson::Writer<OutputBuffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<char>> {
public:
    explicit JsonWriter(RareStringWriter rare = AppendRapidJsonString) : FRare(rare) {}

    // Starts a new JSON value at the end of out.
    void Reset(OutputBuffer& out) {
        Writer::Reset(out);
        FLastKey = {};
    }

    // A key: a plain ASCII name, those of the outer object in sorted order.
    void Key(std::string_view key) {
        assert(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos);
        if (InOuterObject()) {
            assert(FLastKey < key && "the outer object's keys are written in sorted order");
            FLastKey = key;
        }
        PlainString(key);
    }

    // A text as a string value; a rare one through the rare writer. Returns whether it was
    // rare, so that what was written depends on the rare writer.
    bool Text(std::u16string_view text) {
        if (MayBeRare(text) && IsRareText(text)) {
            Prefix(rapidjson::kStringType);
            FRare(*os_, text);
            EndValue(true);
            return true;
        }
        String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return false;
    }

    // A string that needs no escaping, as it is.
    void PlainString(std::string_view text) {
        Prefix(rapidjson::kStringType);
        os_->Put('"');
        std::memcpy(os_->Push(text.size()), text.data(), text.size());
        os_->Put('"');
        EndValue(true);
    }

    // A string already in JSON form, quotes included.
    void WrittenString(std::string_view json) {
        Prefix(rapidjson::kStringType);
        std::memcpy(os_->Push(json.size()), json.data(), json.size());
        EndValue(true);
    }

    // Whether what is written now goes straight into the outer object.
    bool InOuterObject() const { return level_stack_.GetSize() == sizeof(Level); }

    // The buffer the value is written to.
    OutputBuffer& Output() const { return *os_; }

private:
    // One pass without branches, for the common text that is not rare: whether it holds a
    // control character or any surrogate.
    static bool MayBeRare(std::u16string_view text) {
        bool suspect = false;
        for (const char16_t c : text) {
            suspect |= (c < 0x20) | ((c & 0xF800) == 0xD800);
        }
        return suspect;
    }

    RareStringWriter FRare;
    std::string_view FLastKey; // of the outer object
};

} // namespace tolvik
