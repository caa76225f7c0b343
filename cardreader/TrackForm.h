#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// Framing and splitting settings of one magnetic-stripe track.
class TFormatTrack {
public:
    TFormatTrack() = default;

    const std::u16string& StartSentinel() const { return FStartSentinel; }
    void SetStartSentinel(std::u16string value) { FStartSentinel = std::move(value); }

    const std::u16string& EndSentinel() const { return FEndSentinel; }
    void SetEndSentinel(std::u16string value) { FEndSentinel = std::move(value); }

    // Only the first character separates fields.
    const std::u16string& FieldSeparator() const { return FFieldSeparator; }
    void SetFieldSeparator(std::u16string value) { FFieldSeparator = std::move(value); }

    // Removed, every occurrence, from the track text before it is split.
    const std::u16string& Skip() const { return FSkip; }
    void SetSkip(std::u16string value) { FSkip = std::move(value); }

    // The line terminator in character-code notation, e.g. "#13#10". Kept as a setting:
    // track splitting does not consult it, and nothing in the programs reads it.
    const std::u16string& Terminator() const { return FTerminator; }
    // Stores the text, then its decoded form; the same text again changes nothing. On a
    // conversion error the new text stays stored and the decoded form keeps its old value.
    void SetTerminator(std::u16string value);
    // The decoded form of Terminator(); nothing in the programs reads it either.
    const std::u16string& LocaTerminator() const { return FLocaTerminator; }

    bool TrimData() const { return FTrimData; }
    void SetTrimData(bool value) { FTrimData = value; }

    // Decodes character-code notation: text before the first "#" is ignored; each "#"
    // opens a group whose integer text gives, in its low 16 bits, one character.
    // Throws EConvertError for a group that is not an integer.
    static std::u16string CalTerminator(std::u16string_view dataInput);

private:
    std::u16string FStartSentinel;
    std::u16string FEndSentinel;
    std::u16string FFieldSeparator;
    std::u16string FSkip;
    std::u16string FTerminator;
    std::u16string FLocaTerminator;
    bool FTrimData = true;
};

} // namespace tolvik
