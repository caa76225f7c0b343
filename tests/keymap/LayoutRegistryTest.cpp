/*
 * Checks LayoutRegistry against the system's xkb-data and against a registry the test writes under
 * XDG_CONFIG_HOME. Each case parses an id with LayoutName and asks the registry whether the id is
 * listed and which language it carries. The fixture writes two rules files into a temporary folder
 * and points XDG_CONFIG_HOME at it in SetUp. A registry must be built only after that, since its
 * files are found through the variable; TearDown restores the variable and deletes the folder.
 */
#include "keymap/LayoutRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using tolvik::keymap::LayoutName;
using tolvik::keymap::LayoutRegistry;
using tolvik::keymap::RegistryEntry;

// An id that does not parse fails the test and yields a default entry, so the case then checks
// that default.
RegistryEntry Find(const LayoutRegistry& registry, const std::string& id) {
    const std::optional<LayoutName> name = LayoutName::Parse(id);
    EXPECT_TRUE(name) << id;
    return name ? registry.Find(*name) : RegistryEntry{};
}

// The system's registry (xkb-data) lists the layouts desktops offer, not the other files
// of its symbols folder.
TEST(LayoutRegistry, ListsTheSystemsLayoutsAndVariants) {
    const LayoutRegistry registry;
    ASSERT_FALSE(registry.Files().empty());
    struct Case {
        const char* id;
        bool listed;
        const char* language;
    };
    // th(bogus) is not listed yet carries tha, its layout's language, so an unknown variant still
    // reports the layout's language.
    for (const Case& c :
         {Case{"th", true, "tha"}, Case{"th(tis)", true, "tha"}, Case{"th(pat)", true, "tha"},
          Case{"ru", true, "rus"}, Case{"de(nodeadkeys)", true, "deu"}, Case{"fr", true, "fra"},
          Case{"us", true, "eng"}, Case{"us(intl)", true, "eng"}, Case{"pc", false, ""},
          Case{"capslock", false, ""}, Case{"empty", false, ""}, Case{"th(bogus)", false, "tha"}}) {
        SCOPED_TRACE(c.id);
        const RegistryEntry entry = Find(registry, c.id);
        EXPECT_EQ(entry.Listed(), c.listed);
        EXPECT_EQ(entry.language, c.language);
    }
}

// A registry of the user's own (XDG_CONFIG_HOME/xkb), before the system's: its layouts, the
// variants a later file adds, the variant's language before the layout's, and what the file
// does not list from the system's registry.
class UsersRegistry : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvik-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FConfig = pattern;
        std::filesystem::create_directories(FConfig / "xkb/rules");
        // The zz layout lists tha, padded with blanks, then eng, and the expected language is tha:
        // the first one, trimmed. The model zz and the option group yy must not count as layouts.
        std::ofstream(FConfig / "xkb/rules/evdev.xml") << R"(<?xml version="1.0"?>
<!DOCTYPE xkbConfigRegistry SYSTEM "xkb.dtd">
<xkbConfigRegistry version="1.1">
  <modelList><model><configItem><name>zz</name></configItem></model></modelList>
  <layoutList>
    <layout>
      <configItem><name>zz</name><languageList><iso639Id> tha </iso639Id><iso639Id>eng</iso639Id></languageList></configItem>
      <variantList>
        <variant><configItem><name>de</name><languageList><iso639Id>deu</iso639Id></languageList></configItem></variant>
        <variant><configItem><name>plain</name><description>Z &amp; Z</description></configItem></variant>
      </variantList>
    </layout>
    <layout><configItem><name>nolanguage</name><shortDescription/></configItem></layout>
  </layoutList>
  <optionList><group><configItem><name>yy</name></configItem></group></optionList>
</xkbConfigRegistry>
)";
        // A later file names zz again only to add the variant extra; it restates none of the
        // layout's languages.
        std::ofstream(FConfig / "xkb/rules/evdev.extras.xml") << R"(<?xml version="1.0"?>
<xkbConfigRegistry version="1.1">
  <layoutList>
    <layout>
      <configItem><name>zz</name></configItem>
      <variantList><variant><configItem><name>extra</name></configItem></variant></variantList>
    </layout>
  </layoutList>
</xkbConfigRegistry>
)";
        // The old value, or its absence, is kept so TearDown can put the environment back for
        // later tests.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        FOldConfigHome = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", FConfig.c_str(), 1);
    }

    void TearDown() override {
        if (FOldConfigHome) {
            setenv("XDG_CONFIG_HOME", FOldConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::filesystem::remove_all(FConfig);
    }

    std::filesystem::path FConfig;
    std::optional<std::string> FOldConfigHome;
};

TEST_F(UsersRegistry, ComesFirstAndAddsToTheSystems) {
    const LayoutRegistry registry;
    // The user's two files come first, in that order, then at least one of the system's.
    ASSERT_GE(registry.Files().size(), 3u);
    EXPECT_EQ(registry.Files()[0], (FConfig / "xkb/rules/evdev.xml").string());
    EXPECT_EQ(registry.Files()[1], (FConfig / "xkb/rules/evdev.extras.xml").string());
    struct Case {
        const char* id;
        bool listed;
        const char* language;
    };
    // zz(plain) and zz(extra) have no language of their own and take tha from zz. nolanguage is
    // listed with an empty language, yy is only an option group, and th still comes from the
    // system's registry.
    for (const Case& c :
         {Case{"zz", true, "tha"}, Case{"zz(de)", true, "deu"}, Case{"zz(plain)", true, "tha"},
          Case{"zz(extra)", true, "tha"}, Case{"zz(none)", false, "tha"},
          Case{"nolanguage", true, ""}, Case{"yy", false, ""}, Case{"th", true, "tha"}}) {
        SCOPED_TRACE(c.id);
        const RegistryEntry entry = Find(registry, c.id);
        EXPECT_EQ(entry.Listed(), c.listed);
        EXPECT_EQ(entry.language, c.language);
    }
}

// A file cut short lists what it holds before the break and no more.
TEST_F(UsersRegistry, ABrokenFileEndsWhereItBreaks) {
    // Replaces the user's file with one cut off inside a name, and removes the extras file so that
    // nothing else lists zz.
    std::ofstream(FConfig / "xkb/rules/evdev.xml")
        << "<xkbConfigRegistry><layoutList><layout><configItem><name>zz</name>"
           "<languageList><iso639Id>tha</iso639Id></languageList></configItem></layout>"
           "<layout><configItem><name>broken";
    std::filesystem::remove(FConfig / "xkb/rules/evdev.extras.xml");
    const LayoutRegistry registry;
    EXPECT_TRUE(Find(registry, "zz").Listed());
    EXPECT_EQ(Find(registry, "zz").language, "tha");
    EXPECT_FALSE(Find(registry, "broken").Listed());
}

} // namespace
