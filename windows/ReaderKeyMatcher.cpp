/*
 * Matches the hook's key calls against raw key events kept in arrival order. RawKey appends
 * events. Match uses up the oldest event of the same key and direction. Both first call Forget,
 * which moves events older than KeepMs into a bounded list of forgotten ones. That list can still
 * answer a late call, and the reader's swipes among the forgotten events gather until
 * TakeForgottenSwipes collects them.
 */
#include "windows/ReaderKeyMatcher.h"

#include <algorithm>
#include <utility>

namespace tolvik::windows {

namespace {

// Returns the first entry of that key and direction, which is the oldest since entries are
// appended, or end(); the template serves both deques.
template <typename TKeys> auto FindKey(TKeys& keys, uint16_t virtualKey, bool press) {
    return std::find_if(keys.begin(), keys.end(), [virtualKey, press](const auto& raw) {
        return raw.VirtualKey == virtualKey && raw.Press == press;
    });
}

} // namespace

void TReaderKeyMatcher::RawKey(uint16_t virtualKey, bool press, bool reader, uint64_t now,
                               unsigned swipe) {
    // Expiring first means the capacity check below counts only events still within KeepMs.
    Forget(now);
    // Its calls match nothing: kept, it would only push out keys that are matched.
    if (virtualKey == PacketKey) {
        return;
    }
    // When 512 events are pending, the oldest is forgotten rather than the new one dropped, so its
    // swipe is still reported.
    if (FKeys.size() == Capacity) {
        ForgetOldest(now);
    }
    FKeys.push_back({virtualKey, press, reader, now, swipe});
}

TKeyVerdict TReaderKeyMatcher::Match(uint16_t virtualKey, bool press, uint64_t asked, uint64_t now,
                                     TMatchedKey* matched) {
    Forget(now);
    TMatchedKey match;
    TKeyVerdict verdict = TKeyVerdict::Pass;
    const auto found = FindKey(FKeys, virtualKey, press);
    // Only a Control looks for an Alt, and a Control's own event still wins over it below.
    const auto alt = virtualKey == ControlKey ? FindKey(FKeys, AltKey, press) : FKeys.end();
    if (virtualKey == PacketKey) {
        match.Found = TMatchedKey::TFound::Packet;
    } else if (found != FKeys.end() || alt != FKeys.end()) {
        const TKey& key = found != FKeys.end() ? *found : *alt;
        match = {TMatchedKey::TFound::Waiting, key.Reader, key.Swipe};
        verdict = VerdictOf(key);
        // The Alt stays pending: its own key message comes as a separate call and must still find
        // it.
        if (found != FKeys.end()) {
            FKeys.erase(found);
        }
    } else if (now - asked < LateMs) {
        verdict = TKeyVerdict::Wait;
    } else if (const auto forgotten = FindKey(FForgotten, virtualKey, press);
               forgotten != FForgotten.end()) {
        // Known here, but too late to keep out.
        match = {TMatchedKey::TFound::Forgotten, forgotten->Reader, forgotten->Swipe};
        FForgotten.erase(forgotten);
    }
    if (matched != nullptr) {
        *matched = match;
    }
    return verdict;
}

std::vector<unsigned> TReaderKeyMatcher::TakeForgottenSwipes() {
    // Leaves the list empty, so each forgotten swipe is handed out once.
    return std::exchange(FForgottenSwipes, {});
}

std::size_t TReaderKeyMatcher::PendingOf(unsigned swipe) const {
    return static_cast<std::size_t>(
        std::count_if(FKeys.begin(), FKeys.end(),
                      [swipe](const TKey& key) { return key.Reader && key.Swipe == swipe; }));
}

unsigned TReaderKeyMatcher::OldestPendingSwipe() const {
    const auto oldest = std::find_if(FKeys.begin(), FKeys.end(),
                                     [](const TKey& key) { return key.Reader && key.Swipe != 0; });
    return oldest == FKeys.end() ? 0 : oldest->Swipe;
}

void TReaderKeyMatcher::Forget(uint64_t now) {
    while (!FForgotten.empty() &&
           (now - FForgotten.front().Time > RememberMs || FForgotten.size() > Capacity)) {
        FForgotten.pop_front();
    }
    // An event stored at 500 is still pending at 1500 and is forgotten at 1501.
    while (!FKeys.empty() && now - FKeys.front().Time > KeepMs) {
        ForgetOldest(now);
    }
}

void TReaderKeyMatcher::ForgetOldest(uint64_t now) {
    TKey key = FKeys.front();
    // Restamped so that RememberMs counts from the moment of forgetting, not from arrival.
    key.Time = now;
    if (key.Reader && key.Swipe != 0) {
        FForgottenSwipes.push_back(key.Swipe);
    }
    if (FForgotten.size() == Capacity) {
        FForgotten.pop_front();
    }
    FForgotten.push_back(key);
    FKeys.pop_front();
}

} // namespace tolvik::windows
