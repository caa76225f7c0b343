/*
 * Maps a line typed under a keyboard layout back to the card reader's characters. The constructor
 * builds a table over the Basic Multilingual Plane from the inverse with Caps Lock off, and
 * RepairWellFormed maps UTF-8 bytes through it directly. Repair works on decoded UTF-16 through
 * Map and tries Caps Lock on only when the Caps Lock off result holds 0x60 to 0x7E. On failure,
 * Message builds the error from the layout id and the inverse's candidates.
 */
#include "tools/TypedLineRepair.h"

#include "cardreader/TextEncoding.h"
#include "tools/PrintableCharacter.h"

#include <cstdio>

namespace tolvik {

namespace {

// A character no swipe holds: lower-case letters and ` { | } ~.
bool HasOtherCase(char32_t c) {
    // The range is inclusive: 'a' (0x61) and '~' (0x7E) count, '_' (0x5F) does not.
    return c >= 0x60 && c <= 0x7e;
}

bool HasOtherCase(std::u16string_view text) {
    for (const char16_t c : text) {
        if (HasOtherCase(c)) {
            return true;
        }
    }
    return false;
}

std::u16string Ascii(std::string_view text) {
    // Each char widens to one char16_t unchanged, so only ASCII converts faithfully.
    return std::u16string(text.begin(), text.end());
}

void AppendCharacter(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        // Surrogate pair, e.g. U+1F600: 0xF600 >> 10 is 0x3D, giving 0xD83D, and 0xF600 & 0x3FF is
        // 0x200, giving 0xDE00.
        out += char16_t(0xD800 + ((c - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// "'^' (U+005E)", or "U+0009" alone for a character that does not print.
std::u16string Shown(char32_t c) {
    char hex[16];
    // At least four hex digits, as in U+005E; 16 bytes hold any char32_t value.
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
    // The replacement character is shown by its code alone, like characters that do not print.
    if (!IsPrintable(c) || c == ReplacementCharacter) {
        return Ascii(hex);
    }
    std::u16string shown = u"'";
    AppendCharacter(shown, c);
    return shown + u"' (" + Ascii(hex) + u")";
}

} // namespace

// FIdentity is judged with Caps Lock off only; FWellFormed starts as 65536 zeros, one per BMP code
// point.
TypedLineRepair::TypedLineRepair(const keymap::LayoutInverse& inverse)
    : FInverse(inverse), FIdentity(inverse.IsIdentity(keymap::CapsLock::Off)),
      FWellFormed(0x10000, 0) {
    // An entry is set only when the character maps back with Caps Lock off to a reader character
    // outside 0x60 to 0x7E. The byte order mark and surrogates stay 0, so RepairWellFormed refuses
    // them and leaves them to Repair.
    for (char32_t typed = 0; typed < FWellFormed.size(); ++typed) {
        const keymap::InverseLookup found = FInverse.Find(typed, keymap::CapsLock::Off);
        if (found.status == keymap::InverseLookup::Status::Found &&
            keymap::IsReaderCharacter(found.readerCharacter) &&
            !HasOtherCase(found.readerCharacter) && typed != 0xfeff && !IsSurrogate(typed)) {
            FWellFormed[typed] = char(found.readerCharacter);
        }
    }
}

bool TypedLineRepair::Map(std::u16string_view line, keymap::CapsLock caps, std::u16string& out,
                          std::size_t& failedAt, char32_t& failed) const {
    // Every character maps to one, so the line's length is enough; resize keeps the storage.
    out.resize(line.size());
    char16_t* written = out.data();
    const char16_t* c = line.data();
    const char16_t* const end = c + line.size();
    for (std::size_t position = 0; c != end; ++position) {
        char32_t typed = *c++;
        // A valid pair is one code point and one position; a lone half is looked up as it stands.
        if (IsHighSurrogate(typed) && c != end && IsLowSurrogate(*c)) {
            typed = SurrogatePairToCodePoint(char16_t(typed), *c++);
        }
        const keymap::InverseLookup found = FInverse.Find(typed, caps);
        if (found.status != keymap::InverseLookup::Status::Found) {
            // The position counts code points from 0; Repair adds 1 for the message.
            failedAt = position;
            failed = typed;
            return false;
        }
        *written++ = char16_t(found.readerCharacter);
    }
    // This shrinks the output when surrogate pairs collapsed to one character each.
    out.resize(std::size_t(written - out.data()));
    return true;
}

bool TypedLineRepair::RepairWellFormed(std::string_view utf8, std::u16string& repaired) const {
    // One character at least per byte: the line's size is enough.
    repaired.resize(utf8.size());
    char16_t* written = repaired.data();
    const auto* c = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = c + utf8.size();
    const auto continuation = [](unsigned char byte) { return (byte & 0xc0) == 0x80; };
    while (c != end) {
        char32_t typed = *c;
        if (typed < 0x80) {
            ++c;
        } else if (typed >= 0xc2 && typed <= 0xdf) {
            // Two bytes: U+0080 to U+07FF (0xc0 and 0xc1 would be overlong).
            if (end - c < 2 || !continuation(c[1])) {
                return false;
            }
            // For example, 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            typed = (typed & 0x1f) << 6 | (c[1] & 0x3f);
            c += 2;
        } else if (typed >= 0xe0 && typed <= 0xef) {
            // Three bytes: U+0800 to U+FFFF; an overlong form decodes below U+0800. The
            // surrogates and the byte order mark have no entry.
            if (end - c < 3 || !continuation(c[1]) || !continuation(c[2])) {
                return false;
            }
            typed = (typed & 0x0f) << 12 | char32_t(c[1] & 0x3f) << 6 | (c[2] & 0x3f);
            // For example, the overlong 0xE0 0x80 0x80 decodes to 0 and is refused.
            if (typed < 0x800) {
                return false;
            }
            c += 3;
        } else {
            // Four bytes, stray continuation bytes and bytes UTF-8 never holds.
            return false;
        }
        // typed is always below 0x10000 here, so the index is in range; surrogates encoded with
        // 0xED land on zero entries.
        const char reader = FWellFormed[typed];
        if (reader == 0) {
            return false;
        }
        *written++ = char16_t(reader);
    }
    repaired.resize(std::size_t(written - repaired.data()));
    return true;
}

bool TypedLineRepair::Repair(std::u16string_view line, std::u16string& repaired,
                             std::u16string& error) {
    std::size_t failedAt = 0;
    char32_t failed = 0;
    // Caps Lock off is tried first; a failure here ends the repair and Caps Lock on is never
    // tried.
    if (!Map(line, keymap::CapsLock::Off, repaired, failedAt, failed)) {
        error = Message(failed, failedAt + 1, keymap::CapsLock::Off);
        return false;
    }
    // For example, a line that maps back to "abc" is mapped again with Caps Lock on; "ABC"
    // replaces it, but a failure or a result still holding 0x60 to 0x7E keeps "abc".
    if (HasOtherCase(repaired)) {
        std::size_t ignoredAt = 0;
        char32_t ignored = 0;
        if (Map(line, keymap::CapsLock::On, FCapsOn, ignoredAt, ignored) &&
            !HasOtherCase(FCapsOn)) {
            // Swapping keeps both buffers' storage for the next line.
            repaired.swap(FCapsOn);
        }
    }
    return true;
}

std::u16string TypedLineRepair::Message(char32_t failed, std::size_t position,
                                        keymap::CapsLock caps) const {
    std::u16string layout;
    AssignUtf16(layout, FInverse.LayoutId());
    const std::u16string at = Ascii(std::to_string(position));
    const std::u32string candidates = FInverse.Candidates(failed, caps);
    // No candidates means no reader key types the character; otherwise several keys do, and they
    // are listed joined by " or ".
    if (candidates.empty()) {
        return u"character " + Shown(failed) + u" at position " + at +
               u" is typed by no key of the card reader under layout " + layout;
    }
    std::u16string meant;
    for (const char32_t c : candidates) {
        if (!meant.empty()) {
            meant += u" or ";
        }
        meant += u'\'';
        AppendCharacter(meant, c);
        meant += u'\'';
    }
    return u"character " + Shown(failed) + u" at position " + at + u" is ambiguous under layout " +
           layout + u": the card reader's " + meant;
}

} // namespace tolvik
