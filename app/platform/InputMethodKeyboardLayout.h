#pragma once

#include "app/platform/KeyboardLayout.h"

namespace tolvik::platform {

// The keyboard layout as far as Qt's input method knows it, for platforms without an X11
// connection to ask. The layout id is the input method's locale name ("en_US", "th_TH"), and
// its language is that locale's. The POSIX "C" locale counts as English, its messages' language.
class InputMethodKeyboardLayout : public KeyboardLayout {
    Q_OBJECT

public:
    // Call after the QGuiApplication exists.
    explicit InputMethodKeyboardLayout(QObject* parent = nullptr);

    QString ActiveLayoutId() const override;
    QString EnglishLanguageName(const QString& layoutId) const override;
};

} // namespace tolvik::platform
