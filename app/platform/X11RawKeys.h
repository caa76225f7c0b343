#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

namespace tolvik::platform {

// Decides, at a key's press, where a key of the X server goes instead of Qt: given the focus
// object (nullptr when nothing has the focus), the X key code (evdev code + 8) and the X modifier
// state of the press, the object that is to receive it, or nullptr to leave it to Qt.
using RawKeyRoute =
    std::function<QObject*(QObject* focusObject, uint32_t xKeyCode, uint16_t xState)>;

// Takes key presses and releases from the X server's raw events, before Qt translates them
// and before any input method or compose handler sees them (those swallow dead keys, and
// Thai input methods send committed text instead of keys), and delivers them to the receiver
// the route names as QKeyEvents that carry only the X key code (nativeScanCode), the X state
// (nativeModifiers) and the modifiers it holds: no key, no text. A key's release goes where
// its press went. The events are posted, so they reach their receiver through the event loop
// (and the application's error report) in the order the X server sent them; the receiver is
// fixed when the key is read, so a focus change while they wait changes nothing.
//
// Returns nullptr when the application does not run on Qt's xcb platform with a live
// connection (offscreen, native Wayland): there is no X key code there. Call after the
// QGuiApplication exists.
std::unique_ptr<QObject> CreateX11RawKeys(RawKeyRoute route, QObject* parent = nullptr);

} // namespace tolvik::platform
