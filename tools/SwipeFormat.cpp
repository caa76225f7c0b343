#include "SwipeFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tolvik {

namespace {

QJsonValue Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QJsonValue BirthDate(const TDate& date) {
    if (date == MissingDate) {
        return QJsonValue(QJsonValue::Null);
    }
    return QString::asprintf("%04d-%02d-%02d", date.Year, date.Month, date.Day);
}

QJsonArray Fields(const TTrackData& track) {
    QJsonArray fields;
    for (const std::u16string& field : track) {
        fields.append(Text(field));
    }
    return fields;
}

} // namespace

QJsonObject SwipeToJson(const SwipeOutcome& outcome, const TTolvikMagneticStripeReader& reader,
                        bool withTracks) {
    QJsonObject object;
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok: {
        const TDrivingLicenseInfo& info = reader.DrivingLicenseInfo();
        object.insert(QLatin1String("status"), QLatin1String("ok"));
        object.insert(QLatin1String("cid"), Text(info.CID));
        object.insert(QLatin1String("sex"), Text(info.SEX));
        object.insert(QLatin1String("birthdate"), BirthDate(info.BIRTHDATE));
        object.insert(QLatin1String("ownername"), Text(info.OWNERNAME));
        object.insert(QLatin1String("driving_type"), Text(info.DRIVING_TYPE));
        object.insert(QLatin1String("driving_no"), Text(info.DRIVING_NO));
        object.insert(QLatin1String("expire_date"), Text(info.EXPIRE_DATE));
        object.insert(QLatin1String("issue_by"), Text(info.ISSUE_BY));
        object.insert(QLatin1String("country"), Text(info.COUNTRY));
        break;
    }
    case SwipeOutcome::Status::Incomplete:
        object.insert(QLatin1String("status"), QLatin1String("incomplete"));
        object.insert(QLatin1String("missing_track"), outcome.missingTrack);
        return object;
    case SwipeOutcome::Status::Error:
        object.insert(QLatin1String("status"), QLatin1String("error"));
        object.insert(QLatin1String("error"), outcome.error);
        break;
    }
    if (withTracks) {
        const TCardData& card = reader.CardData();
        object.insert(
            QLatin1String("tracks"),
            QJsonArray{Fields(card.TrackData1), Fields(card.TrackData2), Fields(card.TrackData3)});
    }
    return object;
}

QByteArray JsonLine(const QJsonObject& object) {
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line.append('\n');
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
