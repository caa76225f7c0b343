#pragma once

#include <string>

namespace tolvik::readerdevice {

// Has the running udev read its rules again and apply them to the input devices there, so
// that a reader already plugged in gets its access at once: udevadm control --reload, then
// udevadm trigger --action=change --subsystem-match=input. False with what failed in problem.
bool ReloadUdevRules(std::string& problem);

} // namespace tolvik::readerdevice
