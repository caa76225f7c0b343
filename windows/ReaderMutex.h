#pragma once

#include "desk/ReaderDeviceId.h"

#include <string>

namespace tolvik::windows {

// The named mutex of one card reader (--reader), held from the construction to the
// destruction: one program reads a reader, so that a second one for it neither takes the
// keyboard hook's questions about its keys nor leaves them to the program in front when it
// ends. Per session (Local\): a reader types into the session it is plugged into.
class TReaderMutex {
public:
    explicit TReaderMutex(desk::TReaderDeviceId reader);
    ~TReaderMutex();
    TReaderMutex(const TReaderMutex&) = delete;
    TReaderMutex& operator=(const TReaderMutex&) = delete;

    // Another program (or another holder in this one) held the reader's mutex already.
    bool HeldElsewhere() const { return FHeldElsewhere; }

    static std::u16string NameOf(desk::TReaderDeviceId reader);

private:
    void* FHandle; // null when the system gave none: the program runs on without it
    bool FHeldElsewhere = false;
};

// The usage box's error for a reader another program reads: its id as the system writes it.
std::u16string ReaderHeldElsewhereError(desk::TReaderDeviceId reader);

} // namespace tolvik::windows
