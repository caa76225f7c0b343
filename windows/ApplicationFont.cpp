/*
 * Registers the font file beside the executable while the object lives and unregisters it by the
 * same path on destruction.
 */
#include "windows/ApplicationFont.h"

#include "windows/ExecutableFolder.h"
#include "windows/WideText.h"

#include <windows.h>

namespace tolvik::windows {

std::u16string TApplicationFont::PathBesideExecutable() {
    return BesideExecutable(FileName);
}

TApplicationFont::TApplicationFont()
    : FPath(PathBesideExecutable()), FAdded(AddFontResourceW(Wide(FPath))) {}

TApplicationFont::~TApplicationFont() {
    RemoveFontResourceW(Wide(FPath));
}

} // namespace tolvik::windows
