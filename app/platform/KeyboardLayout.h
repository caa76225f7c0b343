#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace tolvik::platform {

// What a layout types on one key at one shift level.
struct TypedKey {
    char32_t character = 0; // 0 for none
    bool dead = false;      // a dead key: nothing at once, it changes the next key
};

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

    // Whether ActiveLayoutKey knows what the active layout's keys type; where it does not,
    // the layout is taken to type as its language's name says.
    virtual bool KnowsKeys() const { return false; }

    // What the active layout types on a key (evdev code) with or without Shift, Caps Lock
    // and every other modifier off.
    virtual TypedKey ActiveLayoutKey(uint32_t /*evdevCode*/, bool /*shift*/) const { return {}; }

signals:
    // The active layout changed (a group switch, or a new keymap).
    void LayoutChanged();
};

} // namespace tolvik::platform
