#pragma once

#include "cardreader/Date.h"

namespace tolvik {

// Today's date in the local time zone: the reference date of the licence checks when no other
// is given.
TDate LocalToday();

} // namespace tolvik
