#include "cardreader/LocalToday.h"

#include <ctime>
#include <stdexcept>

namespace tolvik {

TDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    // The programs read the clock on their one user-interface or decoding thread only, so the
    // shared result of localtime is not raced.
    const std::tm* local = now == std::time_t(-1) ? nullptr : std::localtime(&now);
    if (local == nullptr) {
        // Never a made-up date: the checks would silently judge against it.
        throw std::runtime_error("the system clock gives no local date");
    }
    return TDate{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

} // namespace tolvik
