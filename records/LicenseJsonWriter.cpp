/*
 * Writes a licence's members into an already open JSON object, in key order as JsonWriter's Key
 * checks, so birthdate and checks come first and status last. Fields that tend to repeat between
 * licences go through CodeText. For each such field it keeps, in the LicenseJsonWriter, the last
 * non-rare text and its JSON, and copies the kept JSON when the same text comes again.
 */
#include "records/LicenseJsonWriter.h"

#include "cardreader/DecimalDigits.h"

#include <iterator>

namespace tolvik {

namespace {

void BirthDate(JsonWriter& writer, const TDate& date) {
    writer.Key("birthdate");
    // A missing date is written as null, not as an empty string.
    if (date == MissingDate) {
        writer.Null();
        return;
    }
    // The reader's dates are valid (years 1 to 9999) or the missing date; the buffer still
    // holds any three numbers.
    char text[32];
    char* const end = text + std::size(text);
    // Year 1990, month 3, day 5 gives "1990-03-05", written right to left from the buffer's end.
    char* begin = WriteDigitsBefore(end, unsigned(date.Day), 2);
    *--begin = '-';
    begin = WriteDigitsBefore(begin, unsigned(date.Month), 2);
    *--begin = '-';
    begin = WriteDigitsBefore(begin, unsigned(date.Year), 4);
    writer.PlainString(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

void Checks(JsonWriter& writer, const TLicenseChecks& checks) {
    writer.Key("checks");
    writer.StartObject();
    writer.Key("age");
    // An unknown age is null; a negative age is written as it is.
    if (checks.Age) {
        writer.Int(*checks.Age);
    } else {
        writer.Null();
    }
    writer.Key("cid");
    writer.PlainString(checks.Cid == TCidCheck::Valid ? "valid" : "invalid");
    writer.Key("expiry");
    switch (checks.Expiry) {
    case TExpiryCheck::Valid:
        writer.PlainString("valid");
        break;
    case TExpiryCheck::ExpiresThisMonth:
        writer.PlainString("expires_this_month");
        break;
    case TExpiryCheck::Expired:
        writer.PlainString("expired");
        break;
    case TExpiryCheck::Unknown:
        writer.Null();
        break;
    }
    writer.EndObject();
}

void Text(JsonWriter& writer, std::string_view key, std::u16string_view text) {
    writer.Key(key);
    writer.Text(text);
}

} // namespace

void LicenseJsonWriter::CodeText(JsonWriter& writer, std::string_view key, std::u16string_view text,
                                 Repeat& last) {
    writer.Key(key);
    // Each field has its own Repeat, so equal texts in different fields never share kept JSON.
    if (last.valid && last.text == text) {
        writer.WrittenString(last.json);
        return;
    }
    OutputBuffer& out = writer.Output();
    const std::size_t begin = out.GetSize();
    // A rare text's JSON is the rare writer's, which another writer may not share: not kept.
    last.valid = !writer.Text(text);
    if (last.valid) {
        // The string starts at its quote: the ':' before it belongs to the key.
        const std::string_view written(out.GetString() + begin, out.GetSize() - begin);
        last.text.assign(text);
        // What was written since begin holds the ':' after the key before the quote, so :"TH" is
        // kept as "TH".
        last.json.assign(written.substr(written.find('"')));
    }
}

void LicenseJsonWriter::WriteMembers(JsonWriter& writer, const TDrivingLicenseInfo& info,
                                     const TLicenseChecks* checks) {
    // The keys are in alphabetical order; a new member must go in its sorted place, or debug
    // builds assert.
    BirthDate(writer, info.BIRTHDATE);
    if (checks != nullptr) {
        Checks(writer, *checks);
    }
    Text(writer, "cid", info.CID);
    CodeText(writer, "country", info.COUNTRY, FCountry);
    Text(writer, "driving_no", info.DRIVING_NO);
    CodeText(writer, "driving_type", info.DRIVING_TYPE, FDrivingType);
    Text(writer, "expire_date", info.EXPIRE_DATE);
    CodeText(writer, "issue_by", info.ISSUE_BY, FIssueBy);
    Text(writer, "ownername", info.OWNERNAME);
    CodeText(writer, "sex", info.SEX, FSex);
    writer.Key("status");
    writer.PlainString("ok");
}

} // namespace tolvik
