// Writes what Copy hands on for each swipe of a file, so that a test can give it to a real
// spreadsheet: the swipes are typed one a line into the window's capture, as a card reader
// types them (Enter after each), and each licence shown is copied.
// Usage: license_copy_rows SWIPES-FILE         each copied row, in UTF-8, then CR LF
//        license_copy_rows --html SWIPES-FILE  each copied HTML document, then LF
//        license_copy_rows --plain SWIPES-FILE each row as it would be without the guard
//                                              against formulas (the boxes' texts as they are)
// A swipe that shows no licence is an error (status 1): the test's swipes are all cards.

#include "cardreader/TextEncoding.h"
#include "desk/LayoutGate.h"
#include "desk/LicenseCopy.h"
#include "desk/LicenseView.h"
#include "desk/SwipeCapture.h"

#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    using namespace tolvik;
    const std::string_view form = argc == 3 ? argv[1] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && form != "--html" && form != "--plain")) {
        std::cerr << "usage: license_copy_rows [--html | --plain] SWIPES-FILE\n";
        return 2;
    }
    std::ifstream swipes(argv[argc - 1], std::ios::binary);
    if (!swipes) {
        std::cerr << "license_copy_rows: cannot read " << argv[argc - 1] << "\n";
        return 2;
    }
    desk::TSwipeCapture capture;
    const desk::TLayoutGate gate;
    std::string out;
    std::u16string swipe;
    for (std::string line; std::getline(swipes, line);) {
        AssignUtf16(swipe, line);
        for (const char16_t c : swipe) {
            capture.FormKeyPress(c, true, gate);
        }
        if (!capture.FormKeyPress(u'\r', true, gate).Decoded || !capture.LicenseShown()) {
            std::cerr << "license_copy_rows: no licence from " << line << "\n";
            return 1;
        }
        const desk::TLicenseView view =
            desk::MakeLicenseView(capture.License(), TDate{2026, 12, 16}, u"/");
        const desk::TLicenseCopy copy = desk::MakeLicenseCopy(view);
        if (form == "--html") {
            out += copy.Html + "\n";
            continue;
        }
        std::u16string row = copy.Text;
        if (form == "--plain") {
            row.clear();
            for (std::size_t i = 0; i < desk::BoxCount; ++i) {
                row += i == 0 ? u"" : u"\t";
                for (const char16_t c : view.Boxes[i]) {
                    row += c == u'\t' || c == u'\r' || c == u'\n' ? u' ' : c;
                }
            }
        }
        AppendUtf8(out, row);
        out += "\r\n";
    }
    std::cout << out;
    std::cout.flush();
    return std::cout ? 0 : 1;
}
