#pragma once

#include "readerdevice/InputDevices.h"
#include "readerdevice/ReaderDeviceName.h"
#include "readerdevice/UsbId.h"
#include "tools/DecodeRun.h"
#include "tools/OutputChannel.h"

#include <optional>
#include <string>

namespace tolvik {

// --reader DEVICE: the swipes of the card reader's own device, held so that its keys reach no
// other program, each decoded and written as it comes, until SIGTERM or SIGINT. Returns the
// exit status: as standard input's for the swipes read (a swipe that lost keys counts as one
// not decoded), 2 when the device cannot be read or another program holds it at the start.
int DecodeReaderSwipes(const readerdevice::ReaderDeviceName& device, DecodeRun& decoding);

// --list-readers: the keyboard-like devices, one a line; the devices' names as a terminal
// shows them safely when out is one, otherwise escaped for a script (ReaderListForm).
int ListReaders(const OutputChannel& out,
                const readerdevice::InputPaths& paths = readerdevice::InputPaths{});

// --allow-reader VVVV:PPPP [--group NAME]: the udev rule that lets that reader alone be read.
// Needs root.
int AllowReader(readerdevice::UsbId id, const std::optional<std::string>& group,
                const OutputChannel& out, const OutputChannel& err);

} // namespace tolvik
