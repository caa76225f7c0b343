#pragma once

#include <QString>

namespace tolvik {

// A message of the program in the user's language. Its translations are filed under the
// program's name (QCoreApplication::applicationName(), which each program sets first); the
// text itself where there is none.
QString Tr(const char* text);

} // namespace tolvik
