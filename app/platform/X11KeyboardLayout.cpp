#include "X11KeyboardLayout.h"

#include "XkbLanguageNames.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tolvik::platform {

namespace {

// The head shared by every XKB event; xkbType tells which one it is.
struct XkbAnyEvent {
    uint8_t response_type;
    uint8_t xkbType;
    uint16_t sequence;
    xcb_timestamp_t time;
    uint8_t deviceID;
};

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

constexpr uint16_t kWatchedEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                    XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
constexpr uint16_t kKeymapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                  XCB_XKB_MAP_PART_MODIFIER_MAP |
                                  XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                  XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS |
                                  XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;

// Layout identifiers ("us", "th", "us(intl)") of the keymap's groups, in group order, from
// the rules names the X server keeps on the root window (set by setxkbmap and the desktop's
// keyboard settings).
QStringList ReadLayoutIds(xcb_connection_t* connection) {
    static const char kAtomName[] = "_XKB_RULES_NAMES";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kAtomName - 1, kAtomName), nullptr);
    if (!atom)
        return {};
    const xcb_atom_t rulesNames = atom->atom;
    std::free(atom);
    if (rulesNames == XCB_ATOM_NONE)
        return {};

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, rulesNames, XCB_ATOM_STRING, 0, 1024),
        nullptr);
    if (!property)
        return {};
    // rules, model, layouts, variants, options: each ends with a NUL.
    const QList<QByteArray> fields =
        QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                   xcb_get_property_value_length(property))
            .split('\0');
    std::free(property);
    if (fields.size() < 4)
        return {};

    const QStringList layouts = QString::fromLatin1(fields[2]).split(u',');
    const QStringList variants = QString::fromLatin1(fields[3]).split(u',');
    QStringList ids;
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        QString id = layouts[i].trimmed();
        const QString variant = i < variants.size() ? variants[i].trimmed() : QString();
        if (!variant.isEmpty())
            id += u'(' + variant + u')';
        ids.append(id);
    }
    return ids;
}

// Follows the X server's keyboard through XKB on Qt's own xcb connection. Qt handles the
// same events for its key translation; the filter only looks at them and passes them on.
class XkbKeyboardLayout final : public KeyboardLayout, public QAbstractNativeEventFilter {
public:
    XkbKeyboardLayout(xcb_connection_t* connection, uint8_t xkbEventBase, int32_t deviceId,
                      QObject* parent)
        : KeyboardLayout(parent), FConnection(connection), FXkbEventBase(xkbEventBase),
          FDeviceId(deviceId), FContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
        xcb_xkb_select_events(FConnection, XCB_XKB_ID_USE_CORE_KBD, kWatchedEvents, 0,
                              kWatchedEvents, kKeymapParts, kKeymapParts, nullptr);
        ReloadKeymap();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~XkbKeyboardLayout() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool Valid() const { return FContext && FState; }

    QString ActiveLayoutId() const override {
        if (!FState)
            return {};
        const xkb_layout_index_t active =
            xkb_state_serialize_layout(FState.get(), XKB_STATE_LAYOUT_EFFECTIVE);
        return active < static_cast<xkb_layout_index_t>(FLayoutIds.size()) ? FLayoutIds[active]
                                                                           : QString();
    }

    QString EnglishLanguageName(const QString& layoutId) const override {
        return FLanguageNames.EnglishName(layoutId);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const XkbAnyEvent*>(message);
        if ((event->response_type & 0x7f) != FXkbEventBase || event->deviceID != FDeviceId)
            return false;

        switch (event->xkbType) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        case XCB_XKB_MAP_NOTIFY:
            FKeymapChanged = true;
            ScheduleNotification();
            break;
        case XCB_XKB_STATE_NOTIFY:
            if (FState && !FKeymapChanged) {
                const auto* state = static_cast<const xcb_xkb_state_notify_event_t*>(message);
                const xkb_layout_index_t before =
                    xkb_state_serialize_layout(FState.get(), XKB_STATE_LAYOUT_EFFECTIVE);
                xkb_state_update_mask(FState.get(), state->baseMods, state->latchedMods,
                                      state->lockedMods, state->baseGroup, state->latchedGroup,
                                      state->lockedGroup);
                if (xkb_state_serialize_layout(FState.get(), XKB_STATE_LAYOUT_EFFECTIVE) != before)
                    ScheduleNotification();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The receivers may run a nested event loop (the layout warning does), so they are
    // called from the event queue rather than from inside Qt's xcb event dispatch; a burst of
    // events (setxkbmap sends several) gives one notification.
    void ScheduleNotification() {
        if (FNotificationPending)
            return;
        FNotificationPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FNotificationPending = false;
                if (FKeymapChanged)
                    ReloadKeymap();
                emit LayoutChanged();
            },
            Qt::QueuedConnection);
    }

    void ReloadKeymap() {
        FKeymapChanged = false;
        if (!FContext)
            return;
        std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(xkb_x11_keymap_new_from_device(
            FContext.get(), FConnection, FDeviceId, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap)
            return;
        std::unique_ptr<xkb_state, StateDeleter> state(
            xkb_x11_state_new_from_device(keymap.get(), FConnection, FDeviceId));
        if (!state)
            return;
        FKeymap = std::move(keymap);
        FState = std::move(state);
        FLayoutIds = ReadLayoutIds(FConnection);
    }

    xcb_connection_t* FConnection;
    uint8_t FXkbEventBase;
    int32_t FDeviceId;
    std::unique_ptr<xkb_context, ContextDeleter> FContext;
    std::unique_ptr<xkb_keymap, KeymapDeleter> FKeymap;
    std::unique_ptr<xkb_state, StateDeleter> FState;
    QStringList FLayoutIds;
    XkbLanguageNames FLanguageNames;
    bool FKeymapChanged = false;
    bool FNotificationPending = false;
};

} // namespace

std::unique_ptr<KeyboardLayout> CreateX11KeyboardLayout(QObject* parent) {
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface too, without a connection.
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();

    uint8_t xkbEventBase = 0;
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase, nullptr))
        return nullptr;
    const int32_t deviceId = xkb_x11_get_core_keyboard_device_id(connection);
    if (deviceId < 0)
        return nullptr;

    auto layout = std::make_unique<XkbKeyboardLayout>(connection, xkbEventBase, deviceId, parent);
    if (!layout->Valid())
        return nullptr;
    return layout;
}

} // namespace tolvik::platform
