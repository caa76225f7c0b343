#pragma once

#include <QString>

namespace tolvik::app {

// The user-interface font "fontawesome-webfont.ttf" from the program's own folder, registered
// for this process while the object lives. A missing or unreadable file is silently ignored:
// texts are then drawn with substitute fonts.
class TApplicationFont {
public:
    static constexpr const char* FileName = "fontawesome-webfont.ttf";

    // folder: where the font file is looked for (the executable's folder). Call after the
    // QApplication exists and before any window is created.
    explicit TApplicationFont(const QString& folder);
    ~TApplicationFont();

    TApplicationFont(const TApplicationFont&) = delete;
    TApplicationFont& operator=(const TApplicationFont&) = delete;

    // The font database's id of the registered file; -1 when it could not be registered.
    int Id() const { return FId; }

private:
    int FId = -1;
};

} // namespace tolvik::app
