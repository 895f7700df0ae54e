#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SaveManager.h"
#include "effects/EffectManager.h"
#include "effects/catalogue/LayerCopyEffect.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/SetCommand.h"
#include "tests/support/rigs/ScenarioRig.h"
#include "tests/scenario/ScenarioTestSupport.h"

namespace {

Effects::LayerCopyEffect* Place(Testing::ScenarioRig& rig, const std::string& name, const std::string& argument)
{
    Effects::Effect* effect =
        Effects::EffectManager::GetInstance()->CreateEffect(name, "背景下", argument, &rig.Scene());
    if (effect == nullptr || !Effects::Effect::AddToLayer(effect))
        return nullptr;
    return dynamic_cast<Effects::LayerCopyEffect*>(effect);
}

} // namespace

// The scenario scene owns the layer copies: they copy its background, and a
// slot save keeps a blur or a haze while it holds and leaves it out once its
// "off" came (a row keeps no phase: the load would bring it back for good).
TEST(SceneEffectSaveTest, ASlotSaveKeepsAHoldingBlurAndLeavesOutAFadingOne)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.Conductor().stateId = 0; // nothing runs by itself
    ASSERT_NE(Scenario::SetCommand::LoadBackground("bg_demo.png", 0, 0, 0, &rig.Scene().GetObjectManager(), 255),
              nullptr);
    int slot = 10;
    for (const char* name : {"ぼかし", "夢世界改"}) {
        SCOPED_TRACE(name);
        Effects::LayerCopyEffect* effect = Place(rig, name, "");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetCopies().size(), 8u);
        rig.Frame(45);
        ASSERT_TRUE(IO::SaveManager::GetInstance()->SaveToSlot(++slot));
        EXPECT_EQ(Testing::SavedEffectRows(slot), std::vector<std::string>{std::string("背景下|") + name + "|"});
        ASSERT_NE(Place(rig, name, "off"), nullptr);
        rig.Frame(5);
        EXPECT_TRUE(effect->IsEnding());
        ASSERT_TRUE(IO::SaveManager::GetInstance()->SaveToSlot(++slot));
        EXPECT_TRUE(Testing::SavedEffectRows(slot).empty());
        rig.Frame(40);
        EXPECT_FALSE(rig.Scene().GetObjectManager().Contains(effect));
    }
}
