#include "tools/TypedLineRepair.h"

#include <QStringList>

namespace tolvik {

namespace {

// A character no swipe holds: lower-case letters and ` { | } ~.
bool HasOtherCase(char32_t c) {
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

QString Shown(char32_t c) {
    const QString hex = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    if (!QChar::isPrint(c) || c == 0xfffd) {
        return hex;
    }
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&c, 1), hex);
}

} // namespace

TypedLineRepair::TypedLineRepair(const keymap::LayoutInverse& inverse)
    : FInverse(inverse), FIdentity(inverse.IsIdentity(keymap::CapsLock::Off)),
      FWellFormed(0x10000, 0) {
    for (char32_t typed = 0; typed < FWellFormed.size(); ++typed) {
        const keymap::InverseLookup found = FInverse.Find(typed, keymap::CapsLock::Off);
        if (found.status == keymap::InverseLookup::Status::Found &&
            keymap::IsReaderCharacter(found.readerCharacter) &&
            !HasOtherCase(found.readerCharacter) && typed != 0xfeff && !QChar::isSurrogate(typed)) {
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
        if (QChar::isHighSurrogate(typed) && c != end && QChar::isLowSurrogate(*c)) {
            typed = QChar::surrogateToUcs4(char16_t(typed), *c++);
        }
        const keymap::InverseLookup found = FInverse.Find(typed, caps);
        if (found.status != keymap::InverseLookup::Status::Found) {
            failedAt = position;
            failed = typed;
            return false;
        }
        *written++ = char16_t(found.readerCharacter);
    }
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
            typed = (typed & 0x1f) << 6 | (c[1] & 0x3f);
            c += 2;
        } else if (typed >= 0xe0 && typed <= 0xef) {
            // Three bytes: U+0800 to U+FFFF; an overlong form decodes below U+0800. The
            // surrogates and the byte order mark have no entry.
            if (end - c < 3 || !continuation(c[1]) || !continuation(c[2])) {
                return false;
            }
            typed = (typed & 0x0f) << 12 | char32_t(c[1] & 0x3f) << 6 | (c[2] & 0x3f);
            if (typed < 0x800) {
                return false;
            }
            c += 3;
        } else {
            // Four bytes, stray continuation bytes and bytes UTF-8 never holds.
            return false;
        }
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
    if (!Map(line, keymap::CapsLock::Off, repaired, failedAt, failed)) {
        error = Message(failed, failedAt + 1, keymap::CapsLock::Off).toStdU16String();
        return false;
    }
    if (HasOtherCase(repaired)) {
        std::size_t ignoredAt = 0;
        char32_t ignored = 0;
        if (Map(line, keymap::CapsLock::On, FCapsOn, ignoredAt, ignored) &&
            !HasOtherCase(FCapsOn)) {
            repaired.swap(FCapsOn);
        }
    }
    return true;
}

QString TypedLineRepair::Message(char32_t failed, std::size_t position,
                                 keymap::CapsLock caps) const {
    const QString layout = QString::fromStdString(FInverse.LayoutId());
    const std::u32string candidates = FInverse.Candidates(failed, caps);
    if (candidates.empty()) {
        return QStringLiteral("character %1 at position %2 is typed by no key of the card "
                              "reader under layout %3")
            .arg(Shown(failed), QString::number(position), layout);
    }
    QStringList meant;
    for (const char32_t c : candidates) {
        meant << QStringLiteral("'%1'").arg(QString::fromUcs4(&c, 1));
    }
    return QStringLiteral("character %1 at position %2 is ambiguous under layout %3: the card "
                          "reader's %4")
        .arg(Shown(failed), QString::number(position), layout, meant.join(QStringLiteral(" or ")));
}

} // namespace tolvik
