#include "tools/LicenseChecksOutput.h"

#include "cardreader/LicenseCheckTexts.h"
#include "tools/SwipeFormat.h"

#include <QJsonValue>
#include <QStringView>

namespace tolvik {

namespace {

QJsonValue ExpiryToJson(TExpiryCheck check) {
    switch (check) {
    case TExpiryCheck::Valid:
        return QStringLiteral("valid");
    case TExpiryCheck::ExpiresThisMonth:
        return QStringLiteral("expires_this_month");
    case TExpiryCheck::Expired:
        return QStringLiteral("expired");
    case TExpiryCheck::Unknown:
        break;
    }
    return QJsonValue::Null;
}

void AppendLineUtf8(QByteArray& out, std::u16string_view line) {
    out += QStringView(line).toUtf8();
    out += '\n';
}

} // namespace

QJsonObject ChecksToJson(const TLicenseChecks& checks) {
    QJsonObject object;
    object.insert(QLatin1String("age"),
                  checks.Age ? QJsonValue(*checks.Age) : QJsonValue(QJsonValue::Null));
    object.insert(QLatin1String("cid"), checks.Cid == TCidCheck::Valid ? QStringLiteral("valid")
                                                                       : QStringLiteral("invalid"));
    object.insert(QLatin1String("expiry"), ExpiryToJson(checks.Expiry));
    return object;
}

void AddChecks(QJsonObject& object, const TLicenseChecks& checks) {
    object.insert(QLatin1String("checks"), ChecksToJson(checks));
}

void AppendSummaryWithChecksUtf8(QByteArray& out, const TTolvikMagneticStripeReader& reader,
                                 const TLicenseChecks& checks) {
    AppendSummaryUtf8(out, reader);
    // The summary ends with the empty line that parts one licence from the next: the checks
    // belong to this licence, before it.
    out.chop(1);
    AppendLineUtf8(out, AgeText(checks.Age));
    AppendLineUtf8(out, ExpiryCheckText(checks.Expiry));
    AppendLineUtf8(out, CidCheckText(checks.Cid));
    out += '\n';
}

} // namespace tolvik
