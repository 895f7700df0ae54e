#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "data/Preference.h"
#include "data/SaveManager.h"
#include "effects/EffectManager.h"
#include "effects/catalogue/ExplosionEffect.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/OwnedBoard.h"
#include "graphics/TextureBoardManager.h"
#include "graphics/Screen.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/ResourcePaths.h"
#include "scenario/commands/SetCommand.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/scenario/PictureCommandFixture.h"

// A save holds the scene at rest: whatever an effect does to the pictures
// while it runs (a shake, a drift, a jolt, a fade, an overlay), a save taken
// at any update of its life and loaded again draws, once every effect is
// over, the very frame of the scene that was never saved.
namespace {

class SavedAtRestTest : public Testing::PictureCommandFixture {
protected:
    static constexpr int kSlot = 12;

    void SetUp() override
    {
        PictureCommandFixture::SetUp();
        // The scene's two pictures are decoded once for all the cases: a
        // live board keeps each texture shared.
        Drawing::TextureBoardManager& boards = *Drawing::TextureBoardManager::GetInstance();
        for (const char* picture : {"Background/bg_demo.png", "Character/girl_sheet.png"})
            m_held.emplace_back(boards.CreateBoardFromImage(Objects::TextureFolder() + picture));
    }
    void TearDown() override { m_held.clear(); }

    // A background and a character, placed at once; the character's eyes do
    // not blink (a blink is random, and would differ between the runs).
    void SetScene()
    {
        Effects::EffectManager::GetInstance()->ClearAll(&rig.Scene());
        Objects().Clear();
        // The speaker's line is where a load resumes: the pictures come from
        // the rows alone, as they do after a page.
        Run({"<set position=\"背景下\" object=\"bg_demo.png\">", "<set position=\"立ち絵右\" object=\"friend\">",
             "＠友人"},
            Scenario::PlaySkipRead);
        Conductor().playMode = Scenario::PlayNormal;
        StillEyes();
    }
    void StillEyes()
    {
        for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer)
            for (Objects::Object* object : Layer(layer))
                if (auto* character = dynamic_cast<Objects::Character*>(object))
                    character->eyes.blinkEnabled = 0;
    }
    Effects::Effect* Place(const std::string& name, const std::string& argument, const std::string& position)
    {
        Effects::Effect* effect =
            Effects::EffectManager::GetInstance()->CreateEffect(name, position, argument, &rig.Scene());
        if (effect == nullptr || !Effects::Effect::AddToLayer(effect))
            return nullptr;
        return effect;
    }
    // A save as the save screen takes it: called over the scenario, which
    // then is not the current scene and stands still meanwhile.
    bool SaveUnderAScreen()
    {
        Scenes::SceneManager& scenes = rig.Manager();
        // No cross-fade: the frames compared are the scene's own.
        Testing::Preference().screenfade = 0;
        auto* screen = new Scenes::Scene();
        scenes.CallScene(screen, &rig.Scene());
        rig.Frame();
        const bool saved = IO::SaveManager::GetInstance()->SaveToSlot(kSlot);
        scenes.ReturnScene(screen);
        return saved;
    }
    bool SaveAndLoad()
    {
        IO::SaveManager& saves = *IO::SaveManager::GetInstance();
        if (!saves.SaveToSlot(kSlot) || !saves.LoadSlot(kSlot))
            return false;
        StillEyes();
        return true;
    }
    // Every effect goes (those that end by themselves have by now), and the
    // frame after is drawn.
    Testing::Picture EndedFrame()
    {
        Effects::EffectManager::GetInstance()->ClearAll(&rig.Scene());
        rig.Frame();
        return Drawn();
    }
    Testing::Picture Drawn()
    {
        rig.DrawFrame();
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    }
    static size_t Differing(const Testing::Picture& a, const Testing::Picture& b)
    {
        if (a.argb.size() != b.argb.size())
            return a.argb.size() + b.argb.size();
        size_t n = 0;
        for (size_t i = 0; i < a.argb.size(); ++i)
            n += a.argb[i] != b.argb[i] ? 1 : 0;
        return n;
    }

    std::vector<Drawing::OwnedBoard> m_held;
};

struct Case {
    const char* name;
    const char* argument;
    const char* position;
    // Updates after the save that both scenes run before the effects are
    // compared: enough for those that end by themselves to have ended, and
    // for a held picture to be reached.
    int settle;
    // Its picture, once the run-up is over, is fixed: the loaded scene is
    // also compared while it still runs, two updates after the load, with
    // the scene never saved holding (a load does not replay the run-up).
    bool held;
};

TEST_F(SavedAtRestTest, ASaveTakenWhileAnEffectRunsLoadsTheSceneAtRest)
{
    const Case cases[] = {
        // One picture shaken, swayed or set drifting.
        {"キャラ振動", "", "立ち絵右", 35, false},
        {"キャラ一回振動", "", "立ち絵右", 8, false},
        {"キャラ1回振動縦", "", "立ち絵右", 8, false},
        {"個別横揺れ", "slow", "背景下", 20, false},
        {"個別縦揺れ", "fast", "立ち絵右", 15, false},
        {"浮遊", "", "立ち絵右", 8, false},
        // The whole screen.
        {"画面振動", "", "", 35, false},
        {"横揺れ", "slow", "", 20, false},
        {"縦揺れ", "fast", "", 15, false},
        {"前揺れ", "slow", "", 30, false},
        {"画面揺らぎ", "", "背景下", 8, false},
        // Copies of a layer, and the jolt.
        {"ぼかし", "", "背景下", 45, true},
        {"夢世界改", "", "背景下", 45, true},
        {"爆発", "", "背景下", 90, false},
        // Overlays over the pictures.
        {"土煙", "", "", 8, false},
        {"黒煙", "", "", 8, false},
        {"妖怪明滅", "", "", 8, false},
        {"湯気", "", "", 8, false},
        {"下火", "", "エフェクト下", 8, false},
        {"変身", "", "立ち絵右", 110, false},
        {"妖気", "", "", 8, false},
        {"キャラ光る", "", "立ち絵右", 75, false},
        {"光の柱", "", "", 15, true},
        {"覗き", "", "", 8, false},
        {"シルエット", "狼", "", 185, true},
        // The backgrounds' fades and lights.
        {"背景フェード", "in", "背景下", 55, false},
        {"背景フェード", "out_fast", "背景下", 30, false},
        {"背景行灯", "bg_night", "", 8, false},
        {"空光る", "", "", 8, false},
        {"雷", "", "", 8, false},
        // Picture overlays.
        {"集中線", "", "", 8, false},
        {"血痕", "", "", 140, false},
        {"波動", "100;100;1", "", 150, false},
        {"神降し", "", "立ち絵右", 8, false},
        {"オーラ", "", "立ち絵右", 125, true},
        {"オーラ", "暗転", "立ち絵右", 125, true},
    };
    for (const Case& c : cases) {
        for (const int saveAt : {1, 6, 23}) {
            SCOPED_TRACE(std::string(c.name) + " " + c.argument + " saved at update " + std::to_string(saveAt));
            SetScene();
            ASSERT_NE(Place(c.name, c.argument, c.position), nullptr);
            rig.Frame(saveAt);
            ASSERT_TRUE(SaveUnderAScreen());

            // The scene never saved goes on.
            rig.Frame(c.settle);
            const Testing::Picture heldNeverSaved = c.held ? Drawn() : Testing::Picture();
            const Testing::Picture neverSaved = EndedFrame();

            ASSERT_TRUE(IO::SaveManager::GetInstance()->LoadSlot(kSlot));
            StillEyes();
            rig.Frame(c.held ? 2 : c.settle);
            if (c.held) {
                EXPECT_EQ(Differing(Drawn(), heldNeverSaved), 0u) << "while it holds";
            }
            Effects::EffectManager::GetInstance()->ClearAll(&rig.Scene());
            // Saved once more after the load: nothing the first load brought
            // back (a move target, say) carries a drift into later saves.
            ASSERT_TRUE(SaveAndLoad());
            EXPECT_EQ(Differing(EndedFrame(), neverSaved), 0u);
        }
    }
}

// A jolt moves what is drawn, not the section a background stands in: a
// "set" for that section replaces the jolted picture instead of stacking a
// second one over it.
TEST_F(SavedAtRestTest, ASetReplacesTheBackgroundAJoltIsMoving)
{
    SetScene();
    auto* explosion = dynamic_cast<Effects::ExplosionEffect*>(Place("爆発", "", "背景下"));
    ASSERT_NE(explosion, nullptr);
    Objects::BoardObject* jolted = explosion->GetTarget();
    ASSERT_NE(jolted, nullptr);
    ASSERT_TRUE(rig.FrameUntil([&] { return jolted->offsetX != 0.0f || jolted->offsetY != 0.0f; }, 60));
    ASSERT_NE(Scenario::SetCommand::LoadBackground("bg_demo.png", 0, 0, 0, &Objects(), 255), nullptr);
    EXPECT_TRUE(Objects().IsPendingDeletion(jolted));
}

} // namespace
