/*
 * Builds one licence's JSON object with a fresh buffer, writer and LicenseJsonWriter, so no
 * repeated-text cache carries over between calls.
 */
#include "records/LicenseJson.h"

#include "records/JsonWriter.h"
#include "records/LicenseJsonWriter.h"

namespace tolvik {

std::string LicenseJson(const TDrivingLicenseInfo& license, const TLicenseChecks* checks) {
    OutputBuffer out;
    JsonWriter writer;
    // Reset must come first, since it points the writer at out.
    writer.Reset(out);
    writer.StartObject();
    LicenseJsonWriter().WriteMembers(writer, license, checks);
    writer.EndObject();
    return std::string(Bytes(out));
}

} // namespace tolvik
