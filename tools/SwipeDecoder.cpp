#include "SwipeDecoder.h"

#include "ConvertError.h"

#include <string_view>

namespace tolvik {

namespace {

// The reader keeps the previous swipe's track texts when a track is missing, so what is
// missing is found again from the swipe rather than from what changed.
bool FindTrack(std::u16string_view& rest, const TFormatTrack& format) {
    const std::u16string& start = format.StartSentinel();
    const std::u16string& end = format.EndSentinel();
    if (start.empty() || end.empty() || rest.find(start) == std::u16string_view::npos) {
        return false;
    }
    const std::size_t e = rest.find(end);
    if (e == std::u16string_view::npos) {
        return false;
    }
    rest.remove_prefix(e + end.size());
    return true;
}

} // namespace

int FirstMissingTrack(const TTolvikMagneticStripeReader& reader) {
    std::u16string_view rest = reader.RawText();
    if (!FindTrack(rest, reader.FormatTrack1())) {
        return 1;
    }
    if (!FindTrack(rest, reader.FormatTrack2())) {
        return 2;
    }
    if (!FindTrack(rest, reader.FormatTrack3())) {
        return 3;
    }
    return 0;
}

SwipeDecoder::SwipeDecoder() {
    FReader.SetOnReadCardSuccess(
        [this](TTolvikMagneticStripeReader&, const TDrivingLicenseInfo&) { FDecoded = true; });
}

SwipeOutcome SwipeDecoder::Decode(const QString& swipe) {
    FDecoded = false;
    FReader.SetRawText(swipe.toStdU16String());
    try {
        FReader.Process();
    } catch (const EConvertError& error) {
        return {SwipeOutcome::Status::Error, 0, QString::fromStdU16String(error.Message())};
    }
    if (FDecoded) {
        return {SwipeOutcome::Status::Ok, 0, {}};
    }
    const int missing = FirstMissingTrack(FReader);
    if (missing == 0) {
        // The reader gave up although every sentinel is there: never report stale data.
        return {SwipeOutcome::Status::Error, 0, QStringLiteral("the swipe was not decoded")};
    }
    return {SwipeOutcome::Status::Incomplete, missing, {}};
}

} // namespace tolvik
