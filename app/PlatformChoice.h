#pragma once

namespace tolvik::app {

// Whether to ask Qt for its X11 platform (XWayland) before the application object exists:
// on a Wayland desktop Qt would run natively on Wayland, where the keyboard layout cannot be
// read. Only when an X display exists and the user chose no platform himself (neither
// QT_QPA_PLATFORM nor a -platform argument).
bool ShouldAskForX11(const char* waylandDisplay, const char* display, const char* qpaPlatform,
                     int argc, const char* const* argv);

// The same, read from the process's environment, and if so sets QT_QPA_PLATFORM=xcb.
void AskForX11OnWayland(int argc, const char* const* argv);

} // namespace tolvik::app
