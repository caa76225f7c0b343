/*
 * Checks the table of upper-case runs that case matching is built from, where each run maps Count
 * code units, starting at First and Stride apart, to themselves plus Delta. EntriesOfRuns expands
 * every run into a per-code-unit table with a cover count. The three tests hold that table to
 * shape rules, to FoldCase for every code unit past ASCII, and on Linux to the C.UTF-8 locale's
 * wchar_t toupper.
 */
#include "cardreader/UpperCaseRuns.h"

#include "cardreader/TextUtils.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace tolvik;

namespace {

// Every UTF-16 code unit value, so the tables index directly by code unit.
constexpr std::size_t CodeUnits = 0x10000;

bool IsSurrogate(std::size_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The upper-case form of every code unit as the runs give it (a code unit no run covers is
// its own form), and how often a run covers it.
struct RunEntries {
    std::vector<std::int64_t> Upper = std::vector<std::int64_t>(CodeUnits);
    std::vector<int> Covered = std::vector<int>(CodeUnits);
};

// A run with First 0x100, Stride 2 and Count 3 sets 0x100, 0x102 and 0x104 to themselves plus
// Delta. Units past the table are skipped here so it stays in bounds, and the first test reports
// such a run on its own.
RunEntries EntriesOfRuns() {
    RunEntries entries;
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        entries.Upper[c] = static_cast<std::int64_t>(c);
    }
    for (const detail::UpperCaseRun& run : detail::UpperCaseRuns()) {
        for (std::size_t k = 0; k < run.Count; ++k) {
            const std::size_t c = run.First + k * run.Stride;
            if (c < CodeUnits) {
                entries.Upper[c] = static_cast<std::int64_t>(c) + run.Delta;
                ++entries.Covered[c];
            }
        }
    }
    return entries;
}

// Prints without padding, so 0xE9 shows as U+E9.
std::string Hex(std::int64_t value) {
    std::ostringstream text;
    text << "U+" << std::hex << std::uppercase << value;
    return text.str();
}

TEST(UpperCaseRuns, AreAscendingAndCoverOnlyCodeUnitsBeyondAsciiThatFoldElsewhere) {
    const auto runs = detail::UpperCaseRuns();
    ASSERT_FALSE(runs.empty());
    // Starting at 0x7F makes the first run begin at 0x80 or later, which keeps ASCII out of every
    // run.
    std::int64_t previousFirst = 0x7F;
    for (const detail::UpperCaseRun& run : runs) {
        SCOPED_TRACE(Hex(run.First));
        EXPECT_GT(run.First, previousFirst);
        previousFirst = run.First;
        EXPECT_TRUE(run.Stride == 1 || run.Stride == 2);
        EXPECT_GE(run.Count, 1);
        EXPECT_NE(run.Delta, 0);
        const std::size_t last = run.First + (run.Count - std::size_t{1}) * run.Stride;
        EXPECT_LT(last, CodeUnits);
    }
    const RunEntries entries = EntriesOfRuns();
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (entries.Covered[c] == 0) {
            continue;
        }
        // A cover count above one means two runs overlap, and the later run's Delta would have won
        // in EntriesOfRuns.
        EXPECT_EQ(entries.Covered[c], 1) << Hex(c) << " is in more than one run";
        EXPECT_FALSE(IsSurrogate(c)) << Hex(c);
        const std::int64_t upper = entries.Upper[c];
        EXPECT_TRUE(upper >= 0 && upper < static_cast<std::int64_t>(CodeUnits) &&
                    !IsSurrogate(static_cast<std::size_t>(upper)))
            << Hex(c) << " to " << Hex(upper);
    }
}

// The table the matching reads is built from the runs alone, on every platform.
TEST(UpperCaseRuns, AreWhatCaseFoldingGivesBeyondAscii) {
    const RunEntries entries = EntriesOfRuns();
    int mismatches = 0;
    for (std::size_t c = 0x80; c < CodeUnits; ++c) {
        const auto folded = FoldCase(static_cast<char16_t>(c));
        // The increment runs only on a mismatch, so every mismatch is counted while at most ten
        // are reported.
        if (folded != entries.Upper[c] && ++mismatches <= 10) {
            ADD_FAILURE() << Hex(c) << " folds to " << Hex(folded) << ", the runs give "
                          << Hex(entries.Upper[c]);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

#ifdef __linux__
// The runs are the C.UTF-8 locale's upper-case forms, so matching on Linux is what it was when
// it read them from the locale itself.
TEST(UpperCaseRuns, AreTheUpperCaseFormsOfTheCUtf8Locale) {
    std::locale locale;
    try {
        locale = std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    }
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
    const RunEntries entries = EntriesOfRuns();
    int mismatches = 0;
    int compared = 0;
    for (std::size_t c = 0x80; c < CodeUnits; ++c) {
        if (IsSurrogate(c)) {
            continue;
        }
        auto expected = static_cast<std::int64_t>(ctype.toupper(static_cast<wchar_t>(c)));
        // An upper-case form beyond one code unit cannot be a char16_t, so the unit counts as its
        // own form.
        if (expected >= static_cast<std::int64_t>(CodeUnits)) {
            expected = static_cast<std::int64_t>(c); // not one code unit: left as it is
        }
        ++compared;
        const auto folded = FoldCase(static_cast<char16_t>(c));
        if ((entries.Upper[c] != expected || folded != expected) && ++mismatches <= 10) {
            ADD_FAILURE() << Hex(c) << ": the locale gives " << Hex(expected) << ", the runs "
                          << Hex(entries.Upper[c]) << ", FoldCase " << Hex(folded);
        }
    }
    // Every code unit from 0x80 except the 0x800 surrogates gives 0x10000 - 0x80 - 0x800 = 63360
    // comparisons.
    EXPECT_EQ(compared, 0x10000 - 0x80 - 0x800);
    EXPECT_EQ(mismatches, 0);
}
#endif

} // namespace
