#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace tolvik::platform {

// The window of another program that typed keys reach: the top-level window of the X
// keyboard focus, as a program's window is known to the desk, by its title.
struct X11FocusWindow {
    // The first window with a title from the focus up (a program's own window; without a
    // window manager the focus is on it or inside it), else the focus's window just below the
    // root; 0 when the focus is nowhere (None, PointerRoot, the root, or a window not shown, as
    // a window manager focuses while no program has the focus).
    uint32_t Window = 0;
    std::u16string Title; // _NET_WM_NAME (UTF-8), else WM_NAME

    friend bool operator==(const X11FocusWindow&, const X11FocusWindow&) = default;
};

// Reads the focus on one connection, remembering the last focus's window so that asking again
// while it has not moved costs one round trip.
class X11FocusReader {
public:
    explicit X11FocusReader(xcb_connection_t* connection);

    X11FocusWindow Read();
    // Only the top-level window, without its title: asked before every key typed.
    uint32_t ReadWindow();

private:
    uint32_t TopLevel(uint32_t focus, std::u16string* title);
    std::u16string Title(uint32_t window, bool& has);

    xcb_connection_t* FConnection;
    uint32_t FRoot;
    uint32_t FNetWmName;
    uint32_t FUtf8String;
    uint32_t FLastFocus = 0;
    uint32_t FLastTopLevel = 0;
};

} // namespace tolvik::platform
