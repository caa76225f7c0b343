#include "app/platform/X11KeyboardLayout.h"

#include "app/platform/TypingKeyCodes.h"
#include "app/platform/X11Connection.h"
#include "app/platform/XkbLanguageNames.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <array>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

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

constexpr uint16_t WatchedEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                   XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
constexpr uint16_t KeymapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                 XCB_XKB_MAP_PART_MODIFIER_MAP |
                                 XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                 XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS |
                                 XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;

// What the X server keeps on the root window about the keymap's origin (set by setxkbmap and
// the desktop's keyboard settings): the rules set, and the layout of each group.
struct RulesNames {
    QString rules;
    QStringList layoutIds; // "us", "th", "us(intl)", in group order
};

xcb_atom_t RulesNamesAtom(xcb_connection_t* connection) {
    static const char atomName[] = "_XKB_RULES_NAMES";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof atomName - 1, atomName), nullptr);
    if (!atom)
        return XCB_ATOM_NONE;
    const xcb_atom_t rulesNames = atom->atom;
    std::free(atom);
    return rulesNames;
}

RulesNames ReadRulesNames(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t rulesNames) {
    if (rulesNames == XCB_ATOM_NONE)
        return {};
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

    RulesNames names;
    names.rules = QString::fromLatin1(fields[0]).trimmed();
    const QStringList layouts = QString::fromLatin1(fields[2]).split(u',');
    const QStringList variants = QString::fromLatin1(fields[3]).split(u',');
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        QString id = layouts[i].trimmed();
        const QString variant = i < variants.size() ? variants[i].trimmed() : QString();
        if (!variant.isEmpty())
            id += u'(' + variant + u')';
        names.layoutIds.append(id);
    }
    return names;
}

// The effective group of the keyboard, from the server.
std::optional<uint8_t> ReadGroup(xcb_connection_t* connection, xcb_xkb_device_spec_t deviceId) {
    xcb_xkb_get_state_reply_t* state =
        xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, deviceId), nullptr);
    if (!state)
        return std::nullopt;
    const uint8_t group = state->group;
    std::free(state);
    return group;
}

// Follows the X server's keyboard through XKB on Qt's own xcb connection. Qt handles the
// same events for its key translation; the filter only looks at them and passes them on.
// The active layout is the effective XKB group (as the server reports it, already wrapped
// into the keymap's groups) looked up in the layouts of the rules names; no keymap needs to
// be compiled for that.
class XkbKeyboardLayout final : public KeyboardLayout, public QAbstractNativeEventFilter {
public:
    XkbKeyboardLayout(xcb_connection_t* connection, uint8_t xkbEventBase, int32_t deviceId,
                      uint8_t group, QObject* parent)
        : KeyboardLayout(parent), FConnection(connection), FXkbEventBase(xkbEventBase),
          FDeviceId(deviceId), FGroup(group) {
        xcb_xkb_select_events(FConnection, XCB_XKB_ID_USE_CORE_KBD, WatchedEvents, 0, WatchedEvents,
                              KeymapParts, KeymapParts, nullptr);
        WatchRootProperties();
        ReadKeymapNames();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~XkbKeyboardLayout() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
        DropKeymap();
        xkb_context_unref(FContext);
    }

    bool KnowsKeys() const override { return true; }

    // From the X server's own keymap (compiled on first use after each change), at the
    // active group: what a key types there, whatever the layouts are called.
    TypedKey ActiveLayoutKey(uint32_t evdevCode, bool shift) const override {
        xkb_state* state = LevelState(shift);
        if (state == nullptr)
            return {};
        const xkb_keycode_t code = evdevCode + 8;
        const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, code);
        TypedKey typed;
        typed.character = xkb_state_key_get_utf32(state, code);
        typed.dead = keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
        return typed;
    }

    QString ActiveLayoutId() const override { return FLayoutIds.value(FGroup); }

    QString EnglishLanguageName(const QString& layoutId) const override {
        return FLanguageNames.EnglishName(layoutId);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const XkbAnyEvent*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            // The layouts' names are written after the new keymap is loaded.
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window == FRoot && property->atom == FRulesNamesAtom) {
                FKeymapChanged = true;
                ScheduleNotification();
            }
            return false;
        }
        if ((event->response_type & 0x7f) != FXkbEventBase || event->deviceID != FDeviceId)
            return false;

        switch (event->xkbType) {
        case XCB_XKB_MAP_NOTIFY:
            // The typer's own spare keys (--type) change no layout.
            if (OnlyTypingKeysChanged(*static_cast<const xcb_xkb_map_notify_event_t*>(message)))
                break;
            FKeymapChanged = true;
            ScheduleNotification();
            break;
        case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
            // The server copies a keyboard's keymap onto the core keyboard whenever another
            // keyboard types (the typer's XTest keys after the desk's own, a second keyboard),
            // and says so as a map set; a keymap loaded by a client comes by name. A copy says
            // something only where the active layout is another after it.
            const auto* keyboard = static_cast<const xcb_xkb_new_keyboard_notify_event_t*>(message);
            FKeymapChanged = true;
            ScheduleNotification(keyboard->requestMajor == FXkbMajorOpcode &&
                                 keyboard->requestMinor == XCB_XKB_SET_MAP &&
                                 keyboard->minKeyCode == keyboard->oldMinKeyCode &&
                                 keyboard->maxKeyCode == keyboard->oldMaxKeyCode);
            break;
        }
        case XCB_XKB_STATE_NOTIFY: {
            const auto* state = static_cast<const xcb_xkb_state_notify_event_t*>(message);
            if (state->group != FGroup) {
                FGroup = state->group;
                ScheduleNotification();
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // The receivers may run a nested event loop (the layout warning does), so they are
    // called from the event queue rather than from inside Qt's xcb event dispatch; a burst of
    // events (setxkbmap sends several) gives one notification.
    // quietUnlessChanged: only when the active layout is another afterwards (a keymap copied
    // from one keyboard to the core keyboard); else whatever it is.
    void ScheduleNotification(bool quietUnlessChanged = false) {
        FNotifyAnyway = FNotifyAnyway || !quietUnlessChanged;
        if (FNotificationPending)
            return;
        FNotificationPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FNotificationPending = false;
                const QString before = ActiveLayoutId();
                if (FKeymapChanged) {
                    DropKeymap();
                    ReadKeymapNames();
                    if (const std::optional<uint8_t> group = ReadGroup(FConnection, FDeviceId))
                        FGroup = *group;
                }
                const bool notify = FNotifyAnyway || ActiveLayoutId() != before;
                FNotifyAnyway = false;
                if (notify)
                    emit LayoutChanged();
            },
            Qt::QueuedConnection);
    }

    // Adds property changes of the root window to what Qt's connection already selects there
    // (the selection is per connection: replacing it would take Qt's own events away).
    void WatchRootProperties() {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            FConnection, xcb_get_window_attributes(FConnection, FRoot), nullptr);
        if (!attributes)
            return;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
    }

    void ReadKeymapNames() {
        FKeymapChanged = false;
        RulesNames names = ReadRulesNames(FConnection, FRoot, FRulesNamesAtom);
        if (!names.rules.isEmpty() && names.rules != FRules) {
            FRules = names.rules;
            FLanguageNames = XkbLanguageNames(FRules);
        }
        FLayoutIds = std::move(names.layoutIds);
    }

    // The states of the keymap at the active group, without and with Shift.
    xkb_state* LevelState(bool shift) const {
        if (FKeymap == nullptr && FContext != nullptr) {
            FKeymap = xkb_x11_keymap_new_from_device(FContext, FConnection, FDeviceId,
                                                     XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
        if (FKeymap == nullptr)
            return nullptr;
        if (FStateGroup != FGroup || FStates[0] == nullptr) {
            const xkb_mod_index_t shiftIndex =
                xkb_keymap_mod_get_index(FKeymap, XKB_MOD_NAME_SHIFT);
            for (int level = 0; level < 2; ++level) {
                if (FStates[level] == nullptr)
                    FStates[level] = xkb_state_new(FKeymap);
                if (FStates[level] == nullptr)
                    return nullptr;
                const xkb_mod_mask_t mods =
                    level == 1 && shiftIndex != XKB_MOD_INVALID ? (1u << shiftIndex) : 0;
                xkb_state_update_mask(FStates[level], mods, 0, 0, 0, 0, FGroup);
            }
            FStateGroup = FGroup;
        }
        return FStates[shift ? 1 : 0];
    }

    void DropKeymap() {
        for (xkb_state*& state : FStates) {
            xkb_state_unref(state);
            state = nullptr;
        }
        xkb_keymap_unref(FKeymap);
        FKeymap = nullptr;
    }

    xcb_connection_t* FConnection;
    uint8_t FXkbEventBase;
    uint8_t FXkbMajorOpcode = xcb_get_extension_data(FConnection, &xcb_xkb_id)->major_opcode;
    int32_t FDeviceId;
    uint8_t FGroup;
    xcb_window_t FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    xcb_atom_t FRulesNamesAtom = RulesNamesAtom(FConnection);
    QStringList FLayoutIds;
    QString FRules = QStringLiteral("evdev");
    XkbLanguageNames FLanguageNames{FRules};
    bool FKeymapChanged = false;
    bool FNotificationPending = false;
    bool FNotifyAnyway = false;
    xkb_context* FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    mutable xkb_keymap* FKeymap = nullptr;
    mutable std::array<xkb_state*, 2> FStates{};
    mutable int FStateGroup = -1;
};

} // namespace

std::unique_ptr<KeyboardLayout> CreateX11KeyboardLayout(QObject* parent) {
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return nullptr;

    uint8_t xkbEventBase = 0;
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase, nullptr))
        return nullptr;
    const int32_t deviceId = xkb_x11_get_core_keyboard_device_id(connection);
    if (deviceId < 0)
        return nullptr;

    const std::optional<uint8_t> group = ReadGroup(connection, deviceId);
    if (!group)
        return nullptr;
    return std::make_unique<XkbKeyboardLayout>(connection, xkbEventBase, deviceId, *group, parent);
}

} // namespace tolvik::platform
