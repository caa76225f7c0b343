#pragma once

#include <QLocale>
#include <QString>

namespace tolvik::app {

// The date separator of a locale's short date format ("/" for en_US, "." for de_DE, "-" for
// sv_SE): the first character between the date's fields that is neither a letter, a space
// nor quoted text. "/" when the format has none.
QString LocaleDateSeparator(const QLocale& locale);

// The same for a short date format given as text, for instance "dd.MM.yyyy".
QString DateSeparatorOfFormat(const QString& format);

} // namespace tolvik::app
