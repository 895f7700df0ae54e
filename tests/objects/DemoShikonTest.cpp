/*
 * Runs the four-soul choice list on the demo game's layouts, pictures, sounds and settings. The
 * first test settles the list, checks that every jewel is drawn and that hovering changes one. It
 * then chooses the third box, follows the chosen sequence with its sound, link and emblems, and
 * waits for the list to finish. The second test checks that long captions wrap within the
 * horizontal extent of their own box. Draw renders only; the tests call Update themselves.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "input/KeyCode.h"
#include "objects/BoardObject.h"
#include "objects/ShikonSelectBoxParts.h"
#include "objects/ShikonSelectObject.h"
#include "tests/objects/TextFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The demo game's four-soul layouts, pictures and sounds, as the build made
// them, drawn at the game's size with the game's settings.
class DemoShikonTest : public TextTesting::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
        settings = std::make_unique<Setting::SettingManager>();
        ASSERT_TRUE(settings->Load(Testing::GameDir()));
        sound = Testing::MakeManualSoundManager();
    }
    void TearDown() override
    {
        sound.reset();
        settings.reset();
        files.reset();
        TextFixture::TearDown();
    }

    std::vector<uint32_t> Draw(Objects::ShikonSelectObject& list)
    {
        return Render(0x000000u, [&] { list.Draw(); });
    }


    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Audio::SoundManager> sound;
};

TEST_F(DemoShikonTest, FourJewelsAChosenSoulAndItsEmblems)
{
    Testing::LogCapture log;
    Objects::ShikonSelectObject list;
    list.Initialize();
    // The part after a semicolon names a box's soul, as 荒 does for the third. The fourth caption
    // has none.
    list.Create({"光を信じる;幸", "手を取り合う;和", "立ち向かう;荒", "ただ見送る"});
    ASSERT_EQ(list.GetShikonBoxes().size(), 4u);
    // 51 updates bring the list to Waiting.
    for (int i = 0; i < 51; ++i)
        list.Update();
    ASSERT_EQ(list.GetState(), Objects::Waiting);

    // Every jewel is on screen and drawn, and a hovered one looks different.
    std::vector<int> centres;
    for (const Objects::ShikonSelectBoxParts* box : list.GetShikonBoxes()) {
        const Objects::Object* jewel = box->GetJewel();
        ASSERT_NE(jewel, nullptr);
        EXPECT_GT(box->GetText().GetLetterCount(), 0u);
        // The sample x is the jewel's left plus 52, and the reads below look 8 pixels left of
        // that.
        centres.push_back(static_cast<int>(jewel->x) + 52);
        ASSERT_LT(centres.back(), kWidth);
    }
    // One sample row, taken from the first jewel, is used for all four jewels.
    const int jewelY = static_cast<int>(list.GetShikonBoxes()[0]->GetJewel()->y) + 24;
    const auto normal = Draw(list);
    for (int x : centres)
        EXPECT_NE(At(normal, x - 8, jewelY), 0u) << x;
    // Left from the first box wraps to the fourth, index 3.
    list.OnKeyDown(Input::DIK_LEFT);
    list.Update();
    EXPECT_EQ(list.GetCursor(), 3);
    const auto hovered = Draw(list);
    EXPECT_NE(At(hovered, centres[3] - 8, jewelY), At(normal, centres[3] - 8, jewelY));

    // 荒 on the third box: the link is wiped in and the emblems drawn.
    list.OnKeyDown(Input::DIK_LEFT);
    // The earlier Left moves the cursor from 3 to the third box, index 2, before Return.
    list.OnKeyDown(Input::DIK_RETURN);
    // The state changes as Return is handled, before any update.
    ASSERT_EQ(list.GetState(), Objects::ChosenSequence);
    EXPECT_TRUE(sound->Exists("S_se_016"));
    // The link width is already set; the 25 updates below wipe it in.
    EXPECT_EQ(list.GetLinkWidth(), 200);
    for (int i = 0; i < 25; ++i)
        list.Update();
    ASSERT_NE(list.GetGrayEmblem(), nullptr);
    ASSERT_NE(list.GetCircleEmblem(), nullptr);
    const auto sequence = Draw(list);
    const Drawing::TextureBoard* gray = list.GetGrayEmblem();
    // The grey emblem's centre pixel is not the black background.
    EXPECT_NE(At(sequence, gray->x + gray->GetWidth() / 2, gray->y + gray->GetHeight() / 2), 0u);
    // 102 more updates end the sequence; the cursor still reports the chosen box.
    for (int i = 0; i < 51 + 51; ++i)
        list.Update();
    EXPECT_TRUE(list.IsFinished());
    EXPECT_EQ(list.GetCursor(), 2);
    EXPECT_FALSE(log.Contains("error")) << "the demo's files are all there";
    EXPECT_FALSE(log.Contains("failed"));
    // Checks for the Japanese failure word as well as the English ones.
    EXPECT_FALSE(log.Contains("失敗"));
}

// Captions longer than a box wrap inside it: every caption's pixels lie in
// its own box, none reaches the next one.
TEST_F(DemoShikonTest, EachCaptionWrapsInsideItsOwnBox)
{
    Objects::ShikonSelectObject list;
    list.Initialize();
    // Mixed Japanese and Latin captions, each longer than a box line.
    list.Create({"光を信じて最後まで歩き続ける;幸", "Hold hands with everyone here;和", "立ち向かうfor the town;荒",
                 "ただ静かに見送ってから帰る"});
    ASSERT_EQ(list.GetShikonBoxes().size(), 4u);
    for (int i = 0; i < 51; ++i)
        list.Update();
    Draw(list); // the boxes hand their alpha to their captions as they draw
    for (Objects::ShikonSelectBoxParts* box : list.GetShikonBoxes()) {
        // The layout's collision_dummy child gives the box's horizontal extent.
        const Objects::Object* area = box->GetLayout().FindChild("collision_dummy");
        ASSERT_NE(area, nullptr);
        Objects::Text& caption = box->GetText();
        SCOPED_TRACE(caption.text);
        // A last letter below the first line shows that the caption wrapped.
        EXPECT_GT(caption.GetLetter(caption.GetLetterCount() - 1)->y, 0) << "the caption wraps";
        // The caption is rendered on its own, so every lit pixel belongs to it.
        const auto drawn = Render(0x000000u, [&] { caption.Draw(); });
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (At(drawn, x, y) == 0)
                    continue;
                // Only x is tested, as a half-open range [x, x + width); rows above or below the
                // box still count as inside.
                const bool in = x >= area->x && x < area->x + static_cast<float>(area->GetWidth());
                (in ? inside : outside) += 1;
            }
        // At least 100 lit pixels, so an undrawn caption cannot pass with zero outside.
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
}

} // namespace
