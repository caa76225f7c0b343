// The reader's field decoders: fixed fields, fixed character positions, a length check on
// the trimmed field, characters taken from the field as held.
#include "cardreader/Date.h"
#include "cardreader/DrivingLicSysUtils.h"
#include "cardreader/IntegerConversion.h"
#include "cardreader/MagneticStripeReader.h"
#include "cardreader/TextUtils.h"

namespace tolvik {

namespace {

// TrimView counts every code unit up to 32 as blank. An empty or all-blank field has length 0 and
// fails any positive check.
bool HasLength(const std::u16string& field, std::size_t length) {
    return TrimView(field).size() == length;
}

// Characters [first, first + count) of a field whose trimmed length was checked, or
// empty text when the length is wrong.
void TakeChars(std::u16string& target, const std::u16string& field, std::size_t length,
               std::size_t first, std::size_t count) {
    if (HasLength(field, length)) {
        // Positions count from the field as held, so leading blanks shift what is taken. Every
        // caller's range lies within its checked length, so first never passes the end.
        target.assign(field, first, count);
    } else {
        target.clear();
    }
}

void TakeCodeText(std::u16string& target, const std::u16string& field, std::size_t length,
                  std::size_t first, std::size_t count) {
    if (HasLength(field, length)) {
        target.assign(LicenseCodeTextView(std::u16string_view(field).substr(first, count)));
    } else {
        target.clear();
    }
}

} // namespace

void TTolvikMagneticStripeReader::DecodeCID(TDrivingLicenseInfo& info) const {
    // Track 2's 19-character first field: its last 13 characters are the CID, and DecodeCountry
    // reads the first six.
    TakeChars(info.CID, FCardData.TrackData2[0], 19, 6, 13);
}

void TTolvikMagneticStripeReader::DecodeSex(TDrivingLicenseInfo& info) const {
    const std::u16string& field = FCardData.TrackData3[1];
    // The trimmed length must be one, but the whole field as held is passed on, blanks included.
    TakeCodeText(info.SEX, field, 1, 0, field.size());
}

bool TTolvikMagneticStripeReader::DecodeBirthDate(TDrivingLicenseInfo& info) const {
    const std::u16string& field = FCardData.TrackData2[1];
    // A field of the wrong length is recorded as MissingDate and is not an error; only an
    // impossible date makes Process fail.
    if (!HasLength(field, 12)) {
        info.BIRTHDATE = MissingDate;
        return true;
    }
    // Characters 4 to 11 are yyyymmdd, and the first four hold the expiry read by
    // DecodeExpireDate. For example, "251219850317" gives the expiry "2512" and the birth date
    // 1985-03-17.
    const std::u16string_view digits = std::u16string_view(field).substr(4, 8);
    // Each part that does not parse takes its part of 31 December 1899, so "2512ABCD0317" gives
    // year 1899, month 3, day 17.
    const int year = TryStrToInt(digits.substr(0, 4)).value_or(1899);
    const int month = TryStrToInt(digits.substr(4, 2)).value_or(12);
    const int day = TryStrToInt(digits.substr(6, 2)).value_or(31);
    // EncodeDate's check without its exception, which would cost more than the whole swipe.
    if (!IsValidDate(year, month, day)) {
        // The record's birth date is left as it was; TryProcess returns the error before the swap,
        // so the previous licence survives.
        return false;
    }
    info.BIRTHDATE = TDate{year, month, day};
    return true;
}

void TTolvikMagneticStripeReader::DecodeOwnerName(TDrivingLicenseInfo& info) const {
    std::u16string& name = info.OWNERNAME;
    name.clear();
    const TTrackData& parts = FCardData.TrackData1;
    // Track 1's non-empty fields are joined in reverse order, each followed by a space, so
    // ["SMITH", "JOHN", ""] gives "JOHN SMITH ".
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!part->empty()) {
            name.append(*part);
            name.push_back(u' ');
        }
    }
    const std::u16string_view trimmed = TrimView(name);
    // The trimmed view points into name, so its offset gives begin. The tail is erased before the
    // head because erasing the head first would shift the tail's position.
    const std::size_t begin = static_cast<std::size_t>(trimmed.data() - name.data());
    name.erase(begin + trimmed.size());
    name.erase(0, begin);
}

void TTolvikMagneticStripeReader::DecodeDrivingType(TDrivingLicenseInfo& info) const {
    // The first two characters of track 3's four-character first field.
    TakeCodeText(info.DRIVING_TYPE, FCardData.TrackData3[0], 4, 0, 2);
}

void TTolvikMagneticStripeReader::DecodeDrivingNo(TDrivingLicenseInfo& info) const {
    const std::u16string& field = FCardData.TrackData3[2];
    // Track 3's third field, taken whole as held when it trims to eight characters.
    TakeChars(info.DRIVING_NO, field, 8, 0, field.size());
}

void TTolvikMagneticStripeReader::DecodeExpireDate(TDrivingLicenseInfo& info) const {
    // The first four characters of the same 12-character field that DecodeBirthDate reads.
    TakeChars(info.EXPIRE_DATE, FCardData.TrackData2[1], 12, 0, 4);
}

void TTolvikMagneticStripeReader::DecodeIssueBy(TDrivingLicenseInfo& info) const {
    // The first three characters of track 3's five-character fourth field.
    TakeCodeText(info.ISSUE_BY, FCardData.TrackData3[3], 5, 0, 3);
}

void TTolvikMagneticStripeReader::DecodeCountry(TDrivingLicenseInfo& info) const {
    // The first six characters of the CID field.
    TakeCodeText(info.COUNTRY, FCardData.TrackData2[0], 19, 0, 6);
}

void TTolvikMagneticStripeReader::BuildInfoText() {
    const TDrivingLicenseInfo& info = FDrivingLicenseInfo;
    auto& lines = FDrivingLicenseInfoText;
    // Resizing keeps the existing strings, and assign reuses their storage. This reads
    // FDrivingLicenseInfo, so it must run after the swap in TryProcess.
    lines.resize(9);
    lines[0].assign(info.CID);
    lines[1].assign(info.SEX);
    lines[2].assign(u"DOB = ");
    AppendFormattedDate(lines[2], info.BIRTHDATE, FDateSeparator);
    lines[3].assign(info.OWNERNAME);
    lines[4].assign(info.DRIVING_TYPE);
    lines[5].assign(info.DRIVING_NO);
    lines[6].assign(info.EXPIRE_DATE);
    lines[7].assign(info.ISSUE_BY);
    lines[8].assign(info.COUNTRY);
}

} // namespace tolvik
