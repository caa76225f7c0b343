#pragma once

#include "desk/ReaderKeys.h"
#include "keymap/ReaderKeyMap.h"

#include <QObject>
#include <QString>
#include <future>
#include <memory>

namespace tolvik::app {

class TForm2;

// tolvik-reader --any-layout: the reader's key map (the US layout, compiled once) and the X
// server's raw keys of the window's edit boxes, handed to the window as key codes.
class AnyLayoutCapture {
public:
    // Compiles the reader's key map on a thread of its own, while the window is being built:
    // the compilation (about 6 ms) then costs the start-up nothing.
    static std::future<keymap::ReaderKeyMap> CompileReaderKeys();

    // Starts it for the window, which must outlive it, with the key map compiled. Gives
    // nothing, and in message the reason for standard error, where it cannot work: no X key
    // codes on this platform (native Wayland, offscreen), or no US layout in xkb-data.
    static std::unique_ptr<AnyLayoutCapture>
    Start(TForm2& form, std::future<keymap::ReaderKeyMap> readerKeys, QString& message);

private:
    explicit AnyLayoutCapture(const keymap::ReaderKeyMap& readerKeys);

    desk::TReaderKeyTable FReaderKeys;
    std::unique_ptr<QObject> FRawKeys;
};

} // namespace tolvik::app
