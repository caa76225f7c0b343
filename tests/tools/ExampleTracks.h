#pragma once

// The sample licence's tracks as the reader types them, and its swipe of the three, for the
// decoder's tests.

#include <string>

namespace tolvik::test {

inline const std::u16string Track1 = u"%^DOE$JOHN$MR.^^?";
inline const std::u16string Track2 = u";6007641234567890123=251219870515?";
inline const std::u16string Track3 = u"+1100 1 12345678 10000?";
inline const std::u16string Example = Track1 + Track2 + Track3;

} // namespace tolvik::test
