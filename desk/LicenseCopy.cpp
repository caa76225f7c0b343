/*
 * Builds the clipboard forms of a shown licence: a Tab-joined row and an HTML table, both made
 * from the same formula-guarded box texts. MakeLicenseCopy wraps the table in the fragment markers
 * that WindowsClipboardHtml later searches for to work out its offsets.
 */
#include "desk/LicenseCopy.h"

#include "cardreader/TextEncoding.h"
#include "records/SpreadsheetCell.h"

#include <cstdio>

namespace tolvik::desk {

namespace {

constexpr std::string_view FragmentStart = "<!--StartFragment-->";
constexpr std::string_view FragmentEnd = "<!--EndFragment-->";

// Escapes byte by byte in UTF-8: no byte of a multi-byte character equals one of these ASCII
// characters, so such bytes pass unchanged.
void AppendEscaped(std::string& html, std::u16string_view text) {
    for (const char c : ToUtf8(text)) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        default:
            html += c;
        }
    }
}

} // namespace

TLicenseCopy MakeLicenseCopy(const TLicenseView& view) {
    TLicenseCopy copy;
    copy.Html = "<html><head><meta charset=\"utf-8\"></head><body>";
    copy.Html += FragmentStart;
    copy.Html += "<table><tr>";
    std::u16string guarded;
    for (std::size_t i = 0; i < BoxCount; ++i) {
        if (i != 0) {
            copy.Text += u'\t';
        }
        // Guarded on the box's own text, so that the row and the table mark the same cells.
        guarded.clear();
        AppendFormulaGuarded(guarded, view.Boxes[i]);
        for (const char16_t c : guarded) {
            // Only the Text row loses its Tab, CR and LF; the HTML cell keeps them, since there
            // the cell ends at the tag and not at a character.
            copy.Text += c == u'\t' || c == u'\r' || c == u'\n' ? u' ' : c;
        }
        copy.Html += "<td style=\"mso-number-format:'\\@'\" sdnum=\"1033;0;@\">";
        AppendEscaped(copy.Html, guarded);
        copy.Html += "</td>";
    }
    copy.Html += "</tr></table>";
    copy.Html += FragmentEnd;
    copy.Html += "</body></html>";
    return copy;
}

std::u16string CopiedNote(const TLicenseView& view) {
    return u"คัดลอกแล้ว, Copied: " + view.Box(TBox::OWNERNAME) + u" " + view.Box(TBox::DRIVING_NO);
}

std::string WindowsClipboardHtml(const std::string& html) {
    // Offsets of ten digits each, so the header's own length is known before they are.
    constexpr std::string_view format = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\n"
                                        "StartFragment:%010zu\r\nEndFragment:%010zu\r\n";
    // Every number is padded to ten digits, so the header is 105 bytes whatever the offsets are,
    // and formatting it once with zeros gives that length.
    char header[160];
    const int headerLength = std::snprintf(header, sizeof header, format.data(), std::size_t{0},
                                           std::size_t{0}, std::size_t{0}, std::size_t{0});
    const std::size_t start = static_cast<std::size_t>(headerLength);
    const std::size_t fragment = html.find(FragmentStart);
    const std::size_t fragmentEnd = html.find(FragmentEnd);
    // Where the markers are missing, the fragment is the whole document: it starts at 0 and ends
    // at html.size().
    const std::size_t fragmentStart =
        fragment == std::string::npos ? 0 : fragment + FragmentStart.size();
    std::snprintf(header, sizeof header, format.data(), start, start + html.size(),
                  start + fragmentStart,
                  start + (fragmentEnd == std::string::npos ? html.size() : fragmentEnd));
    // Offsets count bytes from the header's start, so StartHTML is 105 and the HTML follows the
    // header directly.
    return std::string(header, start) + html;
}

} // namespace tolvik::desk
