#pragma once

#include <string>

namespace tolvik::windows {

// "fontawesome-webfont.ttf" from the executable's folder in the system's font resources while
// the object lives (AddFontResourceW, RemoveFontResourceW). A missing file stays quiet.
class TApplicationFont {
public:
    static constexpr const char16_t* FileName = u"fontawesome-webfont.ttf";

    // The folder of the running executable, up to and including its last separator, and the
    // font file's name: the current directory plays no part.
    static std::u16string PathBesideExecutable();

    TApplicationFont();
    ~TApplicationFont();
    TApplicationFont(const TApplicationFont&) = delete;
    TApplicationFont& operator=(const TApplicationFont&) = delete;

    const std::u16string& Path() const { return FPath; }
    // The number of fonts AddFontResourceW added (0 when the file is missing).
    int Added() const { return FAdded; }

private:
    std::u16string FPath;
    int FAdded;
};

} // namespace tolvik::windows
