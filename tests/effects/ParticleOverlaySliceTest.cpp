/*
 * Runs the eighteen flash, light, overlay and particle effects listed in Rows, each first to its
 * end and then cleared partway, checking the update each ends on and that the board count returns
 * to its start. Rows is shared by all three tests: endsOn holds with every picture written and
 * endsWithoutPictures with none. An endsOn of 0 is also expected to match what IsSave reports.
 * SetUp makes the scenario scene current and adds two andon rows for 'bg_test', the argument of
 * 背景行灯. The last test swaps the file and database services for the demo game's folder and counts
 * the boards each effect makes there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "effects/catalogue/CharaUpEffect.h"
#include "objects/Background.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;

namespace {

// The eighteen effects of the flashes, lights, overlays and particles: how
// each is started, and the update that removes it (0: it stays).
struct Row {
    const char* name;
    const char* argument;
    const char* position;
    int endsOn;
    // The removing update when no picture or sound was written, 0 again when it stays; 波動 then
    // ends at 127 rather than 271.
    int endsWithoutPictures;
};

// A function-local static, built on first use and shared by the three tests.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"キャラ上昇", "", "立ち絵左", 61, 61},
        {"キャラ上昇アイコン", "", "下", 112, 112},
        {"常世", "", "", 0, 0},
        // Two 100 ms frames at 16 ms an update; a hit that cannot play is
        // over at once.
        {"攻撃ヒット殴る", "", "立ち絵中", 14, 1},
        {"画面色フラッシュ", "赤", "", 8, 8},
        {"画面フラッシュ白", "", "", 8, 8},
        {"毒", "", "", 27, 27},
        {"赤く点滅", "", "", 0, 0},
        {"回想", "", "", 0, 0},
        {"背景フェード", "in", "背景下", 51, 51},
        {"背景行灯", "bg_test", "", 0, 0},
        {"空光る", "", "", 0, 0},
        {"雷", "", "", 0, 0},
        {"集中線", "", "", 0, 0},
        {"血痕", "", "", 132, 132},
        {"波動", "1000;100;3", "", 271, 127},
        {"神降し", "", "立ち絵中", 0, 0},
        {"オーラ", "暗転", "立ち絵左", 0, 0},
    };
    return rows;
}

class ParticleOverlaySliceTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        ScenarioSceneCurrent();
        GameDatabase("INSERT INTO andon VALUES ('bg_test', 1, 100, 100, 280, 0, 1, 0, 255, 255, 200, 100);"
                     "INSERT INTO andon VALUES ('bg_test', 1, 400, 100, 140, 0, 0, 0, 255, 255, 255, 255);");
    }

    // particles.png holds four named two-frame entries; every other picture is an 8 x 8 white
    // solid, and 神降し takes twelve numbered ones.
    void WriteAllPictures()
    {
        WriteTwoFrameSheet("particles.png", {"LoveUp01", "LoveUp02", "attack_w", "aura"});
        WriteSoundEffect(Effects::CharaUpEffect::SoundName);
        const std::vector<std::string> pictures = {
            "Effect/キャラ上昇/CharaUpIcon_01.png", "Effect/毒/poison.png", "Effect/赤く点滅/effect_red.png",
            "Effect/回想/Kaisou_base.png", "Effect/回想/Kaisou_waku.png", "Effect/背景行灯/fire01.png",
            "Effect/空光る/shining01.png", "Effect/空光る/shining02.png", "Effect/空光る/shining03.png",
            "Effect/雷/lightning01.png", "Effect/雷/lightning02.png", "Effect/雷/lightning03.png",
            "Effect/雷/lightning04.png", "Effect/集中線/speed01.png", "Effect/集中線/speed02.png",
            "Effect/集中線/speed03.png", "Effect/血痕/blood1.png", "Effect/血痕/blood2.png",
            "Effect/波動/wave01.png", "Effect/波動/wave02.png",
        };
        for (const std::string& picture : pictures)
            Solid(picture, 8, 8, 0xFFFFFFFFu);
        for (int k = 1; k <= 12; ++k)
            Solid("Effect/神降し/神降し" + std::to_string(k) + ".png", 8, 8, 0xFFFFFFFFu);
    }

    Effects::Effect* Start(const Row& row)
    {
        // Each start adds a fresh opaque Background at layer 0 of the current scene, then places
        // the row's effect with its name, argument and position.
        Objects::Background* background = new Objects::Background();
        background->alpha = 255;
        scenes.GetCurrentScene()->GetObjectManager().Add(background, 0);
        return Place(row.name, row.argument, row.position);
    }

    // The update that removed the effect, or 0 when it was still there
    // after `limit`.
    int RunToEnd(int limit)
    {
        for (int update = 1; update <= limit; ++update) {
            Step();
            // The count is read after each Step, so the result is the first update after which no
            // effect remains; each test runs one effect at a time, so that is the row's effect.
            if (EffectCount() == 0)
                return update;
        }
        return 0;
    }
};

} // namespace

TEST_F(ParticleOverlaySliceTest, EachEndsOnItsUpdateAndGivesEverythingBack)
{
    WriteAllPictures();
    Objects::ObjectManager& objects = scenes.GetCurrentScene()->GetObjectManager();
    const size_t boards = manager->GetBoardCount();
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // To its end (or a while, for those that stay), then cleared.
        ASSERT_NE(Start(row), nullptr);
        // These two start their sound as they are placed; it is checked to be playing and then
        // stopped.
        if (row.name == std::string("キャラ上昇") || row.name == std::string("キャラ上昇アイコン")) {
            EXPECT_TRUE(sounds->Exists(Effects::CharaUpEffect::SoundName));
            EXPECT_FALSE(sounds->IsStopped(Effects::CharaUpEffect::SoundName));
            sounds->Stop(Effects::CharaUpEffect::SoundName);
        }
        // 300 updates is past the latest end in the table, 271, so 0 means the effect stays.
        EXPECT_EQ(RunToEnd(300), row.endsOn);
        effects.ClearAll();
        objects.Clear();
        EXPECT_EQ(manager->GetBoardCount(), boards);
        // Cleared by the effect manager, and with the scene's objects, on
        // the way.
        ASSERT_NE(Start(row), nullptr);
        Steps(5);
        effects.ClearAll();
        EXPECT_EQ(EffectCount(), 0u);
        objects.Clear();
        EXPECT_EQ(manager->GetBoardCount(), boards);
        // The third start is left to the object manager alone after 7 updates; the Step after runs
        // one more update before the next row.
        ASSERT_NE(Start(row), nullptr);
        Steps(7);
        objects.Clear();
        EXPECT_EQ(manager->GetBoardCount(), boards);
        Step();
    }
}

TEST_F(ParticleOverlaySliceTest, WithoutPicturesNothingShowsAndEachEndsAsWithThem)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // The boards without texture of the flashes and the dark board are
        // drawn by themselves; the rest shows nothing.
        const std::string name = row.name;
        // These two flashes draw boards without texture, so their frame is not checked for being
        // untouched.
        const bool untextured = name == "画面色フラッシュ" || name == "画面フラッシュ白";
        Row plain = row;
        // With 暗転 the aura makes a dark board that draws without any picture; an empty argument
        // leaves only the pictureless aura.
        if (name == "オーラ")
            plain.argument = "";
        ASSERT_NE(Start(plain), nullptr);
        // Rows that end on update 1 without pictures, such as 攻撃ヒット殴る, are gone before a frame
        // could be drawn.
        if (!untextured && row.endsWithoutPictures != 1) {
            Steps(3);
            const Testing::Picture frame = DrawOnly(0xFF102030u);
            bool untouched = true;
            for (size_t i = 0; i < frame.argb.size() && untouched; ++i)
                untouched = (frame.argb[i] & 0xFFFFFFu) == 0x102030u;
            EXPECT_TRUE(untouched);
            // Three updates have already run, so the end comes that much sooner: 毒 ends on 27,
            // here 27 - 3 = 24; 0 stays 0.
            EXPECT_EQ(RunToEnd(300), row.endsWithoutPictures == 0 ? 0 : row.endsWithoutPictures - 3);
        } else {
            EXPECT_EQ(RunToEnd(300), row.endsWithoutPictures);
        }
        effects.ClearAll();
        scenes.GetCurrentScene()->GetObjectManager().Clear();
    }
}

TEST_F(ParticleOverlaySliceTest, TheDemoGameHoldsTheirPicturesSheetsLampsAndChime)
{
    files.reset();
    // Files are now read from the demo game's folder, given with a trailing slash.
    files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
    IO::DataBaseManager::Config config;
    config.gameFolder = Testing::GameDir().string();
    config.saveFolder = save.Str();
    databases.reset(); // one service at a time
    databases = std::make_unique<IO::DataBaseManager>(config);
    databases->OpenGameDataBase();
    Testing::LogCapture log;
    const size_t boards = manager->GetBoardCount();
    // As the demo's script starts them; each makes a board per picture.
    struct Demo {
        Row row;
        size_t boards;
    };
    // The boards add up to 20 + 11 + 20 + 1 + 1 + 1 + 2 + 2 + 3 + 4 + 3 + 2 + 12 + 2 = 84.
    const std::vector<Demo> demo = {
        {{"キャラ上昇", "", "立ち絵中", 0, 0}, 20},
        {{"キャラ上昇アイコン", "葵", "中", 0, 0}, 11},
        {{"常世", "", "", 0, 0}, 20},
        {{"攻撃ヒット殴る", "", "立ち絵中", 0, 0}, 1},
        {{"毒", "", "", 0, 0}, 1},
        {{"赤く点滅", "", "", 0, 0}, 1},
        {{"回想", "夢", "", 0, 0}, 2},
        {{"背景行灯", "bg_night", "", 0, 0}, 2},
        {{"空光る", "", "", 0, 0}, 3},
        {{"雷", "", "", 0, 0}, 4},
        {{"集中線", "", "", 0, 0}, 3},
        {{"血痕", "", "", 0, 0}, 2},
        {{"神降し", "", "立ち絵中", 0, 0}, 12},
        {{"オーラ", "暗転", "立ち絵中", 0, 0}, 2},
    };
    for (const Demo& d : demo) {
        SCOPED_TRACE(d.row.name);
        const size_t before = manager->GetBoardCount();
        ASSERT_NE(Place(d.row.name, d.row.argument, d.row.position), nullptr);
        EXPECT_EQ(manager->GetBoardCount() - before, d.boards);
    }
    auto* waves = static_cast<Effects::Effect*>(Place("波動", "300;60;3"));
    ASSERT_NE(waves, nullptr);
    // 波動 makes no board until its first update spawns a wave, hence the + 1 after this Step.
    Step();
    EXPECT_EQ(manager->GetBoardCount() - boards, 84u + 1u); // and the first wave
    EXPECT_TRUE(sounds->Load(Effects::CharaUpEffect::SoundName, 1, false, true));
    // No message was logged, so every picture, sheet and lamp these effects ask for was found.
    EXPECT_TRUE(log.Messages().empty()) << log.All();
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), boards);

    // The demo's effect table knows them all and saves those that stay.
    SQLite::Connection game;
    LoadDemoEffectFlags(game);
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(effects.HasFactory(row.name));
        EXPECT_FALSE(effects.IsExchange(row.name));
        // IsSave holds exactly for the rows that stay (endsOn 0), such as 常世 and 雷.
        EXPECT_EQ(effects.IsSave(row.name), row.endsOn == 0);
        // The name is pasted into the query; a row returned by Step means the effect table holds
        // it.
        EXPECT_TRUE(game.Prepare(std::string("SELECT 1 FROM effect WHERE name = '") + row.name + "'")->Step());
    }
}
