#pragma once

#include "desk/Anchoring.h"
#include "desk/LicenseView.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvik::desk {

// One control of the main window as designed: its name in the form (resources/TForm2.ui),
// its caption, its rectangle in 96-dpi units of a client area of FormClientSize, and the
// edges it is anchored to.
struct TControlDesign {
    std::string_view Name;
    std::u16string_view Caption; // empty: none
    TRect Geometry;
    unsigned Anchors;
};

// A licence item's box with the label above it, which names it.
struct TBoxDesign {
    TBox Box;
    TControlDesign Label;
    TControlDesign Edit;
};

// The main window's design, for every window: the Qt window builds from the form
// (resources/TForm2.ui, which a test compares with this), the Windows window from this.
namespace form {

inline constexpr TSize ClientSize{736, 639};
inline constexpr std::u16string_view Caption = u"โปรแกรมอ่านข้อมูลใบขับขี่รถยนต์ ชนิดแถบแม่เหล็ก";
// The window's text and the labels' text, in pixels at 96 dpi.
inline constexpr int WindowFontPixels = 21;
inline constexpr int LabelFontPixels = 24;

inline constexpr unsigned LeftTop = AnchorLeft | AnchorTop;
inline constexpr unsigned LeftTopRight = AnchorLeft | AnchorTop | AnchorRight;

inline constexpr TControlDesign Label1{
    "Label1", u"Tolvik Thai Driving License Reader Version Alpha.", {0, 0, 736, 24}, LeftTopRight};
// The keyboard indicator: anchored right, it grows to the left to fit its text.
inline constexpr TControlDesign Label4{
    "Label4", u"KBD: ENGLISH", {590, 30, 590 + 114, 30 + 21}, AnchorTop | AnchorRight};

// Each box 30 units below the top of its label, top to bottom in the boxes' order.
constexpr TBoxDesign Row(TBox box, std::string_view label, std::u16string_view caption,
                         int labelTop, int labelWidth, std::string_view edit) {
    return {box,
            {label, caption, {23, labelTop, 23 + labelWidth, labelTop + 24}, LeftTop},
            {edit, {}, {23, labelTop + 30, 23 + 695, labelTop + 30 + 29}, LeftTopRight}};
}
inline constexpr std::array<TBoxDesign, BoxCount> Boxes = {
    Row(TBox::DRIVING_NO, "Label5", u"เลขที่ใบอนุญาต, NO", 38, 144, "EdtDRIVING_NO"),
    Row(TBox::DRIVING_TYPE, "Label8", u"ชนิดใบอนุญาต, Type", 103, 150, "EdtDRIVING_TYPE"),
    Row(TBox::CID, "Label2", u"เลขประจำตัวประชาชน , Identification Number", 168, 333, "EdtCID"),
    Row(TBox::OWNERNAME, "Label7", u"ชื่อ, Name", 233, 77, "EdtOWNERNAME"),
    Row(TBox::SEX, "Label3", u"เพศ, Gender", 298, 96, "EdtSEX"),
    Row(TBox::BIRTHDATE, "Label11", u"วันเกิด, Date of Birth (DD/MM/YYYY)", 363, 285, "EdtBIRTHDATE"),
    Row(TBox::EXPIRE_DATE, "Label9", u"วันหมดอายุ (Expire date YYMM)", 428, 244, "EdtEXPIRE_DATE"),
    Row(TBox::ISSUE_BY, "Label10", u"นายทะเบียนจังหวัด, Issued", 493, 186, "EdtISSUE_BY"),
};
// The room between a label's top and its box's.
inline constexpr int LabelToBox = 30;

// The boxes whose items are checked: each shows its verdict inside it, at its right end.
inline constexpr std::array<TBox, 3> CheckedBoxes = {TBox::CID, TBox::BIRTHDATE, TBox::EXPIRE_DATE};
constexpr bool HasCheck(TBox box) {
    return std::find(CheckedBoxes.begin(), CheckedBoxes.end(), box) != CheckedBoxes.end();
}

inline constexpr TControlDesign Button1{
    "Button1", u"E&xit", {618, 572, 618 + 100, 572 + 30}, AnchorRight | AnchorBottom};
inline constexpr TControlDesign Button3{
    "Button3", u"&About", {23, 572, 23 + 75, 572 + 30}, AnchorLeft | AnchorBottom};
// Copy: enabled while a licence is shown.
inline constexpr TControlDesign Button2{
    "Button2", u"&Copy", {110, 572, 110 + 100, 572 + 30}, AnchorLeft | AnchorBottom};
inline constexpr TControlDesign StatusBar1{
    "StatusBar1", {}, {0, 620, 736, 639}, AnchorLeft | AnchorRight | AnchorBottom};

// The labels grown to their texts' sizes (design units), never smaller than designed: a
// box's label as wide as its text and as tall, up to its box below; the title as tall, down
// to the indicator at most; the indicator, anchored right, grows to the left.
constexpr TRect FittedLabel(const TBoxDesign& row, TSize text) {
    const TRect& design = row.Label.Geometry;
    return {design.Left, design.Top, design.Left + std::max(design.Width(), text.Width),
            design.Top + std::max(design.Height(), std::min(LabelToBox, text.Height))};
}
constexpr TRect FittedTitle(TSize text) {
    const TRect& design = Label1.Geometry;
    return {design.Left, design.Top, design.Right,
            design.Top + std::min(Label4.Geometry.Top, std::max(design.Height(), text.Height))};
}
constexpr TRect FittedIndicator(TSize text) {
    const TRect& design = Label4.Geometry;
    return {design.Right - std::max(design.Width(), text.Width), design.Top, design.Right,
            design.Top + std::max(design.Height(), text.Height)};
}

} // namespace form

} // namespace tolvik::desk
