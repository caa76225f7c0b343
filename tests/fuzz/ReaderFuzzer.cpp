// Feeds arbitrary swipes, under default or fuzzed track settings, to the stripe reader and
// checks what must hold for every input.
//
// Input: one mode byte. When its bit 0 is set, three track headers follow, each a flags
// byte (bit 0: TrimData off; bits 1-4: StartSentinel, EndSentinel, FieldSeparator, Skip
// follow as short texts: a length byte, 0-4, then that many UTF-16LE code units). The rest
// is the swipe as UTF-16LE code units.
#include "cardreader/ConvertError.h"
#include "cardreader/Date.h"
#include "cardreader/DrivingLicResourceStr.h"
#include "cardreader/MagneticStripeReader.h"
#include "cardreader/TextUtils.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <string_view>

using namespace tolvik;
using tolvik::fuzz::Check;
using tolvik::fuzz::Fail;

namespace {

const std::u16string ExampleSwipe =
    u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?\r";

bool IsBlank(char16_t c) {
    return c <= 32;
}

struct TTrackSettings {
    bool Trim = true;
    std::optional<std::u16string> Start, End, Separator, Skip;
};

void Apply(const TTrackSettings& settings, TFormatTrack& track) {
    track.SetTrimData(settings.Trim);
    if (settings.Start) {
        track.SetStartSentinel(*settings.Start);
    }
    if (settings.End) {
        track.SetEndSentinel(*settings.End);
    }
    if (settings.Separator) {
        track.SetFieldSeparator(*settings.Separator);
    }
    if (settings.Skip) {
        track.SetSkip(*settings.Skip);
    }
}

TFormatTrack& Track(TTolvikMagneticStripeReader& reader, int k) {
    return k == 1 ? reader.FormatTrack1() : k == 2 ? reader.FormatTrack2() : reader.FormatTrack3();
}

const TTrackData& Fields(const TTolvikMagneticStripeReader& reader, int k) {
    const TCardData& data = reader.CardData();
    return k == 1 ? data.TrackData1 : k == 2 ? data.TrackData2 : data.TrackData3;
}

// Case-blind removal written as a search for the next match followed by a copy of the
// stretch before it; the library removes in a single read/write pass.
std::u16string ReferenceRemove(std::u16string_view text, std::u16string_view pattern) {
    if (pattern.empty()) {
        return std::u16string(text);
    }
    const auto same = [](char16_t a, char16_t b) { return FoldCase(a) == FoldCase(b); };
    std::u16string out;
    auto from = text.begin();
    while (true) {
        const auto match = std::search(from, text.end(), pattern.begin(), pattern.end(), same);
        out.append(from, match);
        if (match == text.end()) {
            return out;
        }
        from = match + static_cast<std::ptrdiff_t>(pattern.size());
    }
}

// The split of a track text: up to the first NUL; items end at the separator (when it is
// a character up to 255), CR, LF or the end; empty items dropped; four kept, then trimmed.
TTrackData ReferenceSplit(const std::u16string& raw, const TFormatTrack& format) {
    std::u16string text = ReferenceRemove(raw, format.Skip());
    text.resize(std::min(text.size(), text.find(u'\0')));
    const std::u16string& sep = format.FieldSeparator();
    std::u16string separators = u"\r\n";
    if (!sep.empty() && sep[0] <= 0xFF) {
        separators.push_back(sep[0]);
    }
    TTrackData fields;
    std::size_t count = 0;
    std::u16string item;
    const auto flush = [&] {
        if (!item.empty() && count < fields.size()) {
            fields[count++] = format.TrimData() ? Trim(item) : item;
        }
        item.clear();
    };
    for (const char16_t c : text) {
        if (separators.find(c) != std::u16string::npos) {
            flush();
        } else {
            item.push_back(c);
        }
    }
    flush();
    return fields;
}

void CheckFields(const TTolvikMagneticStripeReader& reader, const std::bitset<0x10000>& present) {
    for (int k = 1; k <= 3; ++k) {
        const TFormatTrack& format = k == 1   ? reader.FormatTrack1()
                                     : k == 2 ? reader.FormatTrack2()
                                              : reader.FormatTrack3();
        const TTrackData& fields = Fields(reader, k);
        const std::u16string& sep = format.FieldSeparator();
        const bool hasSeparator = !sep.empty() && sep[0] <= 0xFF;

        bool seenEmpty = false;
        for (const std::u16string& field : fields) {
            if (field.empty()) {
                seenEmpty = true;
                continue;
            }
            // Without trimming every kept item is non-empty, so the fields fill from the
            // front; with it, a blank item leaves an empty field in its place.
            Check(format.TrimData() || !seenEmpty, "empty field before a non-empty one");
            if (format.TrimData()) {
                Check(!IsBlank(field.front()) && !IsBlank(field.back()), "field not trimmed");
            }
            for (const char16_t c : field) {
                Check(c != u'\r' && c != u'\n' && c != u'\0', "line break or NUL in a field");
                Check(!hasSeparator || c != sep[0], "separator in a field");
                Check(present[c], "field character not in the upper-cased swipe");
            }
        }
        Check(fields == ReferenceSplit(reader.RawDataTrack(k), format),
              "fields differ from the split of the track text");
        for (const char16_t c : reader.RawDataTrack(k)) {
            Check(present[c], "track text character not in the upper-cased swipe");
        }
    }
}

bool IsCodeText(const std::u16string& text) {
    if (text.empty() || text == u"ERROR") {
        return true;
    }
    const auto codes = LicenseCodes();
    return std::any_of(codes.begin(), codes.end(), [&](const TLicenseCode& code) {
        return LoadResString(*code.Resource) == text;
    });
}

void CheckRecord(const TTolvikMagneticStripeReader& reader) {
    const TDrivingLicenseInfo& info = reader.DrivingLicenseInfo();
    Check(IsCodeText(info.SEX), "SEX is not a code text");
    Check(IsCodeText(info.DRIVING_TYPE), "DRIVING_TYPE is not a code text");
    Check(IsCodeText(info.ISSUE_BY), "ISSUE_BY is not a code text");
    Check(IsCodeText(info.COUNTRY), "COUNTRY is not a code text");
    Check(info.CID.empty() || info.CID.size() == 13, "CID length");
    Check(info.DRIVING_NO.empty() || TrimView(info.DRIVING_NO).size() == 8, "DRIVING_NO length");
    Check(info.EXPIRE_DATE.empty() || info.EXPIRE_DATE.size() == 4, "EXPIRE_DATE length");
    Check(IsValidDate(info.BIRTHDATE.Year, info.BIRTHDATE.Month, info.BIRTHDATE.Day),
          "BIRTHDATE not a valid date");
    Check(TrimView(info.OWNERNAME).size() == info.OWNERNAME.size(), "OWNERNAME not trimmed");

    const auto& lines = reader.DrivingLicenseInfoText();
    Check(lines.size() == 9, "summary is not nine lines");
    Check(lines[0] == info.CID && lines[1] == info.SEX && lines[3] == info.OWNERNAME &&
              lines[4] == info.DRIVING_TYPE && lines[5] == info.DRIVING_NO &&
              lines[6] == info.EXPIRE_DATE && lines[7] == info.ISSUE_BY && lines[8] == info.COUNTRY,
          "summary differs from the record");
    Check(lines[2] == u"DOB = " + FormatDate(info.BIRTHDATE, reader.DateSeparator()),
          "summary date line");
}

enum class TOutcome { Quiet, Decoded, DateError };

// Runs Process, checks the one error it may raise, and says how it ended.
TOutcome Run(TTolvikMagneticStripeReader& reader, std::optional<TDrivingLicenseInfo>& passed) {
    passed.reset();
    reader.SetOnReadCardSuccess(
        [&passed](TTolvikMagneticStripeReader&, TDrivingLicenseInfo info) { passed = info; });
    try {
        reader.Process();
    } catch (const EConvertError& error) {
        Check(error.Message() == SDateEncodeError, "EConvertError with an unexpected message");
        Check(!passed, "success reported before the error");
        return TOutcome::DateError;
    } catch (...) {
        Fail("an exception other than EConvertError left Process");
    }
    if (passed) {
        Check(*passed == reader.DrivingLicenseInfo(), "success event got another record");
        return TOutcome::Decoded;
    }
    return TOutcome::Quiet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TFuzzInput input(data, size);
    TTrackSettings settings[3];
    if (input.Byte() & 1) {
        for (TTrackSettings& track : settings) {
            const std::uint8_t flags = input.Byte();
            track.Trim = !(flags & 1);
            if (flags & 2) {
                track.Start = input.ShortText(4);
            }
            if (flags & 4) {
                track.End = input.ShortText(4);
            }
            if (flags & 8) {
                track.Separator = input.ShortText(4);
            }
            if (flags & 16) {
                track.Skip = input.ShortText(4);
            }
        }
    }
    const std::u16string swipe = input.RestAsUtf16();
    const std::u16string upper = UpperCase(swipe);
    // Which code units the upper-cased swipe holds; kept between runs, cleared at the end.
    static std::bitset<0x10000> present;
    for (const char16_t c : upper) {
        present.set(c);
    }

    // A fresh reader: whatever it does not reach stays empty.
    TTolvikMagneticStripeReader fresh;
    for (int k = 1; k <= 3; ++k) {
        Apply(settings[k - 1], Track(fresh, k));
    }
    fresh.SetRawText(swipe);
    std::optional<TDrivingLicenseInfo> passed;
    const TOutcome outcome = Run(fresh, passed);
    Check(fresh.RawText() == upper, "RawText is not the upper-cased swipe");
    CheckFields(fresh, present);
    if (outcome == TOutcome::Decoded) {
        CheckRecord(fresh);
    } else {
        Check(fresh.DrivingLicenseInfo() == TDrivingLicenseInfo{},
              "record changed without success");
        Check(fresh.DrivingLicenseInfoText().empty(), "summary changed without success");
    }

    // A reader that has decoded a card before must end in the same place; after a date
    // error it still holds the previous card, whole.
    TTolvikMagneticStripeReader used;
    used.SetRawText(ExampleSwipe);
    used.Process();
    const TDrivingLicenseInfo previous = used.DrivingLicenseInfo();
    const std::vector<std::u16string> previousText = used.DrivingLicenseInfoText();
    for (int k = 1; k <= 3; ++k) {
        Apply(settings[k - 1], Track(used, k));
    }
    used.SetRawText(swipe);
    Check(Run(used, passed) == outcome, "a used reader ends another way");
    if (outcome != TOutcome::Quiet) {
        Check(used.CardData() == fresh.CardData(), "a used reader splits another way");
    }
    if (outcome == TOutcome::Decoded) {
        Check(used.DrivingLicenseInfo() == fresh.DrivingLicenseInfo(),
              "a used reader decodes another way");
        Check(used.DrivingLicenseInfoText() == fresh.DrivingLicenseInfoText(),
              "a used reader summarises another way");
    } else {
        Check(used.DrivingLicenseInfo() == previous, "previous record not kept whole");
        Check(used.DrivingLicenseInfoText() == previousText, "previous summary not kept");
    }
    for (const char16_t c : upper) {
        present.reset(c);
    }
    return 0;
}
