#include "app/platform/X11SpareKeys.h"

#include "app/platform/TypingKeyCodes.h"
#include "app/platform/XcbReply.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>
#include <xcb/xcb.h>

namespace tolvik::platform {

namespace {

// Holds the server for the other clients while it lives: what happens meanwhile is seen by
// them at once, as one change.
class ServerGrab {
public:
    explicit ServerGrab(xcb_connection_t* connection) : FConnection(connection) {
        xcb_grab_server(FConnection);
    }
    ~ServerGrab() {
        xcb_ungrab_server(FConnection);
        xcb_flush(FConnection);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    xcb_connection_t* FConnection;
};

} // namespace

X11SpareKeys::X11SpareKeys(xcb_connection_t* connection)
    : FConnection(connection),
      FRoot(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
      FRecordAtom(InternAtom(connection, "_TOLVIK_TYPER_KEYS")),
      FSelectionAtom(InternAtom(connection, "_TOLVIK_KEY_TYPER")) {}

X11SpareKeys::~X11SpareKeys() {
    if (Mapped()) {
        Restore();
    }
    if (FSelectionWindow != 0) {
        xcb_destroy_window(FConnection, FSelectionWindow);
        xcb_flush(FConnection);
    }
}

int X11SpareKeys::RecoverAfterCrash() {
    if (FRecordAtom == XCB_ATOM_NONE || FSelectionAtom == XCB_ATOM_NONE) {
        return 0;
    }
    int restored = 0;
    {
        const ServerGrab grab(FConnection);
        const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            FConnection, xcb_get_selection_owner(FConnection, FSelectionAtom), nullptr));
        if (!owner || owner->owner != XCB_NONE) {
            return 0; // another typer runs: the record's keys are its own
        }
        const std::map<uint8_t, SpareKeysyms> record = ReadRecord();
        const xcb_setup_t* setup = xcb_get_setup(FConnection);
        for (const auto& [code, keysyms] : record) {
            if (code < setup->min_keycode || code > setup->max_keycode) {
                continue;
            }
            const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
                FConnection, xcb_get_keyboard_mapping(FConnection, code, 1), nullptr));
            if (!mapping) {
                continue;
            }
            const xcb_keysym_t* now = xcb_get_keyboard_mapping_keysyms(mapping.get());
            // A key of one group: the core map shows it again as the second group.
            const int count = mapping->keysyms_per_keycode;
            bool same = count >= 2 && now[0] == keysyms[0] && now[1] == keysyms[1];
            for (int i = 2; same && i < count; ++i) {
                same = now[i] == 0 || (i < 4 && now[i] == now[i - 2]);
            }
            if (same) {
                ClaimTypingKeyCode(code);
                const std::array<xcb_keysym_t, 2> none{};
                xcb_change_keyboard_mapping(FConnection, 1, code, 2, none.data());
                ++restored;
            }
        }
        xcb_delete_property(FConnection, FRoot, FRecordAtom);
        FSelectionWindow = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, 0, FSelectionWindow, FRoot, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(FConnection, FSelectionWindow, FSelectionAtom, XCB_CURRENT_TIME);
    }
    Sync();
    return restored;
}

bool X11SpareKeys::Map(const std::map<uint8_t, SpareKeysyms>& keys) {
    // Every key code that changes: the new ones, and the old ones given back.
    std::map<uint8_t, SpareKeysyms> changes = keys;
    for (const auto& [code, keysyms] : FMapped) {
        changes.try_emplace(code, SpareKeysyms{});
    }
    for (const auto& [code, keysyms] : changes) {
        ClaimTypingKeyCode(code);
    }
    {
        const ServerGrab grab(FConnection);
        std::map<uint8_t, SpareKeysyms> record = ReadRecord();
        for (const auto& [code, keysyms] : changes) {
            record.erase(code);
        }
        record.insert(keys.begin(), keys.end());
        WriteRecord(record);
        // One request for each run of consecutive key codes: a request names a range, and a
        // key between two of ours is not to be touched.
        for (auto run = changes.begin(); run != changes.end();) {
            std::vector<xcb_keysym_t> keysyms;
            const uint8_t first = run->first;
            unsigned next = first;
            for (; run != changes.end() && run->first == next; ++run, ++next) {
                keysyms.insert(keysyms.end(), run->second.begin(), run->second.end());
            }
            xcb_change_keyboard_mapping(FConnection, static_cast<uint8_t>(next - first), first, 2,
                                        keysyms.data());
        }
    }
    FMapped = keys;
    return Sync();
}

std::map<uint8_t, SpareKeysyms> X11SpareKeys::ReadRecord() {
    std::map<uint8_t, SpareKeysyms> record;
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 0, FRoot, FRecordAtom, XCB_ATOM_CARDINAL, 0, 3 * 256),
        nullptr));
    if (!property || property->format != 32) {
        return record;
    }
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    const int count = xcb_get_property_value_length(property.get()) / 4;
    for (int i = 0; i + 2 < count; i += 3) {
        if (values[i] <= 255) {
            record[static_cast<uint8_t>(values[i])] = SpareKeysyms{values[i + 1], values[i + 2]};
        }
    }
    return record;
}

void X11SpareKeys::WriteRecord(const std::map<uint8_t, SpareKeysyms>& record) {
    if (record.empty()) {
        xcb_delete_property(FConnection, FRoot, FRecordAtom);
        return;
    }
    std::vector<uint32_t> values;
    for (const auto& [code, keysyms] : record) {
        values.insert(values.end(), {code, keysyms[0], keysyms[1]});
    }
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FRoot, FRecordAtom, XCB_ATOM_CARDINAL,
                        32, static_cast<uint32_t>(values.size()), values.data());
}

bool X11SpareKeys::Sync() {
    // A round trip: every request before it has been carried out. An error of one of them
    // arrives as an event; the keymap read next tells whether the keys type what they should.
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    return reply != nullptr;
}

} // namespace tolvik::platform
