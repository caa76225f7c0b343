#pragma once

#include <QLocale>
#include <QString>

namespace tolvik {

// The text that separates day, month and year in the locale's short date format, e.g. "/"
// for "d/M/yy" or ". " for "y. MM. dd."; "/" for the C locale and when the format has none.
QString LocaleDateSeparator(const QLocale& locale);

} // namespace tolvik
