#include "app/platform/X11FocusWindow.h"

#include "app/platform/XcbReply.h"

#include <QString>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace tolvik::platform {

X11FocusReader::X11FocusReader(xcb_connection_t* connection)
    : FConnection(connection),
      FRoot(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
      FNetWmName(InternAtom(connection, "_NET_WM_NAME")),
      FUtf8String(InternAtom(connection, "UTF8_STRING")) {}

X11FocusWindow X11FocusReader::Read() {
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    X11FocusWindow window;
    if (focus) {
        window.Window = TopLevel(focus->focus, &window.Title);
    }
    return window;
}

uint32_t X11FocusReader::ReadWindow() {
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    if (!focus) {
        return 0;
    }
    if (focus->focus == FLastFocus && FLastFocus != 0) {
        return FLastTopLevel;
    }
    return TopLevel(focus->focus, nullptr);
}

uint32_t X11FocusReader::TopLevel(uint32_t focus, std::u16string* title) {
    FLastFocus = focus;
    FLastTopLevel = 0;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == FRoot) {
        return 0;
    }
    // From the focus up to the window just below the root.
    std::vector<xcb_window_t> path;
    for (xcb_window_t window = focus; window != XCB_NONE && window != FRoot;) {
        path.push_back(window);
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr));
        if (!tree) {
            return 0; // gone meanwhile
        }
        window = tree->parent;
    }
    if (path.empty()) {
        return 0;
    }
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        FConnection, xcb_get_window_attributes(FConnection, path.back()), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return 0;
    }
    xcb_window_t topLevel = path.back();
    for (const xcb_window_t window : path) {
        bool has = false;
        std::u16string name = Title(window, has);
        if (has) {
            topLevel = window;
            if (title != nullptr) {
                *title = std::move(name);
            }
            break;
        }
    }
    FLastTopLevel = topLevel;
    return topLevel;
}

std::u16string X11FocusReader::Title(uint32_t window, bool& has) {
    const auto read = [&](xcb_atom_t property) {
        return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
    };
    for (const xcb_atom_t property : {FNetWmName, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (property == XCB_ATOM_NONE) {
            continue;
        }
        const XcbReply<xcb_get_property_reply_t> reply = read(property);
        if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) {
            continue;
        }
        has = true;
        const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        // WM_NAME is STRING (Latin-1) unless it says UTF8_STRING; COMPOUND_TEXT read as
        // Latin-1 keeps its ASCII.
        const QString name = reply->type == FUtf8String ? QString::fromUtf8(text, length)
                                                        : QString::fromLatin1(text, length);
        return name.toStdU16String();
    }
    return {};
}

} // namespace tolvik::platform
