#pragma once

#include <string>
#include <vector>

namespace tolvik::windows {

// The faces, best first, that the window's text may be drawn in: each holds Thai and Latin
// letters. Windows has the first two; Debian's fonts-thai-tlwg (under Wine) the others.
std::vector<std::u16string> ThaiFacePreferences();

// The faces of this system that declare the Thai character set.
std::vector<std::u16string> ThaiFaces();

// The first preference among the faces given; else the first of them; else "Tahoma".
std::u16string ChooseFace(const std::vector<std::u16string>& preferences,
                          const std::vector<std::u16string>& available);

// ChooseFace of the preferences and this system's Thai faces.
std::u16string ThaiTextFace();

} // namespace tolvik::windows
