#include "app/platform/InputMethodKeyboardLayout.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

namespace tolvik::platform {

InputMethodKeyboardLayout::InputMethodKeyboardLayout(QObject* parent) : KeyboardLayout(parent) {
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this,
            &KeyboardLayout::LayoutChanged);
}

QString InputMethodKeyboardLayout::ActiveLayoutId() const {
    return QGuiApplication::inputMethod()->locale().name();
}

QString InputMethodKeyboardLayout::EnglishLanguageName(const QString& layoutId) const {
    if (layoutId.isEmpty()) {
        return {};
    }
    const QLocale::Language language = QLocale(layoutId).language();
    if (language == QLocale::C) {
        return QLocale::languageToString(QLocale::English);
    }
    if (language == QLocale::AnyLanguage) {
        return {};
    }
    return QLocale::languageToString(language);
}

} // namespace tolvik::platform
