// The main window's labels grown to their texts, as both windows size them, and the boxes
// that carry a check.

#include "desk/FormDesign.h"

#include <gtest/gtest.h>
#include <iterator>

using namespace tolvik;
using desk::TRect;
namespace form = desk::form;

namespace {

const desk::TBoxDesign& CidRow = form::Boxes[2]; // Label2 at (23, 168), 333 x 24

TEST(FittedLabels, NeverSmallerThanDesigned) {
    EXPECT_EQ(form::FittedLabel(CidRow, {10, 10}), CidRow.Label.Geometry);
    EXPECT_EQ(form::FittedTitle({10, 10}), form::Label1.Geometry);
    EXPECT_EQ(form::FittedIndicator({10, 10}), form::Label4.Geometry);
}

// A box's label grows right and down, but never over its box 30 units below its top.
TEST(FittedLabels, BoxLabelGrowsUpToItsBox) {
    EXPECT_EQ(form::FittedLabel(CidRow, {400, 27}), (TRect{23, 168, 23 + 400, 168 + 27}));
    EXPECT_EQ(form::FittedLabel(CidRow, {400, 44}), (TRect{23, 168, 23 + 400, 168 + 30}));
}

// The title keeps its width and stops at the indicator's top; the indicator keeps its right
// edge and grows to the left.
TEST(FittedLabels, TitleStopsAtTheIndicatorWhichGrowsLeft) {
    EXPECT_EQ(form::FittedTitle({900, 29}), (TRect{0, 0, 736, 29}));
    EXPECT_EQ(form::FittedTitle({900, 40}), (TRect{0, 0, 736, 30}));
    EXPECT_EQ(form::FittedIndicator({150, 25}), (TRect{704 - 150, 30, 704, 30 + 25}));
}

// The checked boxes: the identification number and the two dates, no other.
TEST(CheckedBoxes, TheNumberAndTheTwoDates) {
    using desk::TBox;
    const struct {
        TBox Box;
        bool Checked;
    } cases[] = {
        {TBox::DRIVING_NO, false}, {TBox::DRIVING_TYPE, false}, {TBox::CID, true},
        {TBox::OWNERNAME, false},  {TBox::SEX, false},          {TBox::BIRTHDATE, true},
        {TBox::EXPIRE_DATE, true}, {TBox::ISSUE_BY, false},
    };
    static_assert(std::size(cases) == desk::BoxCount);
    for (const auto& c : cases) {
        EXPECT_EQ(form::HasCheck(c.Box), c.Checked) << static_cast<int>(c.Box);
    }
    EXPECT_EQ(form::CheckedBoxes.size(), 3u);
}

} // namespace
