/*
 * Opens choice lists built from the demo game's own layouts, pictures and settings, and checks
 * their bars and the choosing. SetUp roots a file manager at the game folder, loads its settings,
 * and creates an input manager and a manual sound manager. TearDown releases these in reverse
 * order before the base fixture. Frame advances the list by one update, then renders its Draw over
 * black.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/SelectBoxParts.h"
#include "objects/SelectObject.h"
#include "objects/TextMarkup.h"
#include "tests/objects/TextFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The demo game's choice layouts and pictures, as the build assembled them,
// with its own settings, drawn at the game's size.
class DemoChoiceTest : public TextTesting::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The file manager's root is the game folder with a trailing slash.
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
        settings = std::make_unique<Setting::SettingManager>();
        // If the demo settings fail to load, the test stops here, since the choice sound is named
        // in those settings.
        ASSERT_TRUE(settings->Load(Testing::GameDir()));
        input = std::make_unique<Input::InputManager>();
        sound = Testing::MakeManualSoundManager();
    }
    void TearDown() override
    {
        sound.reset();
        input.reset();
        settings.reset();
        files.reset();
        TextFixture::TearDown();
    }

    // One Update per rendered frame, so the list's animation moves in step with the pictures
    // taken.
    std::vector<uint32_t> Frame(Objects::SelectObject& list)
    {
        list.Update();
        return Render(0x000000u, [&] { list.Draw(); });
    }


    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Input::InputManager> input;
    std::unique_ptr<Audio::SoundManager> sound;
};

TEST_F(DemoChoiceTest, ThreeAndTwoChoicesAreLaidOutAndChosen)
{
    Testing::LogCapture log;
    for (const std::vector<std::string>& choices :
         {std::vector<std::string>{"庭を散歩する", "本を読む", "お茶にする"},
          std::vector<std::string>{"もう少しここにいる", "先へ進む"}}) {
        Objects::SelectObject list;
        list.Initialize();
        // Sounds left from the previous list are released, so the Exists check below sees only
        // this list's sound.
        sound->ReleaseAll();
        list.Create(choices);
        ASSERT_EQ(list.GetBoxes().size(), choices.size());
        EXPECT_TRUE(sound->Exists(settings->System.SelectBoxSe)) << "the game's choice sound plays as the list opens";
        std::vector<uint32_t> px;
        // 27 frames bring the list to Waiting; px keeps the last one for the pixel checks.
        for (int i = 0; i < 27; ++i)
            px = Frame(list);
        ASSERT_EQ(list.GetState(), Objects::Waiting);

        for (size_t i = 0; i < choices.size(); ++i) {
            const auto* button = dynamic_cast<Controls::Button*>(list.GetBoxes()[i]->GetButton());
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->width, 560);
            EXPECT_EQ(button->height, 52);
            // Letters are counted per character, not per byte of the UTF-8 text.
            EXPECT_EQ(list.GetBoxes()[i]->GetText().GetLetterCount(), Objects::SplitCharacters(choices[i]).size());
            // Every bar is on screen and drawn: its middle is not the black
            // background, and the cursor bar (the first) differs from the rest.
            const int cx = static_cast<int>(button->x) + 500;
            // The sample point is 500 pixels into the bar and 26 down, half of its 52-pixel
            // height.
            const int cy = static_cast<int>(button->y) + 26;
            ASSERT_LT(cy, kHeight);
            EXPECT_NE(At(px, cx, cy), 0u) << i;
            if (i > 0) {
                const auto* first = list.GetBoxes()[0]->GetButton();
                EXPECT_NE(At(px, cx, cy), At(px, cx, static_cast<int>(first->y) + 26)) << i;
            }
        }
        // The last box by the keys, then Enter: the list reports it.
        list.OnKeyDown(Input::DIK_UP);
        // Up from the first box wraps to the last one, so the cursor afterwards is 2 for three
        // choices and 1 for two.
        list.OnKeyDown(Input::DIK_RETURN);
        // 26 frames, enough for the chosen list to report IsFinished.
        for (int i = 0; i < 26; ++i)
            Frame(list);
        EXPECT_TRUE(list.IsFinished());
        EXPECT_EQ(list.GetCursor(), static_cast<int>(choices.size()) - 1);
    }
    EXPECT_FALSE(log.Contains("error")) << "the demo's files are all there";
    EXPECT_FALSE(log.Contains("failed"));
}

} // namespace
