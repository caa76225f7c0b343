#include "tools/SwipeDecoder.h"

#include "cardreader/ConvertError.h"

namespace tolvik {

int FirstMissingTrack(const TTolvikMagneticStripeReader& reader) {
    const int found = reader.TracksFound();
    return found < 3 ? found + 1 : 0;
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
