#pragma once

struct xcb_connection_t;

namespace tolvik::platform {

// Qt's own connection to the X server, or nullptr when the application does not run on Qt's
// xcb platform with a live connection (offscreen, native Wayland), or before the
// QGuiApplication exists.
xcb_connection_t* X11Connection();

} // namespace tolvik::platform
