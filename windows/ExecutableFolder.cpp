#include "windows/ExecutableFolder.h"

#include "windows/WideText.h"

#include <vector>
#include <windows.h>

namespace tolvik::windows {

std::u16string BesideExecutable(std::u16string_view file) {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            break;
        }
        name.resize(name.size() * 2);
    }
    std::u16string path(View(name.data()));
    const std::size_t separator = path.find_last_of(u"\\/");
    path.resize(separator == std::u16string::npos ? 0 : separator + 1);
    return path.append(file);
}

} // namespace tolvik::windows
