#pragma once

#include <QObject>
#include <QString>

namespace tolvik::platform {

// The desktop's keyboard layouts as the main window needs them: which layout is active,
// the English name of its language, and a signal when the active layout changes.
class KeyboardLayout : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Identifier of the active layout (an XKB layout name such as "us" or "th");
    // empty when it cannot be read.
    virtual QString ActiveLayoutId() const = 0;

    // English name of the language of a layout ("English", "Thai"); empty when the
    // layout or its language is unknown.
    virtual QString EnglishLanguageName(const QString& layoutId) const = 0;

signals:
    // The active layout changed (a group switch, or a new keymap).
    void LayoutChanged();
};

} // namespace tolvik::platform
