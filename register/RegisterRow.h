#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvik::reg {

// One row of the register, as kept (texts in UTF-8): who came, when, at which desk, and the
// licence's few fields a desk needs to find them again. Nothing else of the card.
struct RegisterRow {
    std::int64_t id = 0;    // never reused
    std::string readTime;   // 2026-12-17T10:15:30+07:00: the desk's time and its offset
    std::string desk;       // the desk's name
    std::string systemUser; // the account the desk ran under
    std::string licenceNo;  // as on the card
    std::string licenceClass;
    std::string name;        // as shown
    std::string expiry;      // YYMM as on the card
    std::string cidCheck;    // "valid" or "invalid"
    std::string expiryCheck; // "valid", "expires_this_month", "expired", "" unknown
    std::optional<int> age;  // completed years; none when unknown
    std::string cid;         // last four digits after nine '*' (or whole, with full-id)
    std::string leftTime;    // when the card was handed back, same form; "" not yet

    friend bool operator==(const RegisterRow&, const RegisterRow&) = default;
};

} // namespace tolvik::reg
