/*
 * Loads the overlay effects against the demo game's own files and its effect table. One test
 * places each overlay and checks that every board, line and sprite it builds got its picture and
 * that nothing was logged. The other reads the table into the effect registry and checks which
 * overlays are saved and which are not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/SQLiteConnection.h"
#include "effects/catalogue/FlameEffect.h"
#include "effects/EffectKeyframeTable.h"
#include "effects/catalogue/LightPillarEffect.h"
#include "effects/catalogue/RunEffect.h"
#include "effects/catalogue/PeepingEffect.h"
#include "effects/catalogue/RisingSmokeEffect.h"
#include "effects/catalogue/SilhouetteEffect.h"
#include "effects/catalogue/TransformEffect.h"
#include "effects/catalogue/YoukiEffect.h"
#include "effects/catalogue/YoukaiMeimetsuEffect.h"
#include "objects/ResourcePaths.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using namespace Effects;

namespace {

// Effects of the overlay slice that stay until the script clears them.
const std::vector<std::string> kStaying = {"土煙", "黒煙", "湯気", "妖怪明滅", "シルエット", "光の柱", "覗き", "下火", "疾走", "妖気"};

class DemoOverlayTest : public CatalogueFixture {};

} // namespace

TEST_F(DemoOverlayTest, TheDemoGameHoldsEveryPictureOfTheOverlays)
{
    // Releases the fixture's file manager and serves pictures from the demo game folder instead.
    files.reset();
    files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
    Testing::LogCapture log;
    for (const char* name : {"土煙", "黒煙", "湯気"}) {
        auto* smoke = static_cast<RisingSmokeEffect*>(Place(name));
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(smoke->boardA && smoke->boardB) << name;
    }
    auto* flicker = static_cast<YoukaiMeimetsuEffect*>(Place("妖怪明滅"));
    EXPECT_TRUE(flicker->front && flicker->back);
    for (const char* kind : {"猫兵士", "兵士", "狼", "村人"}) {
        auto* line = static_cast<SilhouetteEffect*>(Place("シルエット", kind));
        EXPECT_TRUE(line->left->board && line->centre->board && line->right->board) << kind;
    }
    auto* pillar = static_cast<LightPillarEffect*>(Place("光の柱"));
    // The pillar must be shown when placed and after each of its first 12 updates.
    for (int i = 0; i < 13; ++i) {
        EXPECT_TRUE(pillar->Shown()) << i;
        Step();
    }
    auto* peep = static_cast<PeepingEffect*>(Place("覗き"));
    EXPECT_TRUE(peep->board);
    // 下火 and the effects after it are placed on 立ち絵中, like the flash effect.
    auto* fire = static_cast<FlameEffect*>(Place("下火", "", "立ち絵中"));
    EXPECT_TRUE(fire->board1 && fire->board2 && fire->board3);
    auto* flash = static_cast<TransformEffect*>(Place("変身", "", "立ち絵中"));
    EXPECT_TRUE(flash->board1 && flash->board2);
    for (const char* name : {"煙", "突き", "斬戟", "剣戟"}) {
        auto* keyframed = static_cast<KeyframeEffect*>(Place(name, "", "立ち絵中"));
        for (const auto& sprite : keyframed->list.sprites)
            EXPECT_TRUE(sprite->board) << name;
    }
    auto* run = static_cast<RunEffect*>(Place("疾走"));
    EXPECT_TRUE(run->Line(0).board);
    auto* aura = static_cast<YoukiEffect*>(Place("妖気"));
    // The aura builds 115 pieces on each side.
    EXPECT_EQ(aura->left.size(), 115u);
    EXPECT_EQ(aura->right.size(), 115u);
    // The flash effect's white picture must also be in the game, even though the flash is not
    // placed here.
    EXPECT_TRUE(std::filesystem::exists(Objects::TextureFolder() + "Effect/キャラ光る/white.png"));
    EXPECT_TRUE(log.Messages().empty()) << log.All();
    // Removes every overlay placed above.
    effects.ClearAll();
}

TEST_F(DemoOverlayTest, TheEffectTableSavesTheOverlaysThatStay)
{
    SQLite::Connection game;
    // The loader's fatal assertions end only the helper, so the test checks for them and stops
    // here.
    LoadDemoEffectFlags(game);
    if (HasFatalFailure())
        return;
    // Overlays that stay must be registered, saved and not exchanged.
    for (const std::string& name : kStaying) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(effects.HasFactory(name));
        EXPECT_TRUE(effects.IsSave(name));
        EXPECT_FALSE(effects.IsExchange(name));
    }
    // The flash, transform and keyframed strikes are registered but not saved.
    for (const char* name : {"キャラ光る", "変身", "煙", "突き", "斬戟", "剣戟"}) {
        EXPECT_TRUE(effects.HasFactory(name));
        EXPECT_FALSE(effects.IsSave(name));
    }
}
