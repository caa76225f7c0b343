#include "cardreader/TextUtils.h"

#include "cardreader/SystemUpperCase.h"

#include <algorithm>
#include <memory>

namespace tolvik {

namespace {

// Upper-case forms of every UTF-16 code unit, from the system's tables where it has them,
// else ASCII only. Built once.
const detail::UpperCaseTable& FoldTable() {
    static const std::unique_ptr<detail::UpperCaseTable> table = [] {
        auto t = std::make_unique<detail::UpperCaseTable>();
        for (std::size_t c = 0; c < t->size(); ++c) {
            (*t)[c] = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 0x20 : c);
        }
        detail::AddSystemUpperCases(*t);
        return t;
    }();
    return *table;
}

bool IsBlank(char16_t c) {
    return c <= 32;
}

// The first position at or after from where pattern matches text, comparing upper-case forms.
std::size_t FindFolded(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                       const detail::UpperCaseTable& fold) {
    const char16_t first = fold[pattern[0]];
    for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
        if (fold[text[i]] != first) {
            continue;
        }
        std::size_t k = 1;
        while (k < pattern.size() && fold[text[i + k]] == fold[pattern[k]]) {
            ++k;
        }
        if (k == pattern.size()) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

} // namespace

char16_t FoldCase(char16_t c) {
    return FoldTable()[c];
}

void UpperCaseInPlace(std::u16string& text) {
    // Written without a branch so that the compiler can process several characters at once.
    for (char16_t& c : text) {
        c = static_cast<char16_t>(c - (static_cast<char16_t>(c - u'a') < 26 ? 0x20 : 0));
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

std::u16string Trim(std::u16string_view text) {
    return std::u16string(TrimView(text));
}

void RemoveTextInPlace(std::u16string& text, std::u16string_view pattern) {
    if (pattern.empty() || pattern.size() > text.size()) {
        return;
    }
    const auto& fold = FoldTable();
    const std::u16string_view view = text;
    // An ASCII character other than a letter is the upper-case form of itself only, so it
    // can be matched exactly: the usual case of a one-character sentinel or skip text.
    const bool exact = pattern.size() == 1 && pattern[0] < 0x80 && fold[pattern[0]] == pattern[0] &&
                       !(pattern[0] >= u'A' && pattern[0] <= u'Z');
    const auto next = [&](std::size_t from) {
        return exact ? view.find(pattern[0], from) : FindFolded(view, pattern, from, fold);
    };

    // Matches are found in the text as it was: every write lands before the read position,
    // so the scan goes on behind each cut and never looks at what a cut brought together.
    std::size_t match = next(0);
    if (match == std::u16string_view::npos) {
        return;
    }
    char16_t* const data = text.data();
    std::size_t write = match;
    std::size_t read = match + pattern.size();
    for (;;) {
        match = next(read);
        const std::size_t stop = match == std::u16string_view::npos ? view.size() : match;
        std::copy(data + read, data + stop, data + write);
        write += stop - read;
        if (match == std::u16string_view::npos) {
            break;
        }
        read = match + pattern.size();
    }
    text.resize(write);
}

} // namespace tolvik
