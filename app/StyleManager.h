#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tolvik::app {

// The visual styles compiled into the program: Qt style sheets under ":/styles/", each
// declaring its name in its first line as  /* Style: NAME */ .
class TStyleManager {
public:
    // The declared names of the embedded styles.
    static QStringList StyleNames();

    // The style sheet of the style with that name (letter case ignored).
    static std::optional<QString> FindStyleSheet(const QString& name);

    // Applies the style to the whole application. When there is none of that name and
    // showErrorDialog is set, shows "Style 'NAME' not found" in an error box with a Close
    // button; the look stays as it was either way.
    static bool TrySetStyle(const QString& name, bool showErrorDialog = true);

    // The name a style sheet declares in its first line; empty when it declares none.
    static QString DeclaredName(const QString& styleSheet);
};

} // namespace tolvik::app
