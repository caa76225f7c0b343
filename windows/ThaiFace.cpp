#include "windows/ThaiFace.h"

#include "windows/WideText.h"

#include <algorithm>
#include <windows.h>

namespace tolvik::windows {

std::vector<std::u16string> ThaiFacePreferences() {
    return {u"Leelawadee UI", u"Leelawadee", u"Tahoma", u"Loma",
            u"Garuda",        u"Norasi",     u"Waree",  u"Umpush"};
}

namespace {

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
    auto& list = *reinterpret_cast<std::vector<std::u16string>*>(faces);
    std::u16string face(View(font->lfFaceName));
    // Vertical variants ("@Face") are for vertical writing only.
    if (!face.empty() && face.front() != u'@' &&
        std::find(list.begin(), list.end(), face) == list.end()) {
        list.push_back(std::move(face));
    }
    return 1;
}

} // namespace

std::vector<std::u16string> ThaiFaces() {
    std::vector<std::u16string> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = THAI_CHARSET;
    EnumFontFamiliesExW(screen, &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

std::u16string ChooseFace(const std::vector<std::u16string>& preferences,
                          const std::vector<std::u16string>& available) {
    for (const std::u16string& face : preferences) {
        if (std::find(available.begin(), available.end(), face) != available.end()) {
            return face;
        }
    }
    return available.empty() ? u"Tahoma" : available.front();
}

std::u16string ThaiTextFace() {
    return ChooseFace(ThaiFacePreferences(), ThaiFaces());
}

} // namespace tolvik::windows
