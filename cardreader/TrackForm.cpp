/*
 * Decodes a track's terminator from character-code notation into the characters it names;
 * SetTerminator keeps both the text and its decoded form.
 */
#include "cardreader/TrackForm.h"

#include "cardreader/IntegerConversion.h"

namespace tolvik {

void TFormatTrack::SetTerminator(std::u16string value) {
    if (value == FTerminator) {
        return;
    }
    FTerminator = std::move(value);
    FLocaTerminator = CalTerminator(FTerminator);
}

std::u16string TFormatTrack::CalTerminator(std::u16string_view dataInput) {
    std::u16string result;
    std::size_t hash = dataInput.find(u'#');
    while (hash != std::u16string_view::npos) {
        const std::size_t next = dataInput.find(u'#', hash + 1);
        // For "#13#10" the first group is "13", ending at the next "#", and the last group "10"
        // runs to the end, giving two characters: 13 and 10.
        const std::u16string_view group =
            dataInput.substr(hash + 1, next == std::u16string_view::npos ? std::u16string_view::npos
                                                                         : next - hash - 1);
        result.push_back(
            static_cast<char16_t>(static_cast<std::uint32_t>(StrToInt(group)) & 0xFFFF));
        hash = next;
    }
    return result;
}

} // namespace tolvik
