#include "tools/TypedLineRepair.h"

#include <QStringList>

namespace tolvik {

namespace {

// A character no swipe holds: lower-case letters and ` { | } ~.
bool HasOtherCase(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x60 && c.unicode() <= 0x7e) {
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
    : FInverse(inverse), FIdentity(inverse.IsIdentity(keymap::CapsLock::Off)) {}

bool TypedLineRepair::Map(QStringView line, keymap::CapsLock caps, QString& out,
                          qsizetype& failedAt, char32_t& failed) const {
    // Every character maps to one, so the line's length is enough; resize keeps the storage.
    out.resize(line.size());
    QChar* written = out.data();
    const QChar* c = line.data();
    const QChar* const end = c + line.size();
    for (qsizetype position = 0; c != end; ++position) {
        char32_t typed = c->unicode();
        ++c;
        if (QChar::isHighSurrogate(typed) && c != end && c->isLowSurrogate()) {
            typed = QChar::surrogateToUcs4(char16_t(typed), c->unicode());
            ++c;
        }
        const keymap::InverseLookup found = FInverse.Find(typed, caps);
        if (found.status != keymap::InverseLookup::Status::Found) {
            failedAt = position;
            failed = typed;
            return false;
        }
        *written++ = QChar(char16_t(found.readerCharacter));
    }
    out.resize(written - out.data());
    return true;
}

bool TypedLineRepair::Repair(QStringView line, QString& repaired, QString& error) {
    qsizetype failedAt = 0;
    char32_t failed = 0;
    if (!Map(line, keymap::CapsLock::Off, repaired, failedAt, failed)) {
        error = Message(failed, failedAt + 1, keymap::CapsLock::Off);
        return false;
    }
    if (HasOtherCase(repaired)) {
        qsizetype ignoredAt = 0;
        char32_t ignored = 0;
        if (Map(line, keymap::CapsLock::On, FCapsOn, ignoredAt, ignored) &&
            !HasOtherCase(FCapsOn)) {
            repaired.swap(FCapsOn);
        }
    }
    return true;
}

QString TypedLineRepair::Message(char32_t failed, qsizetype position, keymap::CapsLock caps) const {
    const QString layout = QString::fromStdString(FInverse.LayoutId());
    const std::u32string candidates = FInverse.Candidates(failed, caps);
    if (candidates.empty()) {
        return QStringLiteral("character %1 at position %2 is typed by no key of the card "
                              "reader under layout %3")
            .arg(Shown(failed))
            .arg(position)
            .arg(layout);
    }
    QStringList meant;
    for (const char32_t c : candidates) {
        meant << QStringLiteral("'%1'").arg(QString::fromUcs4(&c, 1));
    }
    return QStringLiteral("character %1 at position %2 is ambiguous under layout %3: the card "
                          "reader's %4")
        .arg(Shown(failed))
        .arg(position)
        .arg(layout, meant.join(QStringLiteral(" or ")));
}

} // namespace tolvik
