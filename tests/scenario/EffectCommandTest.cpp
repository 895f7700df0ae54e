/*
 * Tests the effect scenario command through the picture-command fixture. Run is given script
 * lines, State() is the scenario state the tests compare, Layer(n) lists one layer's objects, and
 * Current() is the effect manager's current exchange effect. Plain effects land on the layer their
 * position names. Transitions become the current exchange effect, lock the text box, and hold the
 * scenario until they release it.
 */
#include <gtest/gtest.h>

#include "effects/EffectManager.h"
#include "objects/TextBox.h"
#include "tests/scenario/PictureCommandFixture.h"
#include "tests/support/rigs/TestEffects.h"

namespace {

using Testing::TestGlow;
using Testing::TestTransition;

class EffectCommandTest : public Testing::PictureCommandFixture {
protected:
    // The manager is a process-wide instance reached through GetInstance, so effects outlive a
    // single Run and tests clear or remove them explicitly.
    Effects::EffectManager& Effects() { return *Effects::EffectManager::GetInstance(); }
    Effects::Effect* Current() { return Effects().GetCurrentExchangeEffect(); }
};

TEST_F(EffectCommandTest, APlainEffectGoesOnTheLayerItsPositionNames)
{
    Run({"<effect name=\"テスト光\" position=\"エフェクト下\" argument=\"a,b\">"});
    EXPECT_EQ(State(), 2);
    const int layer = Objects::ObjectManager::LayerIndex("エフェクト下");
    ASSERT_EQ(Layer(layer).size(), 1u);
    auto* glow = dynamic_cast<TestGlow*>(Layer(layer)[0]);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->name, "テスト光");
    // The argument attribute reaches the effect as one string, comma included.
    EXPECT_EQ(glow->GetArgument(), "a,b");
    EXPECT_EQ(glow->GetOwningScene(), &rig.Scene());
    EXPECT_EQ(Current(), nullptr);
    // One frame runs exactly one update of the placed effect.
    rig.Frame();
    EXPECT_EQ(glow->updates, 1);
}

TEST_F(EffectCommandTest, ATransitionHoldsTheScenarioUntilItsPhaseOne)
{
    // The t_wait line gives the scenario something to reach after the transition releases it.
    rig.WriteScript("pictures", {"<effect name=\"デモ場面転換\">", "<t_wait key=\"1\">"});
    rig.Start("pictures");
    rig.Frame();
    EXPECT_EQ(State(), 7);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(rig.Box()->locked, 1);
    EXPECT_EQ(Layer(24).size(), 1u);
    // The transition's updates run in the same frames; the scenario goes on
    // the frame after it let go.
    int frames = 0;
    // Capped at 20 frames, so a transition that never lets go fails instead of looping forever.
    while (State() == 7 && frames < 20) {
        rig.Frame();
        ++frames;
    }
    // The scenario stays held for exactly the transition's cover frames.
    EXPECT_EQ(frames, TestTransition::CoverFrames);
    EXPECT_EQ(Current(), nullptr);
    rig.Frame();
    EXPECT_EQ(State(), 2);
    // It uncovers and the manager removes it.
    rig.Frame(TestTransition::CoverFrames + 1);
    EXPECT_TRUE(Layer(24).empty());
}

TEST_F(EffectCommandTest, OnlyOneTransitionRunsAndAnUnplacedOneIsNotWaitedFor)
{
    Run({"<effect name=\"デモ場面転換\">"});
    ASSERT_EQ(State(), 7);
    Effects::Effect* first = Current();
    // A second one while the first is current is refused without a word.
    rig.log.Clear();
    Run({"<effect name=\"デモ場面転換\">"});
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(Layer(24).size(), 1u);
    EXPECT_EQ(rig.log.All(), "");

    // A plain effect whose position names no layer is gone, and nothing waits.
    Effects().RemoveEffect(first);
    Run({"<effect name=\"テスト光\" position=\"どこでもない\">"});
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Current(), nullptr);
    // Every layer is checked, which shows the unplaced effect was put nowhere.
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer)
        EXPECT_TRUE(Layer(layer).empty()) << layer;
}

// Per the cases, the transition is made in normal and auto play. It is left out in both skip
// modes. In jump mode it is made only with selectItem. In normal mode selectItem suppresses it.
TEST_F(EffectCommandTest, SkipsLeaveOutSkipListedEffectsAndJumpsMakeThem)
{
    struct Case {
        int mode;
        bool selectItem;
        bool made;
    };
    const Case cases[] = {
        {Scenario::PlayNormal, false, true},  {Scenario::PlayAuto, false, true},
        {Scenario::PlaySkipRead, false, false}, {Scenario::PlaySkipAll, false, false},
        {Scenario::PlayJump, true, true},     {Scenario::PlayJump, false, false},
        {Scenario::PlayNormal, true, false},
    };
    for (const Case& c : cases) {
        // Needed on each pass because a leftover current transition would make the next one be
        // refused, as the previous test shows.
        Effects().ClearAll();
        Run({"<effect name=\"デモ場面転換\">"}, c.mode, c.selectItem);
        EXPECT_EQ(Layer(24).size(), c.made ? 1u : 0u) << c.mode << " " << c.selectItem;
        EXPECT_EQ(Current() != nullptr, c.made) << c.mode << " " << c.selectItem;
    }
    // An effect that is not skip-listed is made while skipping.
    Effects().ClearAll();
    Run({"<effect name=\"テスト光\" position=\"最前面\">"}, Scenario::PlaySkipAll);
    EXPECT_EQ(Layer(24).size(), 1u);
}

TEST_F(EffectCommandTest, BadNamesAreLoggedOrIgnoredAndTheScriptGoesOn)
{
    // An unknown name is logged with the name after the colon. A missing name logs nothing. Either
    // way the script reaches the same state as after a plain command.
    Run({"<effect name=\"ない効果\" position=\"最前面\">", "<effect position=\"最前面\">"});
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(rig.log.All(), "<effect>存在しないエフェクトです。:ない効果");
    EXPECT_TRUE(Layer(24).empty());
}

} // namespace
