#pragma once

#include "cardreader/DecimalDigits.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace tolvik {

// One licence code with the name of its replaceable resource and the resource's default
// (Thai) text.
struct TLicenseCodeEntry {
    std::u16string_view Code;
    const char* Name;
    const char16_t* Text;
};

// Every code, in table order: sex, licence class, country, province.
// Laid out by hand: one code a line, as a table.
// clang-format off
inline constexpr TLicenseCodeEntry LicenseCodeTable[] = {
    {u"1", "SSex1", u"ชาย"},
    {u"2", "SSex2", u"หญิง"},
    {u"11", "SDrivingType11", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"},
    {u"12", "SDrivingType12", u"ผู้ขับรถส่วนบุคคลชนิดที่ 2"},
    {u"13", "SDrivingType13", u"ผู้ขับรถส่วนบุคคลชนิดที่ 3"},
    {u"14", "SDrivingType14", u"ผู้ขับรถส่วนบุคคลชนิดที่ 4"},
    {u"21", "SDrivingType21", u"ผู้ขับรถทุกประเภทชนิดที่ 1"},
    {u"22", "SDrivingType22", u"ผู้ขับรถทุกประเภทชนิดที่ 2"},
    {u"23", "SDrivingType23", u"ผู้ขับรถทุกประเภทชนิดที่ 3"},
    {u"24", "SDrivingType24", u"ผู้ขับรถทุกประเภทชนิดที่ 4"},
    {u"30", "SDrivingType30", u"ผู้เก็บค่าโดยสาร"},
    {u"40", "SDrivingType40", u"นายตรวจ"},
    {u"50", "SDrivingType50", u"ผู้บริการ"},
    {u"600764", "SCountry600764", u"ประเทศไทย Kingdom of Thailand"},
    {u"001", "SProvince001", u"กรุงเทพมหานคร"},
    {u"100", "SProvince100", u"ชัยนาท"},
    {u"101", "SProvince101", u"สิงห์บุรี"},
    {u"102", "SProvince102", u"ลพบุรี"},
    {u"103", "SProvince103", u"อ่างทอง"},
    {u"104", "SProvince104", u"สระบุรี"},
    {u"105", "SProvince105", u"พระนครศรีอยุธยา"},
    {u"106", "SProvince106", u"ปทุมธานี"},
    {u"107", "SProvince107", u"นนทบุรี"},
    {u"108", "SProvince108", u"สมุทรปราการ"},
    {u"200", "SProvince200", u"นครนายก"},
    {u"201", "SProvince201", u"ปราจีนบุรี"},
    {u"202", "SProvince202", u"ฉะเชิงเทรา"},
    {u"203", "SProvince203", u"ชลบุรี"},
    {u"204", "SProvince204", u"ระยอง"},
    {u"205", "SProvince205", u"จันทบุรี"},
    {u"206", "SProvince206", u"ตราด"},
    {u"207", "SProvince207", u"สระแก้ว"},
    {u"300", "SProvince300", u"ชัยภูมิ"},
    {u"301", "SProvince301", u"ยโสธร"},
    {u"302", "SProvince302", u"อุบลราชธานี"},
    {u"303", "SProvince303", u"ศรีสะเกษ"},
    {u"304", "SProvince304", u"บุรีรัมย์"},
    {u"305", "SProvince305", u"นครราชสีมา"},
    {u"306", "SProvince306", u"สุรินทร์"},
    {u"307", "SProvince307", u"อำนาจเจริญ"},
    {u"308", "SProvince308", u"หนองบัวลำภู"},
    {u"309", "SProvince309", u"บึงกาฬ"},
    {u"400", "SProvince400", u"หนองคาย"},
    {u"401", "SProvince401", u"เลย"},
    {u"402", "SProvince402", u"อุดรธานี"},
    {u"403", "SProvince403", u"นครพนม"},
    {u"404", "SProvince404", u"สกลนคร"},
    {u"405", "SProvince405", u"ขอนแก่น"},
    {u"406", "SProvince406", u"กาฬสินธุ์"},
    {u"407", "SProvince407", u"มหาสารคาม"},
    {u"408", "SProvince408", u"ร้อยเอ็ด"},
    {u"409", "SProvince409", u"มุกดาหาร"},
    {u"500", "SProvince500", u"เชียงราย"},
    {u"501", "SProvince501", u"แม่ฮ่องสอน"},
    {u"502", "SProvince502", u"เชียงใหม่"},
    {u"503", "SProvince503", u"พะเยา"},
    {u"504", "SProvince504", u"น่าน"},
    {u"505", "SProvince505", u"ลำพูน"},
    {u"506", "SProvince506", u"ลำปาง"},
    {u"507", "SProvince507", u"แพร่"},
    {u"600", "SProvince600", u"อุตรดิตถ์"},
    {u"601", "SProvince601", u"สุโขทัย"},
    {u"602", "SProvince602", u"ตาก"},
    {u"603", "SProvince603", u"พิษณุโลก"},
    {u"604", "SProvince604", u"กำแพงเพชร"},
    {u"605", "SProvince605", u"พิจิตร"},
    {u"606", "SProvince606", u"เพชรบูรณ์"},
    {u"607", "SProvince607", u"นครสวรรค์"},
    {u"608", "SProvince608", u"อุทัยธานี"},
    {u"700", "SProvince700", u"สุพรรณบุรี"},
    {u"701", "SProvince701", u"กาญจนบุรี"},
    {u"702", "SProvince702", u"นครปฐม"},
    {u"703", "SProvince703", u"ราชบุรี"},
    {u"704", "SProvince704", u"สมุทรสาคร"},
    {u"705", "SProvince705", u"สมุทรสงคราม"},
    {u"706", "SProvince706", u"เพชรบุรี"},
    {u"707", "SProvince707", u"ประจวบคีรีขันธ์"},
    {u"800", "SProvince800", u"ชุมพร"},
    {u"801", "SProvince801", u"ระนอง"},
    {u"802", "SProvince802", u"สุราษฎร์ธานี"},
    {u"803", "SProvince803", u"พังงา"},
    {u"804", "SProvince804", u"นครศรีธรรมราช"},
    {u"805", "SProvince805", u"กระบี่"},
    {u"806", "SProvince806", u"ภูเก็ต"},
    {u"900", "SProvince900", u"พัทลุง"},
    {u"901", "SProvince901", u"ตรัง"},
    {u"902", "SProvince902", u"สงขลา"},
    {u"903", "SProvince903", u"สตูล"},
    {u"904", "SProvince904", u"ปัตตานี"},
    {u"905", "SProvince905", u"ยะลา"},
    {u"906", "SProvince906", u"นราธิวาส"},
};
// clang-format on

// A code's key: its digits' value and its length, so that "1", "01" and "001" stay
// different codes; 0 for anything but one to six decimal digits.
constexpr std::uint32_t LicenseCodeKey(std::u16string_view code) {
    const std::optional<std::uint32_t> value =
        code.size() <= 6 ? DecimalValue(code) : std::optional<std::uint32_t>();
    return value ? *value * 8 + std::uint32_t(code.size()) : 0;
}

namespace detail {

constexpr bool NameEndsWithCode(const TLicenseCodeEntry& entry) {
    const std::string_view name(entry.Name);
    if (name.size() < entry.Code.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - entry.Code.size());
    return std::equal(tail.begin(), tail.end(), entry.Code.begin(), entry.Code.end(),
                      [](char a, char16_t b) { return char16_t(a) == b; });
}

constexpr bool EveryCodeIsWellFormed() {
    return std::all_of(std::begin(LicenseCodeTable), std::end(LicenseCodeTable),
                       [](const TLicenseCodeEntry& entry) {
                           return LicenseCodeKey(entry.Code) != 0 && NameEndsWithCode(entry);
                       });
}

} // namespace detail

static_assert(std::size(LicenseCodeTable) == 91);
static_assert(detail::EveryCodeIsWellFormed(),
              "every code is one to six digits and ends its resource's name");

namespace detail {

constexpr bool KeysAreApartModulo(std::uint32_t modulus) {
    std::array<bool, 4096> taken{};
    for (const TLicenseCodeEntry& entry : LicenseCodeTable) {
        const std::uint32_t slot = LicenseCodeKey(entry.Code) % modulus;
        if (taken[slot]) {
            return false;
        }
        taken[slot] = true;
    }
    return true;
}

// The smallest table size, from the number of codes up, at which every key falls into a
// slot of its own: the lookup is then one division and one comparison.
constexpr std::uint32_t SlotCount() {
    for (std::uint32_t modulus = std::size(LicenseCodeTable); modulus <= 4096; ++modulus) {
        if (KeysAreApartModulo(modulus)) {
            return modulus;
        }
    }
    return 0;
}

} // namespace detail

inline constexpr std::uint32_t LicenseCodeSlotCount = detail::SlotCount();
static_assert(LicenseCodeSlotCount != 0, "no slot table up to 4096 keeps the codes apart");

// A slot of the code lookup: the key that belongs there and its place in the table.
struct TLicenseCodeSlot {
    std::uint32_t Key = 0; // 0: no code
    std::uint8_t Index = 0;
};

// Every code's key in the slot key % LicenseCodeSlotCount, made at compile time.
inline constexpr auto LicenseCodeSlots = [] {
    std::array<TLicenseCodeSlot, LicenseCodeSlotCount> slots{};
    for (std::size_t i = 0; i < std::size(LicenseCodeTable); ++i) {
        const std::uint32_t key = LicenseCodeKey(LicenseCodeTable[i].Code);
        slots[key % LicenseCodeSlotCount] = {key, std::uint8_t(i)};
    }
    return slots;
}();

// The code's place in the table, or -1 when it is not in the table.
constexpr int FindLicenseCode(std::u16string_view code) {
    const std::uint32_t key = LicenseCodeKey(code);
    const TLicenseCodeSlot& slot = LicenseCodeSlots[key % LicenseCodeSlotCount];
    return key != 0 && slot.Key == key ? slot.Index : -1;
}

static_assert(FindLicenseCode(u"600764") == 13 && FindLicenseCode(u"1") == 0 &&
              FindLicenseCode(u"01") == -1 && FindLicenseCode(u"") == -1);

} // namespace tolvik
