#pragma once

#include "cardreader/CardData.h"
#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/TrackForm.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvik {

class TTolvikMagneticStripeReader;

using TTolvikOnAfterReadCardEvent =
    std::function<void(TTolvikMagneticStripeReader& Sender, const std::u16string& RawText)>;
using TTolvikOnReadCardSuccess =
    std::function<void(TTolvikMagneticStripeReader& Sender, TDrivingLicenseInfo CardData)>;

// Turns the text a keyboard-emulating stripe reader types during one swipe into the fields
// of the card's three tracks, decodes them into a driving licence and announces it.
class TTolvikMagneticStripeReader {
public:
    TTolvikMagneticStripeReader();

    TFormatTrack& FormatTrack1() { return FFormatTrack1; }
    TFormatTrack& FormatTrack2() { return FFormatTrack2; }
    TFormatTrack& FormatTrack3() { return FFormatTrack3; }
    const TFormatTrack& FormatTrack1() const { return FFormatTrack1; }
    const TFormatTrack& FormatTrack2() const { return FFormatTrack2; }
    const TFormatTrack& FormatTrack3() const { return FFormatTrack3; }
    // Assigning settings copies them into the reader's own objects.
    void SetFormatTrack1(const TFormatTrack& value) { FFormatTrack1 = value; }
    void SetFormatTrack2(const TFormatTrack& value) { FFormatTrack2 = value; }
    void SetFormatTrack3(const TFormatTrack& value) { FFormatTrack3 = value; }

    const std::u16string& RawText() const { return FRawText; }
    // Copied into the reader's own text, whose storage is kept from swipe to swipe.
    void SetRawText(std::u16string_view value) { FRawText.assign(value); }

    const TDrivingLicenseInfo& DrivingLicenseInfo() const { return FDrivingLicenseInfo; }
    // The licence is a published property of the reader, so it can be set too; neither the
    // reader nor the programs call this.
    void SetDrivingLicenseInfo(TDrivingLicenseInfo value) {
        FDrivingLicenseInfo = std::move(value);
    }

    // The separator of the summary's birth date, "/" unless set: whoever makes the reader
    // gives it the user's. Takes effect from the next swipe decoded.
    const std::u16string& DateSeparator() const { return FDateSeparator; }
    void SetDateSeparator(std::u16string value) { FDateSeparator = std::move(value); }

    // Nine lines: CID, SEX, "DOB = dd/mm/yyyy" (with DateSeparator), OWNERNAME, DRIVING_TYPE,
    // DRIVING_NO, EXPIRE_DATE, ISSUE_BY, COUNTRY.
    const std::vector<std::u16string>& DrivingLicenseInfoText() const {
        return FDrivingLicenseInfoText;
    }

    const TCardData& CardData() const { return FCardData; }
    // How many tracks (0 to 3) the last Process found and cut, in order.
    int TracksFound() const { return FTracksFound; }
    const std::u16string& RawDataTrack(int track) const;

    const TTolvikOnAfterReadCardEvent& OnAfterReadCard() const { return FOnAfterReadCard; }
    void SetOnAfterReadCard(TTolvikOnAfterReadCardEvent handler) {
        FOnAfterReadCard = std::move(handler);
    }
    const TTolvikOnReadCardSuccess& OnReadCardSuccess() const { return FOnReadCardSuccess; }
    void SetOnReadCardSuccess(TTolvikOnReadCardSuccess handler) {
        FOnReadCardSuccess = std::move(handler);
    }

    // Decodes RawText. A missing track ends it quietly; an impossible birth date throws
    // EConvertError and leaves the previous licence and summary in place.
    void Process();

    // Process without the throw: an impossible birth date leaves the reader as Process
    // leaves it and gives the message Process raises as EConvertError (static text);
    // nothing for a decoded swipe or a missing track. For callers that meet many bad cards,
    // where an exception costs more than the swipe. Errors of the event handlers still
    // propagate.
    [[nodiscard]] std::optional<std::u16string_view> TryProcess();

    // The platform's active keyboard layout, high 16 bits of its handle: asked of the
    // query set with SetKeyboardLayoutQuery, 0 while none is set. Part of the reader's
    // interface only: neither the reader nor the programs call it.
    std::uint32_t GetActiveKeyboardLayout() const;
    void SetKeyboardLayoutQuery(std::function<std::uint32_t()> query) {
        FKeyboardLayoutQuery = std::move(query);
    }

private:
    bool CutTrack(std::u16string_view& rest, const TFormatTrack& format, std::u16string& raw);
    void SplitTrack(int track);

    void DecodeCID(TDrivingLicenseInfo& info) const;
    void DecodeSex(TDrivingLicenseInfo& info) const;
    // False, with the record's birth date untouched, when the date is impossible.
    [[nodiscard]] bool DecodeBirthDate(TDrivingLicenseInfo& info) const;
    void DecodeOwnerName(TDrivingLicenseInfo& info) const;
    void DecodeDrivingType(TDrivingLicenseInfo& info) const;
    void DecodeDrivingNo(TDrivingLicenseInfo& info) const;
    void DecodeExpireDate(TDrivingLicenseInfo& info) const;
    void DecodeIssueBy(TDrivingLicenseInfo& info) const;
    void DecodeCountry(TDrivingLicenseInfo& info) const;
    void BuildInfoText();

    std::u16string FRawText;
    std::u16string RawDataTrack1;
    std::u16string RawDataTrack2;
    std::u16string RawDataTrack3;
    TCardData FCardData;
    TTolvikOnAfterReadCardEvent FOnAfterReadCard;
    TTolvikOnReadCardSuccess FOnReadCardSuccess;
    TFormatTrack FFormatTrack1;
    TFormatTrack FFormatTrack2;
    TFormatTrack FFormatTrack3;
    TDrivingLicenseInfo FDrivingLicenseInfo;
    std::vector<std::u16string> FDrivingLicenseInfoText;
    std::u16string FDateSeparator = u"/";
    int FTracksFound = 0;

    // Scratch space reused between swipes so that a swipe costs no allocations once warm.
    TDrivingLicenseInfo FDecoding;
    std::u16string FWork;
    std::u16string FSplitText;
    std::function<std::uint32_t()> FKeyboardLayoutQuery;
};

} // namespace tolvik
