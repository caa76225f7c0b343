#pragma once

#include "app/platform/KeyboardLayout.h"

#include <memory>

namespace tolvik::platform {

// The keyboard layouts of the X server Qt is connected to, read through XKB. Returns
// nullptr when the application does not run on Qt's xcb platform with a live connection
// (the offscreen platform, for one). Call after the QGuiApplication exists.
std::unique_ptr<KeyboardLayout> CreateX11KeyboardLayout(QObject* parent = nullptr);

} // namespace tolvik::platform
