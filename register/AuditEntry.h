#pragma once

#include <cstdint>
#include <string>

namespace tolvik::reg {

// One entry of the register's audit trail: what was done with the rows, when and by which
// account, with the kind of filter and the number of rows. It holds no personal data: never
// a searched text, a name or a row's contents.
struct AuditEntry {
    std::int64_t id = 0;
    std::string time; // 2026-12-17T10:15:30+07:00
    std::string systemUser;
    std::string action; // "export", "list", "delete", "purge", "set keep-days", ...
    std::string filter; // "all rows", "a date range", "a name search", ...
    std::int64_t rows = 0;
};

} // namespace tolvik::reg
