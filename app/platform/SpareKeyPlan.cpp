#include "app/platform/SpareKeyPlan.h"

#include <QChar>
#include <cstdint>
#include <set>
#include <xkbcommon/xkbcommon.h>

namespace tolvik::platform {

namespace {

// The letter's two cases, lower first; nothing for a character without a case (Thai, digits,
// punctuation) or whose cases do not map onto each other one to one.
std::optional<SpareKey> CasePair(char32_t c) {
    const char32_t lower = QChar::toLower(c);
    const char32_t upper = QChar::toUpper(c);
    if (lower == upper || QChar::toUpper(lower) != upper || QChar::toLower(upper) != lower) {
        return std::nullopt;
    }
    return SpareKey{lower, upper};
}

// Whether Caps Lock leaves the character as it is in the programs receiving it (libxkbcommon
// capitalises what a key types unless its type says otherwise), so that it may share a key.
// Not so for "ß", which libxkbcommon capitalises though it has no capital in one character:
// on a key of its own, the server makes it a letter's key, whose type Caps Lock does not
// capitalise.
bool CapsLockKeeps(char32_t c) {
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(c);
    return xkb_keysym_to_upper(keysym) == keysym;
}

} // namespace

std::optional<std::vector<SpareKeyBatch>> PlanSpareKeys(const std::vector<char32_t>& lacking,
                                                        std::size_t spareKeys) {
    std::vector<SpareKeyBatch> batches;
    std::set<char32_t> placed; // on the current batch's keys
    // The current batch's key whose second level is still free; NoKey for none.
    constexpr std::size_t NoKey = SIZE_MAX;
    std::size_t halfFree = NoKey;
    for (std::size_t i = 0; i < lacking.size(); ++i) {
        const char32_t c = lacking[i];
        if (c == 0 || placed.contains(c)) {
            continue;
        }
        const std::optional<SpareKey> pair = CasePair(c);
        const bool alone = !pair && !CapsLockKeeps(c);
        const bool fitsBeside = !pair && !alone && halfFree != NoKey;
        if (!fitsBeside && (batches.empty() || batches.back().Keys.size() == spareKeys)) {
            if (spareKeys == 0) {
                return std::nullopt;
            }
            batches.push_back(SpareKeyBatch{i, {}});
            placed.clear();
            halfFree = NoKey;
        }
        std::vector<SpareKey>& keys = batches.back().Keys;
        if (pair) {
            keys.push_back(*pair);
            placed.insert((*pair)[0]);
            placed.insert((*pair)[1]);
        } else if (!alone && halfFree != NoKey) {
            keys[halfFree][1] = c;
            placed.insert(c);
            halfFree = NoKey;
        } else {
            keys.push_back(SpareKey{c, 0});
            placed.insert(c);
            if (!alone) {
                halfFree = keys.size() - 1;
            }
        }
    }
    return batches;
}

} // namespace tolvik::platform
