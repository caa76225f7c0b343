// Stands in for the desktop program in the installer's test while the build has none: run
// from where the installer put it, it exits with 0 when the font lies beside it and Windows
// loads it, as the desktop program does at start.
#include <cstdio>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int wmain() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::fputs("dist_probe: no path of its own\n", stderr);
        return 1;
    }
    path.resize(length);
    path.replace(path.find_last_of(L'\\') + 1, std::wstring::npos, L"fontawesome-webfont.ttf");
    if (AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) <= 0) {
        std::fprintf(stderr, "dist_probe: Windows does not load %ls\n", path.c_str());
        return 1;
    }
    return 0;
}
