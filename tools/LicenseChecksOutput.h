#pragma once

#include "cardreader/LicenseChecks.h"
#include "cardreader/MagneticStripeReader.h"

#include <QByteArray>
#include <QJsonObject>

namespace tolvik {

// The checks of one licence as JSON: "age" (a number or null), "cid" ("valid" or "invalid"),
// "expiry" ("valid", "expires_this_month", "expired" or null when unknown).
QJsonObject ChecksToJson(const TLicenseChecks& checks);

// Adds the checks to a decoded licence's object under the key "checks". The one place where
// --checks changes the JSON output.
void AddChecks(QJsonObject& object, const TLicenseChecks& checks);

// The reader's summary followed by three lines of checks, in the window's texts (age, expiry,
// identification number; an unknown one gives an empty line), then the empty line.
void AppendSummaryWithChecksUtf8(QByteArray& out, const TTolvikMagneticStripeReader& reader,
                                 const TLicenseChecks& checks);

} // namespace tolvik
