#include "regional/LocaleDateSeparator.h"

namespace tolvik {

QString LocaleDateSeparator(const QLocale& locale) {
    // The C locale ("d MMM yyyy") stands for no regional choice: keep the usual "/".
    if (locale.language() == QLocale::C) {
        return QStringLiteral("/");
    }
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    // Past the first field (a run of pattern letters).
    while (i < format.size() && !format[i].isLetter()) {
        ++i;
    }
    while (i < format.size() && format[i].isLetter()) {
        ++i;
    }
    // Up to the next field; quoted text is literal, and '' stands for one quote.
    QString separator;
    bool quoted = false;
    for (; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            if (i + 1 < format.size() && format[i + 1] == u'\'') {
                separator += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c.isLetter()) {
            break;
        } else {
            separator += c;
        }
    }
    return separator.isEmpty() ? QStringLiteral("/") : separator;
}

} // namespace tolvik
