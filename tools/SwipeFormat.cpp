#include "tools/SwipeFormat.h"

#include "cardreader/DecimalDigits.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <iterator>

namespace tolvik {

namespace {

const QLatin1String StatusKey("status");
const QLatin1String TracksKey("tracks");
const QLatin1String BirthDateKey("birthdate");

// The licence's texts with their keys.
struct LicenceText {
    QLatin1String key;
    std::u16string TDrivingLicenseInfo::*text;
};
const LicenceText LicenceTexts[] = {
    {QLatin1String("cid"), &TDrivingLicenseInfo::CID},
    {QLatin1String("sex"), &TDrivingLicenseInfo::SEX},
    {QLatin1String("ownername"), &TDrivingLicenseInfo::OWNERNAME},
    {QLatin1String("driving_type"), &TDrivingLicenseInfo::DRIVING_TYPE},
    {QLatin1String("driving_no"), &TDrivingLicenseInfo::DRIVING_NO},
    {QLatin1String("expire_date"), &TDrivingLicenseInfo::EXPIRE_DATE},
    {QLatin1String("issue_by"), &TDrivingLicenseInfo::ISSUE_BY},
    {QLatin1String("country"), &TDrivingLicenseInfo::COUNTRY},
};

QJsonObject WithKeys(std::initializer_list<QLatin1String> keys) {
    QJsonObject object;
    for (const QLatin1String& key : keys) {
        object.insert(key, QJsonValue::Null);
    }
    return object;
}

QJsonArray Nulls(int count) {
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        array.append(QJsonValue::Null);
    }
    return array;
}

} // namespace

SwipeJsonBuilder::SwipeJsonBuilder()
    : FIncomplete(WithKeys({StatusKey, QLatin1String("missing_track")})),
      FError(WithKeys({StatusKey, QLatin1String("error")})), FFourFields(Nulls(4)),
      FThreeTracks(Nulls(3)) {
    FOk.insert(StatusKey, QLatin1String("ok"));
    FOk.insert(BirthDateKey, QJsonValue::Null);
    for (const LicenceText& text : LicenceTexts) {
        FOk.insert(text.key, QJsonValue::Null);
    }
    // Where each value sits among the sorted keys, to set it without looking the key up.
    FBirthDateAt = FOk.constFind(BirthDateKey) - FOk.constBegin();
    for (const LicenceText& text : LicenceTexts) {
        FTextAt.append(FOk.constFind(text.key) - FOk.constBegin());
    }
    FIncomplete[StatusKey] = QLatin1String("incomplete");
    FError[StatusKey] = QLatin1String("error");
}

QJsonValue SwipeJsonBuilder::Text(const std::u16string& text) {
    FText.setUnicode(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
    return FText;
}

QJsonValue SwipeJsonBuilder::BirthDate(const TDate& date) {
    if (date == MissingDate) {
        return QJsonValue(QJsonValue::Null);
    }
    // The reader's dates are valid (years 1 to 9999) or the missing date; the buffer still
    // holds any three numbers.
    char16_t text[32];
    char16_t* const end = text + std::size(text);
    char16_t* begin = WriteDigitsBefore(end, unsigned(date.Day), 2);
    *--begin = u'-';
    begin = WriteDigitsBefore(begin, unsigned(date.Month), 2);
    *--begin = u'-';
    begin = WriteDigitsBefore(begin, unsigned(date.Year), 4);
    FText.setUnicode(reinterpret_cast<const QChar*>(begin), end - begin);
    return FText;
}

QJsonArray SwipeJsonBuilder::Fields(const TTrackData& track) {
    QJsonArray fields = FFourFields;
    for (std::size_t i = 0; i < track.size(); ++i) {
        fields[qsizetype(i)] = Text(track[i]);
    }
    return fields;
}

QJsonObject SwipeJsonBuilder::Build(const SwipeOutcome& outcome,
                                    const TTolvikMagneticStripeReader& reader, bool withTracks) {
    QJsonObject object;
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok: {
        const TDrivingLicenseInfo& info = reader.DrivingLicenseInfo();
        object = FOk;
        const QJsonObject::iterator first = object.begin();
        for (qsizetype i = 0; i < FTextAt.size(); ++i) {
            (first + FTextAt[i]).value() = Text(info.*LicenceTexts[i].text);
        }
        (first + FBirthDateAt).value() = BirthDate(info.BIRTHDATE);
        break;
    }
    case SwipeOutcome::Status::Incomplete:
        object = FIncomplete;
        object[QLatin1String("missing_track")] = outcome.missingTrack;
        return object;
    case SwipeOutcome::Status::Error:
        object = FError;
        object[QLatin1String("error")] = outcome.error;
        break;
    }
    if (withTracks) {
        const TCardData& card = reader.CardData();
        QJsonArray tracks = FThreeTracks;
        tracks[0] = Fields(card.TrackData1);
        tracks[1] = Fields(card.TrackData2);
        tracks[2] = Fields(card.TrackData3);
        object.insert(TracksKey, tracks);
    }
    return object;
}

QJsonObject SwipeToJson(const SwipeOutcome& outcome, const TTolvikMagneticStripeReader& reader,
                        bool withTracks) {
    return SwipeJsonBuilder().Build(outcome, reader, withTracks);
}

void AppendJsonLine(QByteArray& out, const QJsonObject& object) {
    out += QJsonDocument(object).toJson(QJsonDocument::Compact);
    out += '\n';
}

QByteArray JsonLine(const QJsonObject& object) {
    QByteArray line;
    AppendJsonLine(line, object);
    return line;
}

QString SummaryText(const TTolvikMagneticStripeReader& reader) {
    QString text;
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        text += QString::fromStdU16String(line);
        text += u'\n';
    }
    text += u'\n';
    return text;
}

void AppendSummaryUtf8(QByteArray& out, const TTolvikMagneticStripeReader& reader) {
    for (const std::u16string& line : reader.DrivingLicenseInfoText()) {
        out += QStringView(line).toUtf8();
        out += '\n';
    }
    out += '\n';
}

QString FailureReason(const SwipeOutcome& outcome) {
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok:
        break;
    case SwipeOutcome::Status::Incomplete:
        return QStringLiteral("incomplete swipe: track %1 not found").arg(outcome.missingTrack);
    case SwipeOutcome::Status::Error:
        return outcome.error;
    }
    return {};
}

} // namespace tolvik
