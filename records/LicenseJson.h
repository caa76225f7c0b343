#pragma once

#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/LicenseChecks.h"

#include <string>

namespace tolvik {

// A decoded licence as one JSON object in UTF-8, without a line end: the keys and values of
// tolvik-decode's "ok" object (LicenseJsonWriter), with "checks" when checks is given. Its
// rare texts take RapidJSON's escapes (AppendRapidJsonString), so that only the bytes of
// control characters' escapes may differ from the decoder's, never a value. For the windows'
// clipboard; a writer of many licences keeps a LicenseJsonWriter instead.
std::string LicenseJson(const TDrivingLicenseInfo& license, const TLicenseChecks* checks);

} // namespace tolvik
