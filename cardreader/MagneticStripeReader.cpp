#include "cardreader/MagneticStripeReader.h"

#include "cardreader/ConvertError.h"
#include "cardreader/TextUtils.h"

#include <stdexcept>

namespace tolvik {

namespace {

void SetTrackDefaults(TFormatTrack& track, std::u16string start, std::u16string separator) {
    track.SetStartSentinel(std::move(start));
    track.SetEndSentinel(u"?");
    track.SetFieldSeparator(std::move(separator));
}

} // namespace

TTolvikMagneticStripeReader::TTolvikMagneticStripeReader() {
    SetTrackDefaults(FFormatTrack1, u"%", u" ");
    SetTrackDefaults(FFormatTrack2, u";", u"=");
    SetTrackDefaults(FFormatTrack3, u"+", u" ");
    FFormatTrack3.SetTerminator(u"#13#10");
}

const std::u16string& TTolvikMagneticStripeReader::RawDataTrack(int track) const {
    switch (track) {
    case 1:
        return RawDataTrack1;
    case 2:
        return RawDataTrack2;
    case 3:
        return RawDataTrack3;
    default:
        throw std::out_of_range("track number must be 1, 2 or 3");
    }
}

std::uint32_t TTolvikMagneticStripeReader::GetActiveKeyboardLayout() const {
    return FKeyboardLayoutQuery ? FKeyboardLayoutQuery() : 0;
}

void TTolvikMagneticStripeReader::Process() {
    if (const std::optional<std::u16string_view> error = TryProcess()) {
        throw EConvertError(std::u16string(*error));
    }
}

std::optional<std::u16string_view> TTolvikMagneticStripeReader::TryProcess() {
    FTracksFound = 0;
    UpperCaseInPlace(FRawText);
    if (FOnAfterReadCard) {
        // Handler and text are copies: the handler may assign a new RawText, or a new
        // handler, while it runs.
        const TTolvikOnAfterReadCardEvent handler = FOnAfterReadCard;
        const std::u16string text = FRawText;
        handler(*this, text);
    }

    // A handler's new RawText is cut as assigned, and the caret rule looks at it too.
    const bool caretLayout = FRawText.find(u'^') != std::u16string::npos;
    FFormatTrack1.SetFieldSeparator(caretLayout ? u"$" : u" ");
    FFormatTrack1.SetSkip(caretLayout ? u"^" : u"");

    std::u16string_view rest = FRawText;
    if (!CutTrack(rest, FFormatTrack1, RawDataTrack1)) {
        return std::nullopt;
    }
    SplitTrack(1);
    FTracksFound = 1;
    if (!CutTrack(rest, FFormatTrack2, RawDataTrack2)) {
        return std::nullopt;
    }
    SplitTrack(2);
    FTracksFound = 2;
    if (!CutTrack(rest, FFormatTrack3, RawDataTrack3)) {
        return std::nullopt;
    }
    SplitTrack(3);
    FTracksFound = 3;

    // Decoded into scratch space and stored only when every decoder has run, so that an
    // impossible birth date leaves the previous card's record whole.
    DecodeCID(FDecoding);
    DecodeSex(FDecoding);
    if (!DecodeBirthDate(FDecoding)) {
        return SDateEncodeError;
    }
    DecodeOwnerName(FDecoding);
    DecodeDrivingType(FDecoding);
    DecodeDrivingNo(FDecoding);
    DecodeExpireDate(FDecoding);
    DecodeIssueBy(FDecoding);
    DecodeCountry(FDecoding);
    std::swap(FDrivingLicenseInfo, FDecoding);
    BuildInfoText();

    if (FOnReadCardSuccess) {
        // Called through a copy, so that the handler may assign a new one while it runs.
        const TTolvikOnReadCardSuccess handler = FOnReadCardSuccess;
        handler(*this, FDrivingLicenseInfo);
    }
    return std::nullopt;
}

bool TTolvikMagneticStripeReader::CutTrack(std::u16string_view& rest, const TFormatTrack& format,
                                           std::u16string& raw) {
    const std::u16string& start = format.StartSentinel();
    const std::u16string& end = format.EndSentinel();
    if (start.empty() || end.empty()) {
        return false;
    }
    const std::size_t s = rest.find(start);
    const std::size_t e = rest.find(end);
    if (s == std::u16string_view::npos || e == std::u16string_view::npos) {
        return false;
    }
    const std::size_t afterEnd = e + end.size();
    if (e >= s) {
        raw.assign(rest.substr(s, afterEnd - s));
    } else {
        raw.clear();
    }
    rest.remove_prefix(afterEnd);
    RemoveTextInPlace(raw, start);
    RemoveTextInPlace(raw, end);
    return true;
}

void TTolvikMagneticStripeReader::SplitTrack(int track) {
    const TFormatTrack& format = track == 1   ? FFormatTrack1
                                 : track == 2 ? FFormatTrack2
                                              : FFormatTrack3;
    TTrackData& fields = track == 1   ? FCardData.TrackData1
                         : track == 2 ? FCardData.TrackData2
                                      : FCardData.TrackData3;

    // The track text itself keeps the skipped characters: they are removed from a copy.
    std::u16string_view text = RawDataTrack(track);
    if (!format.Skip().empty()) {
        FSplitText.assign(text);
        RemoveTextInPlace(FSplitText, format.Skip());
        text = FSplitText;
    }
    text = text.substr(0, text.find(u'\0'));

    // A stripe has no quoting: items end at the separator, a line break or the end.
    const std::u16string& separatorSetting = format.FieldSeparator();
    const bool hasSeparator = !separatorSetting.empty() && separatorSetting[0] <= 0xFF;
    const char16_t separator = hasSeparator ? separatorSetting[0] : u'\r';
    const auto isSeparator = [separator](char16_t c) {
        return c == separator || c == u'\r' || c == u'\n';
    };

    for (std::u16string& field : fields) {
        field.clear();
    }
    std::size_t count = 0;
    std::size_t i = 0;
    while (count < fields.size() && i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < text.size() && !isSeparator(text[i])) {
            ++i;
        }
        if (i > begin) {
            const std::u16string_view item = text.substr(begin, i - begin);
            fields[count++].assign(format.TrimData() ? TrimView(item) : item);
        }
    }
}

} // namespace tolvik
