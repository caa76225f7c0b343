#pragma once

namespace tolvik {

// Whether c is a printable character: assigned, and no control, format, surrogate or
// private-use character. Messages quote a printable character and name the others by their
// number alone.
bool IsPrintable(char32_t c);

} // namespace tolvik
