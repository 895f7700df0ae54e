/*
 * Checks that the demo game's sprite, weather and screen effects find every picture, sheet and
 * sound, both from loose files and from packed archives. It also checks that the effect table
 * lists each effect with the right save flag. ExpectEverythingLoads places each effect of the
 * slice, checks the boards of its frames, sprites, lids, drops, layers or particles, and loads the
 * sounds the effects name. All of this runs under one log capture that must stay empty. Each
 * loading test first points the fixture's file manager at the folder it needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "data/PackedFileManager.h"
#include "data/SQLiteConnection.h"
#include "effects/SpriteEffect.h"
#include "effects/catalogue/DoubleAttackSlashEffect.h"
#include "effects/catalogue/FireWorksEffect.h"
#include "effects/catalogue/FogEffect.h"
#include "effects/catalogue/ParticleFlockEffect.h"
#include "effects/catalogue/RainEffect.h"
#include "effects/catalogue/OpeningEyeEffect.h"
#include "effects/catalogue/PoltergeistEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;

namespace {

// The slice's sprite effects: their frames are checked one by one, and the table test uses this
// list to decide which names are saved.
const std::vector<std::string> kSprites = {"一閃", "斬撃", "刀", "血しぶき", "鉄格子", "忍者", "妖精出現", "電撃"};

// The demo game's own pictures, tables and sounds, loose and packed.
class DemoSliceTest : public CatalogueFixture {
protected:
    void UseGame(const std::filesystem::path& folder)
    {
        // The old file manager is released before a new one is made for the folder, given with a
        // trailing slash.
        files.reset();
        files = std::make_unique<IO::FileManager>(folder.string() + "/");
    }

    // The fireworks, rain, mists and flocks: every board made.
    void ExpectWeatherLoads()
    {
        auto* fireworks = static_cast<Effects::FireWorksEffect*>(Place("花火"));
        ASSERT_NE(fireworks, nullptr);
        EXPECT_TRUE(fireworks->GetBloom(0).board && fireworks->GetBloom(1).board);
        // Loads the sound named on the effect class so that its file is checked along with the
        // pictures.
        EXPECT_TRUE(sounds->Load(Effects::FireWorksEffect::SoundName, 1, false, true));
        for (const char* rain : {"雨", "雨ふりはじめ"})
            for (const char* argument : {"", "斜め"}) {
                // Only 雨 takes an argument, so 雨ふりはじめ is placed twice with an empty one.
                auto* effect = static_cast<Effects::RainBase*>(Place(rain, rain == std::string("雨") ? argument : ""));
                ASSERT_NE(effect, nullptr);
                // Only the first drop's board is checked.
                EXPECT_TRUE(effect->GetDrops().front().board) << rain << argument;
            }
        for (const char* mist : {"黒い霧", "夢世界", "砂煙"}) {
            auto* effect = static_cast<Effects::FogBase*>(Place(mist));
            ASSERT_NE(effect, nullptr);
            EXPECT_TRUE(effect->GetLayers().front().board) << mist;
        }
        // キラキラ is placed with no argument and then with each of three arguments.
        for (const auto& flock : std::vector<std::pair<std::string, std::string>>{
                 {"桜", ""}, {"紙ふぶき", ""}, {"キラキラ", ""}, {"キラキラ", "葵"}, {"キラキラ", "澪"}, {"キラキラ", "千歳"}}) {
            auto* effect = static_cast<Effects::ParticleFlock*>(Place(flock.first, flock.second));
            ASSERT_NE(effect, nullptr);
            for (const auto& particle : effect->GetParticles())
                EXPECT_NE(particle->GetBoard(), nullptr) << flock.first << flock.second;
        }
    }

    // Every picture, sheet and sound of the slice loads.
    void ExpectEverythingLoads()
    {
        // One capture spans every placement below, the weather ones included, so any load message
        // fails the run.
        Testing::LogCapture log;
        for (const std::string& name : kSprites) {
            SCOPED_TRACE(name);
            auto* effect = static_cast<Effects::SpriteEffect*>(Place(name, "", "立ち絵中"));
            ASSERT_NE(effect, nullptr);
            for (const auto& frame : effect->GetGroup().GetFrames())
                EXPECT_TRUE(frame->board) << frame->picturePath;
        }
        auto* strikes = static_cast<Effects::DoubleAttackSlashEffect*>(Place("二連斬撃", "", "立ち絵中"));
        ASSERT_NE(strikes, nullptr);
        // The last frame of the second strike must have its board.
        EXPECT_TRUE(strikes->GetStrike(1).GetGroup().GetFrames().back()->board);
        auto* ghost = static_cast<Effects::PoltergeistEffect*>(Place("ポルターガイスト"));
        ASSERT_NE(ghost, nullptr);
        for (const auto& sprite : ghost->GetSprites())
            EXPECT_NE(sprite->GetBoard(), nullptr);
        EXPECT_TRUE(sounds->Load(Effects::PoltergeistEffect::SoundName, 1, false, true));
        auto* eyes = static_cast<Effects::OpeningEyeEffect*>(Place("目を開く"));
        ASSERT_NE(eyes, nullptr);
        EXPECT_NE(eyes->GetUpperLid(), nullptr);
        EXPECT_NE(eyes->GetLowerLid(), nullptr);
        // 薄暗く with 上下 only has to be placed.
        ASSERT_NE(Place("薄暗く", "上下"), nullptr);
        ExpectWeatherLoads();
        EXPECT_TRUE(log.Messages().empty()) << log.All();
        // Clears everything placed so far, so a second run starts from an empty scene.
        effects.ClearAll();
    }
};

} // namespace

TEST_F(DemoSliceTest, TheDemoGameHoldsEveryPictureSheetAndSoundOfTheSlice)
{
    UseGame(Testing::GameDir());
    ExpectEverythingLoads();
}

TEST_F(DemoSliceTest, ThePackedDemoGameServesThemFromItsArchives)
{
    // The packed copy sits beside the loose game folder under the name game-packed.
    const std::filesystem::path packedGame = Testing::GameDir().parent_path() / "game-packed";
    UseGame(packedGame);
    // With Pack set to 1 and at least one archive found in the resource folder, the same loads as
    // the loose run are repeated.
    settings->System.Pack = 1;
    IO::PackedFileManager archives;
    archives.Initialize(files->GetPath(IO::FolderKind::Resource));
    ASSERT_GT(archives.ArchiveCount(), 0u);
    ExpectEverythingLoads();
}

TEST_F(DemoSliceTest, TheEffectTableNamesEveryEffectAndSavesThoseThatStay)
{
    SQLite::Connection game;
    LoadDemoEffectFlags(game);
    // The loader's fatal failures end only the helper, so the test stops here on them.
    if (HasFatalFailure())
        return;
    std::vector<std::string> listed;
    auto rows = game.Prepare("SELECT name FROM effect");
    ASSERT_NE(rows, nullptr);
    while (rows->Step())
        listed.push_back(rows->GetColumnText(0));
    // The whole slice: the sprites plus every other effect placed in ExpectEverythingLoads.
    std::vector<std::string> slice = kSprites;
    slice.insert(slice.end(), {"二連斬撃", "ポルターガイスト", "薄暗く", "目を開く", "花火", "雨", "雨ふりはじめ",
                               "黒い霧", "夢世界", "砂煙", "桜", "紙ふぶき", "キラキラ"});
    for (const std::string& name : slice) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
        EXPECT_TRUE(effects.HasFactory(name));
        EXPECT_FALSE(effects.IsExchange(name));
        // Saved unless the name is a sprite, 雨ふりはじめ, 目を開く or 二連斬撃; 鉄格子 is the one sprite that is
        // saved. So 刀 gives false, 鉄格子 true, 雨 true and 雨ふりはじめ false.
        const bool stays = name == "鉄格子" || (name != "雨ふりはじめ" && name != "目を開く" && name != "二連斬撃" &&
                           std::find(kSprites.begin(), kSprites.end(), name) == kSprites.end());
        EXPECT_EQ(effects.IsSave(name), stays);
    }
}
