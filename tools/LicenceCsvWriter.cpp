/*
 * Writes licences as CSV lines in UTF-8, each ended by CRLF: AppendHeader gives the column names
 * and AppendRow gives one licence's fields in the same order. With checks, three more columns
 * follow. A field holding a comma, quote or line break is quoted. In the Visible control form, a
 * field's control characters are first replaced through AppendVisibleControls into FVisible, whose
 * storage is reused from field to field.
 */
#include "tools/LicenceCsvWriter.h"

namespace tolvik {

namespace {

// Only these four characters force quotes; leading or trailing spaces do not.
bool NeedsQuotes(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            return true;
        }
    }
    return false;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Standard UTF-8 by code point range: e.g. U+00E9 takes the second branch, giving 0xC3 0xA9.
void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Appends text in UTF-8, each double quote doubled when quoted.
void AppendUtf8(std::string& out, std::u16string_view text, bool quoted) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            if (quoted && c == u'"') {
                out += '"';
            }
            out += char(c);
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // E.g. 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written in four
            // bytes.
            AppendCodePoint(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) +
                                     (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // A surrogate half without its other half becomes U+FFFD.
            AppendCodePoint(out, 0xFFFD);
        } else {
            AppendCodePoint(out, c);
        }
    }
}

} // namespace

LicenceCsvWriter::LicenceCsvWriter(bool withChecks, ControlForm form)
    : FWithChecks(withChecks), FForm(form) {}

void LicenceCsvWriter::AppendHeader(std::string& out) const {
    out += "driving_no,driving_type,cid,ownername,sex,birthdate,expire_date,issue_by,country";
    if (FWithChecks) {
        out += ",age,cid_check,expiry_check";
    }
    out += "\r\n";
}

void LicenceCsvWriter::AppendRow(std::string& out, const LicenceCsvRow& row) {
    const std::u16string_view fields[] = {
        row.drivingNo,  row.drivingType, row.cid,     row.ownerName, row.sex,      row.birthDate,
        row.expireDate, row.issueBy,     row.country, row.age,       row.cidCheck, row.expiryCheck};
    // Twelve fields with checks and the first nine without, matching the header's columns.
    const std::size_t count = FWithChecks ? std::size(fields) : std::size(fields) - 3;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendField(out, fields[i]);
    }
    out += "\r\n";
}

void LicenceCsvWriter::AppendField(std::string& out, std::u16string_view text) {
    if (FForm == ControlForm::Visible && HasControlCharacters(text)) {
        FVisible.clear();
        AppendVisibleControls(FVisible, text);
        // Quoting is then judged on the replaced text, not on the original.
        text = FVisible;
    }
    const bool quoted = NeedsQuotes(text);
    if (quoted) {
        out += '"';
    }
    AppendUtf8(out, text, quoted);
    if (quoted) {
        out += '"';
    }
}

} // namespace tolvik
