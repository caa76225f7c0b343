#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace tolvik::platform {

// What one spare key code (one without symbols) is given while typing: a character on its
// first level and one on its second, typed with Shift; 0 for a level left free. A letter with
// a case goes with its other case, so that Caps Lock swaps them as it does on the layout's own
// keys (a key with the same letter on both levels types it in capitals under Caps Lock); a
// character without a case shares its key with another, unless Caps Lock would still change
// it ("ß", capitalised by the receiving programs), which has a key to itself.
using SpareKey = std::array<char32_t, 2>;

// The spare keys of one stretch of typing: from the typed text's character First on, up to the
// next batch's First.
struct SpareKeyBatch {
    std::size_t First = 0;
    std::vector<SpareKey> Keys;

    friend bool operator==(const SpareKeyBatch&, const SpareKeyBatch&) = default;
};

// Shares out the characters of a typed text that the layout lacks (lacking: the text by
// position, 0 where the layout has the character) onto spareKeys key codes, in as few batches
// as can be: a batch lasts while its characters fit onto the keys. Empty when no character
// needs a key; nothing when one does and there is no spare key at all.
std::optional<std::vector<SpareKeyBatch>> PlanSpareKeys(const std::vector<char32_t>& lacking,
                                                        std::size_t spareKeys);

} // namespace tolvik::platform
