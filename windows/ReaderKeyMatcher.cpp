#include "windows/ReaderKeyMatcher.h"

#include <algorithm>

namespace tolvik::windows {

void TReaderKeyMatcher::RawKey(uint16_t virtualKey, bool press, bool reader, uint64_t now) {
    Forget(now);
    if (FKeys.size() == Capacity) {
        FKeys.pop_front();
    }
    FKeys.push_back({virtualKey, press, reader, now});
}

TKeyVerdict TReaderKeyMatcher::Match(uint16_t virtualKey, bool press, uint64_t asked,
                                     uint64_t now) {
    Forget(now);
    const auto same = [&](uint16_t key) {
        return
            [key, press](const TKey& raw) { return raw.VirtualKey == key && raw.Press == press; };
    };
    const auto found = std::find_if(FKeys.begin(), FKeys.end(), same(virtualKey));
    if (found != FKeys.end()) {
        const TKeyVerdict verdict = VerdictOf(*found);
        FKeys.erase(found);
        return verdict;
    }
    if (virtualKey == ControlKey) {
        const auto alt = std::find_if(FKeys.begin(), FKeys.end(), same(AltKey));
        if (alt != FKeys.end()) {
            return VerdictOf(*alt);
        }
    }
    return now - asked < LateMs ? TKeyVerdict::Wait : TKeyVerdict::Pass;
}

void TReaderKeyMatcher::Forget(uint64_t now) {
    while (!FKeys.empty() && now - FKeys.front().Time > KeepMs) {
        FKeys.pop_front();
    }
}

} // namespace tolvik::windows
