/*
 * Measures and draws one line of text, taking each character the primary font has no glyph for
 * from a fallback font instead. Runs looks up the glyphs in the primary font, cuts the text into
 * stretches that each use one font, and measures each stretch in its own font. The width and
 * drawing functions share those runs. Drawing places the runs left to right on one baseline taken
 * from the primary font's metrics. Each public drawing function puts the dc's earlier font back.
 */
#include "windows/SymbolFallback.h"

#include "windows/WideText.h"

#include <algorithm>
#include <vector>

namespace tolvik::windows {

namespace {

// Returning 0 stops the enumeration at the first match; only the flag matters.
int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool HasFace(const std::u16string& face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, so the zeroed array keeps its terminator.
    std::copy_n(face.begin(), std::min(face.size(), std::size_t{LF_FACESIZE - 1}),
                reinterpret_cast<char16_t*>(wanted.lfFaceName));
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// A stretch of the text drawn in one font.
struct TRun {
    std::u16string Text;
    bool Fallback;
    int Width = 0;
};

// The text cut into runs of one font each, measured; the dc holds the primary font after.
std::vector<TRun> Runs(HDC dc, const std::u16string& text, HFONT primary, HFONT fallback) {
    SelectObject(dc, primary);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, Wide(text), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    std::vector<TRun> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With no fallback font every character counts as present, so there is one run; 0xffff is
        // the mark GGI_MARK_NONEXISTING_GLYPHS gives a missing glyph.
        const bool missing = fallback != nullptr && glyphs[i] == 0xffff;
        // For example, "A✓B" with ✓ missing gives three runs: "A" primary, "✓" fallback, "B"
        // primary. Empty text gives no runs and width 0.
        if (runs.empty() || runs.back().Fallback != missing) {
            runs.push_back({{}, missing});
        }
        runs.back().Text.push_back(text[i]);
    }
    for (TRun& run : runs) {
        SelectObject(dc, run.Fallback ? fallback : primary);
        SIZE size{};
        GetTextExtentPoint32W(dc, Wide(run.Text), static_cast<int>(run.Text.size()), &size);
        run.Width = size.cx;
    }
    SelectObject(dc, primary);
    return runs;
}

int WidthOf(const std::vector<TRun>& runs) {
    int width = 0;
    for (const TRun& run : runs) {
        width += run.Width;
    }
    return width;
}

} // namespace

std::u16string SymbolFace() {
    for (const char16_t* face : {u"Segoe UI Symbol", u"DejaVu Sans", u"OpenSymbol"}) {
        if (HasFace(face)) {
            return face;
        }
    }
    return {};
}

int TextWidthWithFallback(HDC dc, const std::u16string& text, HFONT primary, HFONT fallback) {
    const HGDIOBJ old = SelectObject(dc, primary);
    // Runs leaves primary selected; the next line restores the caller's font.
    const int width = WidthOf(Runs(dc, text, primary, fallback));
    SelectObject(dc, old);
    return width;
}

void DrawTextWithFallback(HDC dc, const std::u16string& text, const RECT& rect, HFONT primary,
                          HFONT fallback, UINT alignment) {
    const HGDIOBJ old = SelectObject(dc, primary);
    const std::vector<TRun> runs = Runs(dc, text, primary, fallback);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    // Only DT_RIGHT is honoured; the whole width is subtracted from rect.right.
    int x = (alignment & DT_RIGHT) ? rect.right - WidthOf(runs) : rect.left;
    // For example, top 0, bottom 30, tmHeight 20 and tmAscent 16 give 0 + 5 + 16 = 21.
    const int baseline =
        rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2 + metrics.tmAscent;
    // Baseline alignment keeps fallback runs with a different ascent on the primary baseline.
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const TRun& run : runs) {
        SelectObject(dc, run.Fallback ? fallback : primary);
        ExtTextOutW(dc, x, baseline, ETO_CLIPPED, &rect, Wide(run.Text),
                    static_cast<UINT>(run.Text.size()), nullptr);
        x += run.Width;
    }
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, old);
}

} // namespace tolvik::windows
