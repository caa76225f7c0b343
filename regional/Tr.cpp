/*
 * Looks up the translation of text, using the application name as context.
 */
#include "regional/Tr.h"

#include <QCoreApplication>

namespace tolvik {

QString Tr(const char* text) {
    return QCoreApplication::translate(qPrintable(QCoreApplication::applicationName()), text);
}

} // namespace tolvik
