/*
 * Builds the windows' pixel-sized fonts and sets one on a window and on each of its descendant
 * widgets.
 */
#include "app/FormFont.h"

#include <QWidget>

namespace tolvik::app {

QFont FormFont(int pixels) {
    QFont font(QStringLiteral("FontAwesome"));
    font.setPixelSize(pixels);
    return font;
}

QFont ThaiTextFont(int pixels) {
    QFont font = FormFont(pixels);
    // Loma comes first, for Thai glyphs and line height, and FontAwesome as fallback; the pixel
    // size from FormFont is kept.
    font.setFamilies({QStringLiteral("Loma"), QStringLiteral("FontAwesome")});
    return font;
}

void ApplyFormFont(QWidget& window, int pixels) {
    const QFont font = FormFont(pixels);
    window.setFont(font);
    for (QWidget* control : window.findChildren<QWidget*>()) {
        control->setFont(font);
    }
}

} // namespace tolvik::app
