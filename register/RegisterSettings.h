#pragma once

namespace tolvik::reg {

// The settings of one register, kept in it since it was made: how long rows stay, and
// whether the whole identification number is kept.
struct RegisterSettings {
    static constexpr int MinKeepDays = 1;
    static constexpr int MaxKeepDays = 3650;
    static constexpr int DefaultKeepDays = 30;

    int keepDays = DefaultKeepDays;
    bool fullId = false;

    friend bool operator==(const RegisterSettings&, const RegisterSettings&) = default;
};

} // namespace tolvik::reg
