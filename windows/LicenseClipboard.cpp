#include "windows/LicenseClipboard.h"

#include <cstring>

namespace tolvik::windows {

namespace {

// Another program may hold the clipboard open for a moment: a few tries, a little apart.
constexpr int OpenTries = 5;
constexpr DWORD OpenRetryMs = 20;

// A movable block holding the bytes and a NUL of the unit's size, as the clipboard takes it.
HGLOBAL Block(const void* bytes, std::size_t size, std::size_t nulSize) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size + nulSize);
    if (block == nullptr) {
        return nullptr;
    }
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    std::memcpy(data, bytes, size);
    std::memset(data + size, 0, nulSize);
    GlobalUnlock(block);
    return block;
}

bool Put(UINT format, HGLOBAL block) {
    if (format == 0 || block == nullptr || SetClipboardData(format, block) == nullptr) {
        // Not taken: still ours to free.
        if (block != nullptr) {
            GlobalFree(block);
        }
        return false;
    }
    return true;
}

} // namespace

bool PutLicenseOnClipboard(HWND owner, const std::u16string& text, const std::string& html,
                           const std::string& json) {
    bool opened = false;
    for (int i = 0; i < OpenTries && !opened; ++i) {
        opened = OpenClipboard(owner) != FALSE;
        if (!opened) {
            Sleep(OpenRetryMs);
        }
    }
    if (!opened) {
        return false;
    }
    EmptyClipboard();
    // Each form is put even when one before it was not taken.
    bool put =
        Put(CF_UNICODETEXT, Block(text.data(), text.size() * sizeof(char16_t), sizeof(char16_t)));
    put = Put(RegisterClipboardFormatW(HtmlClipboardFormat), Block(html.data(), html.size(), 1)) &&
          put;
    put = Put(RegisterClipboardFormatW(JsonClipboardFormat), Block(json.data(), json.size(), 0)) &&
          put;
    CloseClipboard();
    return put;
}

} // namespace tolvik::windows
