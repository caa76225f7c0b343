#pragma once

#include "app/platform/KeyboardLayout.h"

#include <QHash>
#include <functional>

namespace tolvik::test {

// A keyboard-layout layer the test switches by hand.
class FakeKeyboardLayout : public platform::KeyboardLayout {
    Q_OBJECT

public:
    explicit FakeKeyboardLayout(QString activeId = QStringLiteral("us"))
        : FActiveId(std::move(activeId)) {
        FNames = {{QStringLiteral("us"), QStringLiteral("English")},
                  {QStringLiteral("gb"), QStringLiteral("English")},
                  {QStringLiteral("th"), QStringLiteral("Thai")},
                  {QStringLiteral("de"), QStringLiteral("German")},
                  {QStringLiteral("no"), QStringLiteral("Norwegian Bokm\u00e5l")}};
    }

    QString ActiveLayoutId() const override { return FActiveId; }
    QString EnglishLanguageName(const QString& layoutId) const override {
        return FNames.value(layoutId);
    }

    // What the active layout's keys type (by evdev code), for the window's question whether
    // it types as the US layout; unset, nothing is known of them.
    std::function<platform::TypedKey(uint32_t evdevCode, bool shift)> Keys;
    bool KnowsKeys() const override { return bool(Keys); }
    platform::TypedKey ActiveLayoutKey(uint32_t evdevCode, bool shift) const override {
        return Keys ? Keys(evdevCode, shift) : platform::TypedKey{};
    }

    // Makes the layout active and announces the change.
    void Switch(const QString& layoutId) {
        FActiveId = layoutId;
        emit LayoutChanged();
    }

private:
    QString FActiveId;
    QHash<QString, QString> FNames;
};

} // namespace tolvik::test
