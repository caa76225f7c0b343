#pragma once

#include "keymap/LayoutInverse.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvik {

// Maps a swipe typed under a keyboard layout back to what the card reader sent: each
// character through the layout's inverse to the reader's key, and that key's US character.
//
// Caps Lock: a Thai layout ignores it, Latin and Cyrillic layouts flip their letters with it.
// A swipe holds no character from 0x60 to 0x7E (track 1 holds 0x20 to 0x5F, tracks 2 and 3
// digits and separators), so when the line mapped back with Caps Lock off holds one, and
// mapped back with Caps Lock on it holds none, the Caps Lock one is taken.
class TypedLineRepair {
public:
    // The inverse must outlive the repair.
    explicit TypedLineRepair(const keymap::LayoutInverse& inverse);

    // Whether lines pass unchanged: the layout types every reader character as itself.
    bool IsIdentity() const { return FIdentity; }

    // Writes the reader's text of line into repaired and gives true; or gives false and in
    // error a message naming the first character that cannot be mapped back and its position
    // (from 1, in characters): one no reader key types on the layout (U+FFFD of invalid
    // UTF-8 among them), or one that two reader keys type.
    bool Repair(std::u16string_view line, std::u16string& repaired, std::u16string& error);

    // The common case straight from a line's UTF-8 bytes, without decoding them to UTF-16
    // first: true, with repaired as Repair writes it for the decoded line, when the bytes are
    // well-formed UTF-8 of characters of the Basic Multilingual Plane, none a byte order
    // mark, that all map back with Caps Lock off to a line without 0x60 to 0x7E. False for
    // anything else (repaired then holds nothing of use): the caller decodes the line and
    // calls Repair, which gives the answer and the message.
    bool RepairWellFormed(std::string_view utf8, std::u16string& repaired) const;

private:
    // Maps line back with one Caps Lock state; on failure gives the position (from 0, in code
    // points) and the character.
    bool Map(std::u16string_view line, keymap::CapsLock caps, std::u16string& out,
             std::size_t& failedAt, char32_t& failed) const;
    std::u16string Message(char32_t failed, std::size_t position, keymap::CapsLock caps) const;

    const keymap::LayoutInverse& FInverse;
    bool FIdentity;
    // For RepairWellFormed, by code point of the Basic Multilingual Plane: the reader's
    // character when the layout types it as that one alone with Caps Lock off and it is one
    // a swipe holds, else 0 (the byte order mark, surrogates and 0x60 to 0x7E among them).
    std::vector<char> FWellFormed;
    std::u16string FCapsOn; // reused: the line mapped back with Caps Lock on
};

} // namespace tolvik
