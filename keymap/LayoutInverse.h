#pragma once

#include "keymap/LayoutName.h"
#include "keymap/ReaderKeyMap.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvik::keymap {

enum class CapsLock { Off, On };

// What a character typed under a layout tells about the reader's character.
struct InverseLookup {
    enum class Status {
        Found,     // one reader key and level type it: readerCharacter
        Ambiguous, // several reader keys or levels type it, meaning different characters
        NotTyped,  // no reader key types it on this layout
    };
    Status status = Status::NotTyped;
    char32_t readerCharacter = 0;
};

// The inverse of a layout over a card reader's keys: for each character the layout types on
// the reader's keys (ReaderKeyMap::KeyOf of every printable ASCII character), which
// character the reader sent. A layout turns a reader's swipe into other characters (Thai
// letters for digits under "th"); this maps them back. Built once from the layout compiled
// with libxkbcommon, for Caps Lock off and on; a lookup costs an array index for the
// characters of the common scripts.
class LayoutInverse {
public:
    // Throws KeymapError for a layout name that is malformed, that the XKB registry does not
    // list as a layout or a layout's variant, or that xkb-data cannot compile (the message
    // names it).
    LayoutInverse(const ReaderKeyMap& reader, const std::string& layoutId);

    // The layout as named, "th(tis)".
    const std::string& LayoutId() const { return FLayoutId; }

    InverseLookup Find(char32_t typed, CapsLock caps) const {
        const Table& table = FTables[caps == CapsLock::On ? 1 : 0];
        const uint32_t entry = typed < DenseLimit ? table.dense[typed] : Sparse(table, typed);
        if (entry == 0) {
            return {};
        }
        if (entry == AmbiguousEntry) {
            return {InverseLookup::Status::Ambiguous, 0};
        }
        return {InverseLookup::Status::Found, entry};
    }

    // The reader characters that all type the same character (ascending); empty unless
    // Find gives Ambiguous for it.
    std::u32string Candidates(char32_t typed, CapsLock caps) const;

    // The reader characters whose key and level are a dead key on this layout: they type
    // nothing themselves and change the character after them (ascending).
    const std::u32string& DeadKeyCharacters(CapsLock caps) const {
        return FTables[caps == CapsLock::On ? 1 : 0].dead;
    }

    // The reader characters the layout types as no character at all, dead keys aside.
    const std::u32string& SilentCharacters(CapsLock caps) const {
        return FTables[caps == CapsLock::On ? 1 : 0].silent;
    }

    // The character the layout types for a reader's character; 0 for none (a dead key).
    char32_t Typed(char32_t readerCharacter, CapsLock caps) const;

    // Whether every reader character is typed as itself: the inverse changes nothing.
    bool IsIdentity(CapsLock caps) const;

private:
    // Entries: 0 nothing, a reader character, or AmbiguousEntry. Code points below
    // DenseLimit (Latin, Greek, Cyrillic, Thai and more) are looked up directly.
    static constexpr char32_t DenseLimit = 0x3000;
    static constexpr uint32_t AmbiguousEntry = 0xffffffffu;

    struct Table {
        std::vector<uint32_t> dense = std::vector<uint32_t>(DenseLimit, 0);
        std::unordered_map<char32_t, uint32_t> sparse;
        std::unordered_map<char32_t, std::u32string> candidates;
        std::array<char32_t, 0x80> typed{}; // by reader character
        std::u32string dead;
        std::u32string silent;
    };

    static uint32_t Sparse(const Table& table, char32_t typed) {
        const auto found = table.sparse.find(typed);
        return found == table.sparse.end() ? 0 : found->second;
    }

    std::string FLayoutId;
    std::array<Table, 2> FTables;
};

} // namespace tolvik::keymap
