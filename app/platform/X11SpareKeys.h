#pragma once

#include <array>
#include <cstdint>
#include <map>

struct xcb_connection_t;

namespace tolvik::platform {

// Two keysyms a spare key types: without and with Shift.
using SpareKeysyms = std::array<uint32_t, 2>;

// The spare key codes (those without symbols) this program gives symbols to while it types,
// mapped through the core protocol: a key so mapped has one group, which the server's XKB and
// every client's libxkbcommon use in whatever group is active.
//
// What is mapped is recorded on the root window (the property _TOLVIK_TYPER_KEYS: the key
// code and its two keysyms each) before the keys change, so that a program that ended without
// giving them back (a crash) has them given back at the next start. The running typer owns the
// selection _TOLVIK_KEY_TYPER, which the server drops with its connection: while another
// typer owns it, its keys are its own and are left alone.
class X11SpareKeys {
public:
    // The connection must outlive this.
    explicit X11SpareKeys(xcb_connection_t* connection);
    X11SpareKeys(const X11SpareKeys&) = delete;
    X11SpareKeys& operator=(const X11SpareKeys&) = delete;
    // Gives back what is still mapped.
    ~X11SpareKeys();

    // At start: unless another typer runs, gives back no symbols to the key codes that the
    // record names, if they still type what it says (a keymap loaded since has its own), and
    // deletes the record; this typer then owns the selection. How many key codes it gave back.
    int RecoverAfterCrash();

    // Maps the keys onto their keysyms, and gives back no symbols to the keys mapped before
    // that keys does not name, in one server grab with the record's update, so that no client
    // reads the keymap half changed; then waits for the server (a round trip). False when the
    // server refused.
    bool Map(const std::map<uint8_t, SpareKeysyms>& keys);
    // Gives back no symbols to every key mapped.
    bool Restore() { return Map({}); }
    bool Mapped() const { return !FMapped.empty(); }

private:
    // The record as it is on the root window, by key code.
    std::map<uint8_t, SpareKeysyms> ReadRecord();
    void WriteRecord(const std::map<uint8_t, SpareKeysyms>& record);
    bool Sync();

    xcb_connection_t* FConnection;
    uint32_t FRoot;
    uint32_t FRecordAtom;
    uint32_t FSelectionAtom;
    uint32_t FSelectionWindow = 0;
    std::map<uint8_t, SpareKeysyms> FMapped;
};

} // namespace tolvik::platform
