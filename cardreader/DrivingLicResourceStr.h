#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tolvik {

// A replaceable display text, one per licence code. Its default is the Thai text; a
// translation can replace it at run time without touching the code lookup.
struct TResourceString {
    const char* Name; // e.g. "SSex1", "SDrivingType11", "SProvince100"
    const char16_t* DefaultText;
    std::u16string Text; // the current text
};

// The current text of a resource.
inline const std::u16string& LoadResString(const TResourceString& resource) {
    return resource.Text;
}

// The resource of that name, or nullptr.
TResourceString* FindResString(std::string_view name);
// Replaces a resource's text; false when no resource has that name. For a translation:
// the programs themselves show the default texts and never call it.
bool ReplaceResString(std::string_view name, std::u16string text);
// Puts every resource back to its default text.
void ResetResStrings();

// One licence code and the resource of its display text.
struct TLicenseCode {
    std::u16string_view Code;
    const TResourceString* Resource;
};

// Every code, in table order: sex, licence class, country, province.
std::span<const TLicenseCode> LicenseCodes();

} // namespace tolvik
