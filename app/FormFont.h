#pragma once

#include <QFont>

class QWidget;

namespace tolvik::app {

// The windows' font: "FontAwesome" at the given pixel height.
QFont FormFont(int pixels);

// The windows' font with a Thai text face first, for controls whose line height must leave
// room for Thai marks above and below the letters ("FontAwesome" is an icon font).
QFont ThaiTextFont(int pixels);

// Gives the window and each of its controls the form font: an application style sheet keeps a
// font only when it was set on the widget, not when inherited from the window.
void ApplyFormFont(QWidget& window, int pixels);

} // namespace tolvik::app
