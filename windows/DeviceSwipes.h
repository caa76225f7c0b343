#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace tolvik::windows {

// The card reader's swipes as --reader reads them from Raw Input, on their way to the front
// desk while the keyboard hook keeps their keys from the program in front. Each of the reader's
// keys is numbered with its swipe (from 1; 0 for the releases after a swipe's Enter, which
// belong to none). The characters go on in order, but a swipe's Enter waits until every key of
// the swipe is accounted for in the program in front (kept out, or known to have reached it),
// so that a swipe some of whose keys never came here is not read; what reached the program in
// front is told to the desk with the swipe it belongs to. No windows.h.
class TDeviceSwipes {
public:
    // What the desk is told, in order.
    struct TStep {
        enum class TKind {
            Character, // TFrontDesk::DeviceCharacter(Key, Typed)
            Leaked,    // TFrontDesk::DeviceSwipeLeaked
            Lost,      // TFrontDesk::DeviceSwipeLost
        };
        TKind Kind = TKind::Character;
        char16_t Key = 0;
        bool Typed = false;

        friend bool operator==(const TStep&, const TStep&) = default;
    };
    // Whether none of a swipe's keys waits for the program in front's question any more.
    using TSettled = std::function<bool(unsigned swipe)>;

    // A key of the reader, press or release, in the order Raw Input gave them: the swipe it
    // belongs to. A press after a swipe's Enter begins the next swipe.
    unsigned Key(bool press);
    // The character of the key just numbered; typed: the window has the keyboard. Enter ends
    // the swipe; a "%" after characters of the swipe begins the next one (its Enter was lost).
    void Character(char16_t key, bool typed);
    // One of a swipe's keys, read here, reached the program in front.
    void Leaked(unsigned swipe);
    // A key never read here reached the program in front, while that swipe's keys waited for
    // their questions (0: none waited; then it is the swipe being typed, if its Enter has not
    // come yet, and otherwise no swipe's). The swipe is not read.
    void Lost(unsigned swipe);

    // The next step for the desk, if one may go now. Each step is taken before it is carried
    // out, so a step carried out while another is (in the loop of an error box) comes in order.
    std::optional<TStep> Next(const TSettled& settled);

private:
    struct TEntry {
        unsigned Swipe;
        char16_t Key;
        bool Typed;
    };
    struct TMarks {
        bool Leaked = false;
        bool Lost = false;
        bool LeakTold = false;
        bool LostTold = false;
    };
    // Moves what may go now to FReady.
    void Fill(const TSettled& settled);
    // What the desk has not been told yet of the swipe it reads.
    void TellMarks();
    void Tell(TStep::TKind kind) { FReady.push_back({kind}); }
    TMarks* MarksOf(unsigned swipe);

    // Numbering: the last swipe begun, whether its Enter came, whether it has characters.
    unsigned FCurrent = 0;
    bool FEnded = false;
    bool FHasCharacters = false;
    // Characters not handed on yet.
    std::deque<TEntry> FQueue;
    std::deque<TStep> FReady;
    // The swipe the desk reads (of the last character handed on), and the characters handed on
    // of it since it began or was last told lost.
    unsigned FDesk = 0;
    unsigned FCharactersSinceLost = 0;
    // Of the desk's swipe and the ones after it.
    std::map<unsigned, TMarks> FMarks;
};

} // namespace tolvik::windows
