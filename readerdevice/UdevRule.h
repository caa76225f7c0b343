#pragma once

#include "readerdevice/UsbId.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvik::readerdevice {

// The rules file read by udev before the seat's own rules (73-seat-late) apply "uaccess".
inline constexpr std::string_view UdevRuleFileName = "70-tolvik-reader.rules";
inline constexpr std::string_view UdevRulesFolder = "/etc/udev/rules.d";

class UdevRuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A group name as useradd accepts it: what goes into the rule is a name and nothing else.
bool IsValidGroupName(std::string_view name);

// The rule that lets one vendor's and product's event nodes be read: by the user at the seat
// ("uaccess", given through a login session), or with a group by its members.
std::string UdevRuleLine(UsbId id, const std::optional<std::string>& group);

// The comment written on the line above each rule line, "# Written by tolvik-decode
// --allow-reader 0c2e:0b61", so that whoever reads the file knows whose the line is.
std::string UdevRuleMarker(UsbId id);

enum class UdevRuleChange {
    Added,     // no line for the id before
    Replaced,  // the id's line granted otherwise
    Unchanged, // the very line was there
};

// Writes the rule into folder's 70-tolvik-reader.rules, one line for the id, its marker
// above it. The id's line this program wrote (exactly as UdevRuleLine makes it, for any group
// or none; earlier versions wrote no marker) is replaced, with its marker. A rule naming the
// id that this program did not write (NamesUsbId: an administrator's own, with RUN+= or any
// other keys, or a line of ours edited) is never touched: UdevRuleError names its line, and
// nothing is written. Every other line is kept byte for byte.
//
// The file is replaced whole (a new file renamed over it), so udev never reads half of it; a
// rules file that is a symbolic link (the rename would replace the link and leave the file it
// names as it was) or no regular file is refused. Throws UdevRuleError.
UdevRuleChange AddUdevRule(const std::string& folder, UsbId id,
                           const std::optional<std::string>& group);

} // namespace tolvik::readerdevice
