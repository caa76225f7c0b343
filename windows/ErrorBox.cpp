#include "windows/ErrorBox.h"

#include "windows/WideText.h"

namespace tolvik::windows {

void ShowErrorBox(HWND owner, const std::u16string& text) {
    const std::u16string caption(ErrorBoxCaption);
    MessageBoxW(owner, Wide(text), Wide(caption), MB_OK | MB_ICONERROR);
}

} // namespace tolvik::windows
