#include "regional/LocaleDateSeparator.h"

#include "regional/DateSeparatorPattern.h"

namespace tolvik {

QString LocaleDateSeparator(const QLocale& locale) {
    // The C locale ("d MMM yyyy") stands for no regional choice: keep the usual "/".
    if (locale.language() == QLocale::C) {
        return QStringLiteral("/");
    }
    return QString::fromStdU16String(
        DateSeparatorFromPattern(locale.dateFormat(QLocale::ShortFormat).toStdU16String(),
                                 [](char16_t c) { return QChar(c).isLetter(); }));
}

} // namespace tolvik
