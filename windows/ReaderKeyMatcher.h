#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace tolvik::windows {

// What the keyboard hook is told to do with a key message.
enum class TKeyVerdict {
    Block, // the reader's key: the program in front never sees it
    Pass,  // any other key, or one nothing is known of
    Wait,  // nothing known yet: its raw event may still be on its way
};

// What a hook call's key message was matched with.
struct TMatchedKey {
    enum class TFound {
        Waiting,   // a raw event that waited for its call
        Forgotten, // a raw event forgotten before its call came
        None,      // no raw event: the key never came here
        Packet,    // characters a program sends (VK_PACKET), which no keyboard makes
    };
    TFound Found = TFound::None;
    bool Reader = false;
    unsigned Swipe = 0; // the raw event's swipe (RawKey)
};

// Which key messages of the program in front are the card reader's: the keys Raw Input reported
// while another program had the keyboard (every keyboard's, each marked whether it is the
// reader's and with the reader's swipe it belongs to), matched in order with the hook's calls
// for the key messages they made. Times are in milliseconds of one steady clock; no windows.h,
// so every order of events can be tried.
class TReaderKeyMatcher {
public:
    // How long a hook call waits for a raw event that is late (Windows does not promise that
    // Raw Input comes first).
    static constexpr uint64_t LateMs = 100;
    // A raw event not matched by then is forgotten: its key went where the hook does not reach
    // (an elevated or a 32-bit program), or the program in front asks too late, and it must not
    // stand for a later key; the reader's key has reached, or will reach, that program.
    static constexpr uint64_t KeepMs = 1000;
    // How long a forgotten raw event still tells a late call that its key was known here.
    static constexpr uint64_t RememberMs = 10000;
    // Raw events kept at most (a burst at reader speed is a few hundred keys at most), and
    // forgotten ones remembered at most.
    static constexpr std::size_t Capacity = 512;
    // The virtual keys of Control and Alt: AltGr makes one raw event of the right Alt and two
    // key messages, Control's and Alt's.
    static constexpr uint16_t ControlKey = 0x11;
    static constexpr uint16_t AltKey = 0x12;
    // VK_PACKET: a character a program sends as it stands (SendInput's KEYEVENTF_UNICODE, as
    // --type does). No keyboard makes it, and its raw event has another virtual key (Wine's is
    // 0, and Wine's hook calls for its release read as presses).
    static constexpr uint16_t PacketKey = 0xe7;

    // A key Raw Input reported for another program; reader: it came from the card reader, whose
    // swipe it belongs to (0 for none). A VK_PACKET is not kept.
    void RawKey(uint16_t virtualKey, bool press, bool reader, uint64_t now, unsigned swipe = 0);
    // The hook's call for a key message, first asked at asked: the oldest raw event of the same
    // key and direction decides and is used up. A Control with no raw event of its own follows
    // the Alt of the same direction that waits for its own call (AltGr), without using it up.
    // With no raw event to match: Wait until LateMs after asked, then Pass (using up a forgotten
    // raw event of the key, if one is remembered). VK_PACKET passes at once, matching nothing.
    // What was matched goes to matched.
    TKeyVerdict Match(uint16_t virtualKey, bool press, uint64_t asked, uint64_t now,
                      TMatchedKey* matched = nullptr);
    // Forgets the raw events kept longer than KeepMs.
    void Expire(uint64_t now) { Forget(now); }
    // The reader's swipes of the reader's raw events forgotten since the last call, one entry
    // for each event (those of no swipe left out).
    std::vector<unsigned> TakeForgottenSwipes();

    // The raw events not matched yet.
    std::size_t Pending() const { return FKeys.size(); }
    // The reader's raw events of a swipe not matched yet.
    std::size_t PendingOf(unsigned swipe) const;
    // The swipe of the oldest reader's raw event of a swipe not matched yet; 0 for none.
    unsigned OldestPendingSwipe() const;

private:
    struct TKey {
        uint16_t VirtualKey;
        bool Press;
        bool Reader;
        uint64_t Time;
        unsigned Swipe;
    };
    void Forget(uint64_t now);
    void ForgetOldest(uint64_t now);
    static TKeyVerdict VerdictOf(const TKey& key) {
        return key.Reader ? TKeyVerdict::Block : TKeyVerdict::Pass;
    }

    std::deque<TKey> FKeys;
    // Forgotten raw events, Time being when they were forgotten.
    std::deque<TKey> FForgotten;
    std::vector<unsigned> FForgottenSwipes;
};

} // namespace tolvik::windows
