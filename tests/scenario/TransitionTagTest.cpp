#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EffectManager.h"
#include "effects/transitions/ExchangeEffect.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "objects/TextBox.h"
#include "tests/effects/TransitionFamilies.h"
#include "tests/scenario/PictureCommandFixture.h"

// The scene transitions as a script plays them: the effect tag makes the
// Start and End partners from the demo game's effect table, the effect wait
// holds the scenario, and the scenario scene's window carries the lock.
namespace {

using EffectTests::TransitionFamily;

class TransitionTagTest : public Testing::PictureCommandFixture {
protected:
    Effects::EffectManager& Effects() { return *Effects::EffectManager::GetInstance(); }
    size_t Boards() { return Drawing::TextureBoardManager::GetInstance()->GetBoardCount(); }
    std::vector<std::string> TopLayer()
    {
        std::vector<std::string> names;
        for (const Objects::Object* object : Layer(24))
            names.push_back(object->name.empty() ? "(colour)" : object->name);
        return names;
    }
    Effects::ExchangeEffect* OnTop(const std::string& name)
    {
        return dynamic_cast<Effects::ExchangeEffect*>(Objects().FindInLayer(24, name));
    }
    Testing::Picture Drawn()
    {
        rig.DrawFrame();
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    }
    // The scene the transitions cover: the demo's street, drawn once so that
    // a capture has a last frame.
    void SetScene()
    {
        Run({"<set position=\"背景下\" object=\"bg_demo.png\">"});
        ASSERT_EQ(Layer(Objects::ObjectManager::LayerIndex("背景下")).size(), 1u);
        Drawn();
    }
    std::string Tag(const char* name, const char* argument = "")
    {
        std::string tag = std::string("<effect name=\"") + name + "\"";
        if (*argument != '\0')
            tag += std::string(" argument=\"") + argument + "\"";
        return tag + ">";
    }
};

class TransitionFamilyTagTest : public TransitionTagTest, public ::testing::WithParamInterface<TransitionFamily> {};

TEST_P(TransitionFamilyTagTest, StartHoldsTheScriptUntilCoveredAndEndUntilRevealed)
{
    const TransitionFamily& f = GetParam();
    SetScene();
    Objects::TextBox* box = rig.Box();
    ASSERT_NE(box, nullptr);
    const size_t boardsBefore = Boards();

    Run({Tag(f.start, f.argument)});
    EXPECT_EQ(State(), 7);
    EXPECT_EQ(box->locked, 1);
    EXPECT_EQ(TopLayer(), f.top);
    Effects::ExchangeEffect* main = OnTop(f.main);
    Effects::ExchangeEffect* start = OnTop(f.start);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Effects().GetCurrentExchangeEffect(), start);
    EXPECT_EQ(main->GetOwningScene(), &rig.Scene());

    int cover = 0;
    while (State() == 7 && cover < 400) {
        EXPECT_EQ(main->GetPhase(), 0) << cover;
        EXPECT_EQ(start->finished, 0) << cover;
        rig.Frame();
        ++cover;
    }
    EXPECT_EQ(cover, f.cover);
    EXPECT_EQ(main->GetPhase(), 1);
    EXPECT_EQ(Effects().GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(box->locked, 1); // until the End partner goes
    rig.Frame();
    EXPECT_EQ(State(), 2);

    // The scene is rebuilt under the cover: nothing of it shows.
    const Testing::Picture covered = Drawn();
    Run({"<set position=\"背景下\" object=\"bg_night.jpg\">"});
    rig.Frame(3);
    const Testing::Picture rebuilt = Drawn();
    for (const auto& [x, y] : {std::pair{0, 0}, {512, 288}, {1023, 575}, {300, 100}})
        EXPECT_EQ(rebuilt.Rgb(x, y), covered.Rgb(x, y)) << x << "," << y;
    ASSERT_TRUE(Objects().Contains(main));
    EXPECT_EQ(main->GetPhase(), 1);

    Run({Tag(f.end)});
    EXPECT_EQ(State(), 7);
    int reveal = 0;
    while (Objects().Contains(main) && reveal < 400) {
        EXPECT_EQ(State(), 7) << reveal;
        rig.Frame();
        ++reveal;
    }
    EXPECT_EQ(reveal, f.reveal);
    int lag = 0;
    while (!Layer(24).empty() && lag < 5) {
        rig.Frame();
        ++lag;
    }
    EXPECT_EQ(lag, f.partnersAfterMain);
    EXPECT_TRUE(Layer(24).empty());
    EXPECT_EQ(Effects().GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(box->locked, 0);
    EXPECT_TRUE(rig.FrameUntil([&] { return State() == 2; }, 3));
    EXPECT_EQ(Boards(), boardsBefore);
    EXPECT_EQ(rig.log.All(), "");
}

// The movie pair plays in real time against the rig's hand-driven clock; it
// is played with its own small movies among the effects' tests.
std::vector<TransitionFamily> FamiliesWithoutMovie()
{
    std::vector<TransitionFamily> families;
    for (const TransitionFamily& f : EffectTests::TransitionFamilies())
        if (f.cover >= 0)
            families.push_back(f);
    return families;
}

INSTANTIATE_TEST_SUITE_P(Families, TransitionFamilyTagTest, ::testing::ValuesIn(FamiliesWithoutMovie()),
                         EffectTests::TransitionFamilyName);

TEST_F(TransitionTagTest, ThePlainCaptureFreezesTheScreenAndFreesTheWindowAtItsFirstUpdate)
{
    SetScene();
    Objects::TextBox* box = rig.Box();
    ASSERT_NE(box, nullptr);
    const size_t boardsBefore = Boards();
    const Testing::Picture before = Drawn();
    box->locked = 1; // as a transition's Start left it

    // The demo's table does not mark it as a transition: the script goes on.
    Run({Tag("場面転換")});
    EXPECT_EQ(State(), 2);
    Effects::ExchangeEffect* plain = OnTop("場面転換");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPhase(), 1);
    EXPECT_EQ(Boards(), boardsBefore + 1);
    EXPECT_EQ(box->locked, 1);
    rig.Frame();
    EXPECT_EQ(box->locked, 0);
    Run({"<set position=\"背景下\" object=\"bg_night.jpg\">"});
    rig.Frame(3);
    const Testing::Picture frozen = Drawn();
    EXPECT_EQ(frozen.Rgb(512, 100), before.Rgb(512, 100));
    EXPECT_EQ(frozen.Rgb(900, 500), before.Rgb(900, 500));
    EXPECT_TRUE(Objects().Contains(plain));

    const size_t boardsWithNight = Boards();
    Run({"<clear target=\"effect\" argument=\"場面転換\">"});
    rig.Frame();
    EXPECT_TRUE(Layer(24).empty());
    EXPECT_EQ(Boards(), boardsWithNight - 1);
    EXPECT_NE(Drawn().Rgb(512, 100), before.Rgb(512, 100)); // the night street shows
}

TEST_F(TransitionTagTest, ASkipLeavesOutTheStartAndItsEndFindsNothingToReveal)
{
    SetScene();
    const size_t boardsBefore = Boards();
    for (const TransitionFamily& f : FamiliesWithoutMovie()) {
        SCOPED_TRACE(f.label);
        Run({Tag(f.start, f.argument), "<set position=\"背景下\" object=\"bg_night.jpg\">", Tag(f.end)},
            Scenario::PlaySkipAll);
        // The End partner holds the script one frame at most.
        rig.Frame(2);
        EXPECT_NE(State(), 7);
        EXPECT_TRUE(Layer(24).empty());
        EXPECT_EQ(Effects().GetCurrentExchangeEffect(), nullptr);
        EXPECT_EQ(rig.Box()->locked, 0);
        EXPECT_EQ(Boards(), boardsBefore);
    }
}

} // namespace
