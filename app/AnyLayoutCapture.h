#pragma once

#include "desk/ReaderKeys.h"
#include "keymap/ReaderKeyMap.h"

#include <QObject>
#include <QString>
#include <future>
#include <memory>

namespace tolvik::app {

class TForm2;

// The reader's key map (the US layout, compiled once) and the X server's raw keys of the
// window's edit boxes, handed to the window as key codes: for every layout with
// --any-layout, and without it for an English layout that does not type as the US one.
class TAnyLayoutCapture {
public:
    // Compiles the reader's key map on a thread of its own, while the window is being built:
    // the compilation (about 6 ms) then costs the start-up nothing.
    static std::future<keymap::ReaderKeyMap> CompileReaderKeys();

    // Starts it for the window, which must outlive it, with the key map compiled; anyLayout:
    // every layout is read by key code. Gives nothing, and in message the reason, where it
    // cannot work: no X key codes on this platform (native Wayland, offscreen), or no US
    // layout in xkb-data.
    static std::unique_ptr<TAnyLayoutCapture> Start(TForm2& form,
                                                    std::future<keymap::ReaderKeyMap> readerKeys,
                                                    bool anyLayout, QString& message);

private:
    explicit TAnyLayoutCapture(const keymap::ReaderKeyMap& readerKeys);

    desk::TReaderKeyTable FReaderKeys;
    std::unique_ptr<QObject> FRawKeys;
};

} // namespace tolvik::app
