#include "cardreader/DrivingLicResourceStr.h"

#include <algorithm>
#include <array>

namespace tolvik {

namespace {

// Laid out by hand: one resource a line, as a table.
// clang-format off
#define TOLVIK_RES(name, text) TResourceString{#name, text, text}

// The display texts, in table order: sex, licence class, country, province.
using TResources = std::array<TResourceString, 91>;

// Held in a function so that the texts exist before any other start-up code asks for them.
TResources& Resources() {
    static TResources resources{{
    TOLVIK_RES(SSex1, u"ชาย"),
    TOLVIK_RES(SSex2, u"หญิง"),
    TOLVIK_RES(SDrivingType11, u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"),
    TOLVIK_RES(SDrivingType12, u"ผู้ขับรถส่วนบุคคลชนิดที่ 2"),
    TOLVIK_RES(SDrivingType13, u"ผู้ขับรถส่วนบุคคลชนิดที่ 3"),
    TOLVIK_RES(SDrivingType14, u"ผู้ขับรถส่วนบุคคลชนิดที่ 4"),
    TOLVIK_RES(SDrivingType21, u"ผู้ขับรถทุกประเภทชนิดที่ 1"),
    TOLVIK_RES(SDrivingType22, u"ผู้ขับรถทุกประเภทชนิดที่ 2"),
    TOLVIK_RES(SDrivingType23, u"ผู้ขับรถทุกประเภทชนิดที่ 3"),
    TOLVIK_RES(SDrivingType24, u"ผู้ขับรถทุกประเภทชนิดที่ 4"),
    TOLVIK_RES(SDrivingType30, u"ผู้เก็บค่าโดยสาร"),
    TOLVIK_RES(SDrivingType40, u"นายตรวจ"),
    TOLVIK_RES(SDrivingType50, u"ผู้บริการ"),
    TOLVIK_RES(SCountry600764, u"ประเทศไทย Kingdom of Thailand"),
    TOLVIK_RES(SProvince001, u"กรุงเทพมหานคร"),
    TOLVIK_RES(SProvince100, u"ชัยนาท"),
    TOLVIK_RES(SProvince101, u"สิงห์บุรี"),
    TOLVIK_RES(SProvince102, u"ลพบุรี"),
    TOLVIK_RES(SProvince103, u"อ่างทอง"),
    TOLVIK_RES(SProvince104, u"สระบุรี"),
    TOLVIK_RES(SProvince105, u"พระนครศรีอยุธยา"),
    TOLVIK_RES(SProvince106, u"ปทุมธานี"),
    TOLVIK_RES(SProvince107, u"นนทบุรี"),
    TOLVIK_RES(SProvince108, u"สมุทรปราการ"),
    TOLVIK_RES(SProvince200, u"นครนายก"),
    TOLVIK_RES(SProvince201, u"ปราจีนบุรี"),
    TOLVIK_RES(SProvince202, u"ฉะเชิงเทรา"),
    TOLVIK_RES(SProvince203, u"ชลบุรี"),
    TOLVIK_RES(SProvince204, u"ระยอง"),
    TOLVIK_RES(SProvince205, u"จันทบุรี"),
    TOLVIK_RES(SProvince206, u"ตราด"),
    TOLVIK_RES(SProvince207, u"สระแก้ว"),
    TOLVIK_RES(SProvince300, u"ชัยภูมิ"),
    TOLVIK_RES(SProvince301, u"ยโสธร"),
    TOLVIK_RES(SProvince302, u"อุบลราชธานี"),
    TOLVIK_RES(SProvince303, u"ศรีสะเกษ"),
    TOLVIK_RES(SProvince304, u"บุรีรัมย์"),
    TOLVIK_RES(SProvince305, u"นครราชสีมา"),
    TOLVIK_RES(SProvince306, u"สุรินทร์"),
    TOLVIK_RES(SProvince307, u"อำนาจเจริญ"),
    TOLVIK_RES(SProvince308, u"หนองบัวลำภู"),
    TOLVIK_RES(SProvince309, u"บึงกาฬ"),
    TOLVIK_RES(SProvince400, u"หนองคาย"),
    TOLVIK_RES(SProvince401, u"เลย"),
    TOLVIK_RES(SProvince402, u"อุดรธานี"),
    TOLVIK_RES(SProvince403, u"นครพนม"),
    TOLVIK_RES(SProvince404, u"สกลนคร"),
    TOLVIK_RES(SProvince405, u"ขอนแก่น"),
    TOLVIK_RES(SProvince406, u"กาฬสินธุ์"),
    TOLVIK_RES(SProvince407, u"มหาสารคาม"),
    TOLVIK_RES(SProvince408, u"ร้อยเอ็ด"),
    TOLVIK_RES(SProvince409, u"มุกดาหาร"),
    TOLVIK_RES(SProvince500, u"เชียงราย"),
    TOLVIK_RES(SProvince501, u"แม่ฮ่องสอน"),
    TOLVIK_RES(SProvince502, u"เชียงใหม่"),
    TOLVIK_RES(SProvince503, u"พะเยา"),
    TOLVIK_RES(SProvince504, u"น่าน"),
    TOLVIK_RES(SProvince505, u"ลำพูน"),
    TOLVIK_RES(SProvince506, u"ลำปาง"),
    TOLVIK_RES(SProvince507, u"แพร่"),
    TOLVIK_RES(SProvince600, u"อุตรดิตถ์"),
    TOLVIK_RES(SProvince601, u"สุโขทัย"),
    TOLVIK_RES(SProvince602, u"ตาก"),
    TOLVIK_RES(SProvince603, u"พิษณุโลก"),
    TOLVIK_RES(SProvince604, u"กำแพงเพชร"),
    TOLVIK_RES(SProvince605, u"พิจิตร"),
    TOLVIK_RES(SProvince606, u"เพชรบูรณ์"),
    TOLVIK_RES(SProvince607, u"นครสวรรค์"),
    TOLVIK_RES(SProvince608, u"อุทัยธานี"),
    TOLVIK_RES(SProvince700, u"สุพรรณบุรี"),
    TOLVIK_RES(SProvince701, u"กาญจนบุรี"),
    TOLVIK_RES(SProvince702, u"นครปฐม"),
    TOLVIK_RES(SProvince703, u"ราชบุรี"),
    TOLVIK_RES(SProvince704, u"สมุทรสาคร"),
    TOLVIK_RES(SProvince705, u"สมุทรสงคราม"),
    TOLVIK_RES(SProvince706, u"เพชรบุรี"),
    TOLVIK_RES(SProvince707, u"ประจวบคีรีขันธ์"),
    TOLVIK_RES(SProvince800, u"ชุมพร"),
    TOLVIK_RES(SProvince801, u"ระนอง"),
    TOLVIK_RES(SProvince802, u"สุราษฎร์ธานี"),
    TOLVIK_RES(SProvince803, u"พังงา"),
    TOLVIK_RES(SProvince804, u"นครศรีธรรมราช"),
    TOLVIK_RES(SProvince805, u"กระบี่"),
    TOLVIK_RES(SProvince806, u"ภูเก็ต"),
    TOLVIK_RES(SProvince900, u"พัทลุง"),
    TOLVIK_RES(SProvince901, u"ตรัง"),
    TOLVIK_RES(SProvince902, u"สงขลา"),
    TOLVIK_RES(SProvince903, u"สตูล"),
    TOLVIK_RES(SProvince904, u"ปัตตานี"),
    TOLVIK_RES(SProvince905, u"ยะลา"),
    TOLVIK_RES(SProvince906, u"นราธิวาส"),
    }};
    return resources;
}

#undef TOLVIK_RES
// clang-format on

std::array<TLicenseCode, 91> BuildCodes() {
    TResources& resources = Resources();
    static constexpr std::u16string_view codes[] = {
        u"1",   u"2",   u"11",     u"12",  u"13",  u"14",  u"21",  u"22",  u"23",  u"24",  u"30",
        u"40",  u"50",  u"600764", u"001", u"100", u"101", u"102", u"103", u"104", u"105", u"106",
        u"107", u"108", u"200",    u"201", u"202", u"203", u"204", u"205", u"206", u"207", u"300",
        u"301", u"302", u"303",    u"304", u"305", u"306", u"307", u"308", u"309", u"400", u"401",
        u"402", u"403", u"404",    u"405", u"406", u"407", u"408", u"409", u"500", u"501", u"502",
        u"503", u"504", u"505",    u"506", u"507", u"600", u"601", u"602", u"603", u"604", u"605",
        u"606", u"607", u"608",    u"700", u"701", u"702", u"703", u"704", u"705", u"706", u"707",
        u"800", u"801", u"802",    u"803", u"804", u"805", u"806", u"900", u"901", u"902", u"903",
        u"904", u"905", u"906",
    };
    std::array<TLicenseCode, 91> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = TLicenseCode{codes[i], &resources[i]};
    }
    return table;
}

} // namespace

TResourceString* FindResString(std::string_view name) {
    const auto it = std::find_if(Resources().begin(), Resources().end(),
                                 [name](const TResourceString& r) { return name == r.Name; });
    return it == Resources().end() ? nullptr : &*it;
}

bool ReplaceResString(std::string_view name, std::u16string text) {
    TResourceString* resource = FindResString(name);
    if (resource == nullptr) {
        return false;
    }
    resource->Text = std::move(text);
    return true;
}

void ResetResStrings() {
    for (TResourceString& resource : Resources()) {
        resource.Text = resource.DefaultText;
    }
}

std::span<const TLicenseCode> LicenseCodes() {
    static const std::array<TLicenseCode, 91> codes = BuildCodes();
    return codes;
}

} // namespace tolvik
