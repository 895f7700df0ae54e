#include <gtest/gtest.h>

#include "data/SettingManager.h"

namespace {

// Before the file is read every text is empty and every number 0, except the
// two font switches, which start on.
TEST(SettingDefaults, RecordsStartEmptyWithFontSwitchesOn)
{
    Setting::SettingManager settings;
    EXPECT_EQ(Setting::SettingManager::GetInstance(), &settings);
    EXPECT_EQ(settings.System.Window.Size.Width, 0);
    EXPECT_TRUE(settings.System.Window.Title.empty());
    EXPECT_EQ(settings.System.GameFps, 0);
    EXPECT_EQ(settings.System.DefaultFont.WithShadow, 1);
    EXPECT_EQ(settings.System.DefaultFont.WithLine, 1);
    EXPECT_EQ(settings.TextEdit.Font.WithLine, 1);
    EXPECT_TRUE(settings.TextBox.TextBox.empty());
    EXPECT_TRUE(settings.Voice.CharacterVoiceName.empty());
    Setting::TextBoxItem item;
    EXPECT_EQ(item.NameFont.WithShadow, 1);
    EXPECT_EQ(item.IsSlide, 0);
}

TEST(SettingDefaults, SingletonSlotClearedOnDelete)
{
    { Setting::SettingManager settings; }
    EXPECT_EQ(Setting::SettingManager::GetInstance(), nullptr);
}

} // namespace
