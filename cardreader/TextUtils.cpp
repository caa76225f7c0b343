#include "TextUtils.h"

#include <array>
#include <locale>
#include <memory>

namespace tolvik {

namespace {

// Upper-case forms of every UTF-16 code unit, from the C.UTF-8 locale's wide-character
// tables where the system has them, else ASCII only. Built once.
const std::array<char16_t, 0x10000>& FoldTable() {
    static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        for (std::size_t c = 0; c < t->size(); ++c) {
            (*t)[c] = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 0x20 : c);
        }
        try {
            const std::locale locale("C.UTF-8");
            const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
            for (std::size_t c = 0x80; c < t->size(); ++c) {
                if (c >= 0xD800 && c <= 0xDFFF) {
                    continue; // surrogates have no case
                }
                const auto upper = static_cast<std::size_t>(ctype.toupper(static_cast<wchar_t>(c)));
                // A mapping that leaves the BMP cannot stand for one code unit.
                if (upper < 0x10000) {
                    (*t)[c] = static_cast<char16_t>(upper);
                }
            }
        } catch (const std::runtime_error&) {
            // No such locale: ASCII folding only.
        }
        return t;
    }();
    return *table;
}

bool IsBlank(char16_t c) { return c <= 32; }

} // namespace

char16_t FoldCase(char16_t c) { return FoldTable()[c]; }

void UpperCaseInPlace(std::u16string& text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 0x20);
        }
    }
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string result(text);
    UpperCaseInPlace(result);
    return result;
}

std::u16string_view TrimView(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::u16string Trim(std::u16string_view text) { return std::u16string(TrimView(text)); }

void RemoveTextInPlace(std::u16string& text, std::u16string_view pattern) {
    if (pattern.empty() || text.empty() || pattern.size() > text.size()) {
        return;
    }
    const auto& fold = FoldTable();
    const char16_t first = fold[pattern[0]];
    std::size_t read = 0;
    std::size_t write = 0;
    const std::size_t size = text.size();
    while (read < size) {
        if (fold[text[read]] == first && size - read >= pattern.size()) {
            std::size_t k = 1;
            while (k < pattern.size() && fold[text[read + k]] == fold[pattern[k]]) {
                ++k;
            }
            if (k == pattern.size()) {
                read += k;
                continue;
            }
        }
        text[write++] = text[read++];
    }
    text.resize(write);
}

} // namespace tolvik
