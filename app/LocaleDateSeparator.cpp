/*
 * Finds a short date format's separator by skipping quoted text and taking the first character
 * after a field that is neither a letter nor a space.
 */
#include "LocaleDateSeparator.h"

namespace tolvik::app {

QString DateSeparatorOfFormat(const QString& format) {
    bool quoted = false;
    bool seenField = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c.isLetter()) {
            seenField = true;
        } else if (seenField && !c.isSpace()) {
            return QString(c);
        }
    }
    return QStringLiteral("/");
}

QString LocaleDateSeparator(const QLocale& locale) {
    return DateSeparatorOfFormat(locale.dateFormat(QLocale::ShortFormat));
}

} // namespace tolvik::app
