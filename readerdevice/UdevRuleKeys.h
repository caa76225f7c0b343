#pragma once

#include "readerdevice/UsbId.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvik::readerdevice {

// One key of a udev rule: ATTRS{idVendor}=="0c2e" is key "ATTRS{idVendor}", operation "==",
// value "0c2e".
struct UdevRuleKey {
    std::string key;
    std::string operation; // ==, !=, =, +=, -=, :=
    std::string value;     // between the quotes, its escapes as written
};

// The keys of a rule, as udev reads them: KEY OPERATION "VALUE", separated by commas and
// white space. A comment or an empty line has none; where the text stops making a key, the
// keys before are what it has.
std::vector<UdevRuleKey> ParseUdevRuleKeys(std::string_view rule);

// Whether a rule's match keys name the vendor and the product: idVendor=="vvvv" and
// idProduct=="pppp", each as ATTRS{...} or ATTR{...}, in any order and among any other keys,
// the hexadecimal digits in either case (a value of alternatives, "0c2e|0c2f", names each).
bool NamesUsbId(const std::vector<UdevRuleKey>& keys, UsbId id);

} // namespace tolvik::readerdevice
