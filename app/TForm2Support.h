#pragma once

// What the sources of the main window (app/TForm2*.cpp) share; theirs alone.

#include <QString>
#include <string_view>

namespace tolvik::app::form2 {

inline QString Str(std::u16string_view text) {
    return QStringView(text).toString();
}

} // namespace tolvik::app::form2
