#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace tolvik::desk {

// Key codes as the Linux input layer numbers them (evdev): the X key code less 8, and for the
// keys a card reader presses also the make code of scan-code set 1 that Windows reports.
inline constexpr std::size_t EvdevKeyCount = 248;

// What a card reader means by its keys: the US layout, handed in by the caller (from the
// key-map library on Linux, from the table generated from it on Windows).
struct TReaderKeyTable {
    // The character each key types without and with Shift; 0 for none.
    std::array<std::array<char32_t, 2>, EvdevKeyCount> Characters{};
    std::array<bool, EvdevKeyCount> ShiftKeys{}; // Shift_L (42) and Shift_R (54)
};

// The reader's keys read as the US layout types them, whatever layout is active: Shift comes
// from the Shift keys' own presses and releases, so Caps Lock and Shift Lock change nothing.
// A reader types printable ASCII and Enter ('\r'); any other key is none of its keys.
class TReaderKeys {
public:
    // The table must outlive the keys.
    explicit TReaderKeys(const TReaderKeyTable& usLayout) : FTable(usLayout) {}

    // A Shift key, or a key that types a reader's character with or without Shift: whether
    // Shift is held is known only once the keys before it are handled.
    bool IsReaderKey(uint32_t evdevCode) const;
    bool IsShiftKey(uint32_t evdevCode) const {
        return evdevCode < EvdevKeyCount && FTable.ShiftKeys[evdevCode];
    }

    // A press or release. A Shift key sets or clears the reader's Shift (never toggles it: a
    // held key repeats its presses without releases) and gives 0; a press of another key
    // gives its character, 0 when it types none of a reader's. Auto-repeated presses count
    // (a reader's "00").
    char16_t Key(uint32_t evdevCode, bool press);

    // For a window that lost the focus or the activation: the Shift keys held were released
    // elsewhere.
    void ReleaseShift() { FShiftHeld.reset(); }
    bool Shifted() const { return FShiftHeld.any(); }

private:
    char16_t ReaderCharacter(uint32_t evdevCode, bool shift) const;

    const TReaderKeyTable& FTable;
    std::bitset<EvdevKeyCount> FShiftHeld;
};

} // namespace tolvik::desk
