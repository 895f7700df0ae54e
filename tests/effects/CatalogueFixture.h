#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SettingManager.h"
#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "graphics/TextureBoard.h"
#include "objects/ObjectManager.h"
#include "platform/Clock.h"
#include "scenario/ScenarioScene.h"
#include "tests/effects/EffectTestKit.h"
#include "tests/objects/ObjectFixture.h"
#include "tests/support/Blend.h"
#include "tests/support/TestSupport.h"
#include "util/Random.h"

namespace EffectTests {

// The engine's generator, written out from its formula.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    int R(int n) { return Next() % n; }

private:
    uint32_t m_state;
};

inline void AppendInt(std::string& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

inline uint32_t g_catalogueNow = 1000;
inline uint32_t CatalogueClock() { return g_catalogueNow; }

// The catalogue effects at the game size, over a game folder of the test's
// own: settings for the layers' default points, a sound manager on a manual
// clock, a hand-driven millisecond clock and the real effect and scene
// managers. A frame is the scene manager's update (effects, then the removal
// of the finished ones); a drawn frame also draws the scene into the screen.
class CatalogueFixture : public Testing::ObjectFixture, public EffectFixtureBase {
protected:
    static constexpr int kGameWidth = 1024;
    static constexpr int kGameHeight = 576;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The effects size their overlays by the game, so the device is the
        // game's size rather than the small one of the drawing tests.
        manager.reset();
        graphics.reset();
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(nullptr, kGameWidth, kGameHeight));
        manager = std::make_unique<Drawing::TextureBoardManager>();
        camera.SetScreen(kGameWidth, kGameHeight);
        settings = std::make_unique<Setting::SettingManager>();
        sounds = StartSounds();
        g_catalogueNow = 1000;
        Platform::SetClockSource(&CatalogueClock);
        Utility::SeedRandom(1);
        scene = Start();
    }

    void TearDown() override
    {
        // Scenes and their effects go while the board manager still exists.
        scenes.Finalize();
        Platform::SetClockSource(nullptr);
        sounds.reset();
        settings.reset();
        ObjectFixture::TearDown();
    }

    // One frame without drawing; the clock moves on by 16 ms.
    void Step()
    {
        g_catalogueNow += 16;
        scenes.Update();
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }

    // Makes the effect and clears it after each count of updates, through
    // the effect manager and through the scene's object manager in turn
    // (`prepare` puts back what a clear of the objects took), then finalizes
    // one twice: every board comes back, and only once.
    void ExpectClearsGiveEveryBoardBack(const std::string& name, const std::string& argument,
                                        const std::string& position, std::initializer_list<int> updates,
                                        const std::function<void()>& prepare = nullptr)
    {
        if (prepare)
            prepare();
        const size_t before = manager->GetBoardCount();
        for (const bool throughObjects : {false, true}) {
            for (const int n : updates) {
                SCOPED_TRACE(name + " cleared after " + std::to_string(n) +
                             (throughObjects ? " updates by the objects" : " updates by the effects"));
                Effects::Effect* effect = Place(name, argument, position);
                ASSERT_NE(effect, nullptr);
                Steps(n);
                EXPECT_GT(manager->GetBoardCount(), before);
                if (throughObjects) {
                    scene->GetObjectManager().Clear();
                    if (prepare)
                        prepare();
                } else {
                    effects.ClearAll();
                }
                EXPECT_EQ(manager->GetBoardCount(), before);
            }
        }
        Effects::Effect* effect = effects.CreateEffect(name, position, argument, scene);
        ASSERT_NE(effect, nullptr);
        effect->Finalize();
        effect->Finalize();
        EXPECT_EQ(manager->GetBoardCount(), before);
        delete effect;
        EXPECT_EQ(manager->GetBoardCount(), before);
    }

    // One frame drawn over a flat background; its pixels.
    Testing::Picture DrawnFrame(uint32_t background)
    {
        Step();
        return DrawOnly(background);
    }

    // The scene drawn again without an update.
    Testing::Picture DrawOnly(uint32_t background)
    {
        BeginFrame(background);
        scenes.GetCurrentScene()->GetObjectManager().Draw();
        Testing::Picture picture;
        picture.width = kGameWidth;
        picture.height = kGameHeight;
        picture.argb = EndFrame();
        return picture;
    }

    bool OnLayer16(const Objects::Object* object) const
    {
        std::vector<Objects::Object*> layer;
        scene->GetObjectManager().GetLayerObjects(16, layer);
        for (const Objects::Object* o : layer)
            if (o == object)
                return true;
        return false;
    }

    // A bare scenario scene as the current scene.
    void ScenarioSceneCurrent()
    {
        scenes.AddSceneCreator("TestScenario", []() -> Scenes::Scene* { return new Scenes::ScenarioScene(); });
        Scenes::Scene* scenario = scenes.CreateScene("TestScenario");
        scenes.SetCurrentScene(scenario);
        scenes.Update();
    }

    // The game database with an "andon" table of the rows given.
    void GameDatabase(const std::string& rows, const std::string& table = "")
    {
        const std::string path = game.Str() + "/" + IO::DataBaseManager::kGameDataName;
        {
            // Built in memory and written out whole, as a shipped file.
            SQLite::Connection connection;
            ASSERT_TRUE(connection.Open(":memory:"));
            ASSERT_TRUE(connection.Execute(
                table.empty() ? "CREATE TABLE andon (bgname TEXT, picture INTEGER, x INTEGER, y INTEGER, size INTEGER,"
                                " reserve INTEGER, flicker INTEGER, flickerkind INTEGER, alpha INTEGER, red INTEGER,"
                                " green INTEGER, blue INTEGER);"
                              : table));
            if (!rows.empty()) {
                ASSERT_TRUE(connection.Execute(rows));
            }
            ASSERT_TRUE(connection.Execute("VACUUM INTO '" + path + "'"));
        }
        IO::DataBaseManager::Config config;
        config.gameFolder = game.Str();
        config.saveFolder = save.Str();
        databases.reset(); // one service at a time
    databases = std::make_unique<IO::DataBaseManager>(config);
        databases->OpenGameDataBase();
    }

    // A board's alpha byte, or -1 without board.
    static int Alpha(const Drawing::OwnedBoard& board) { return board ? board->quad->alpha : -1; }

    // The effects on the layers of the current scene.
    size_t EffectCount() const
    {
        size_t n = 0;
        for (int layer = 0; layer < Objects::ObjectManager::NoLayer; ++layer) {
            std::vector<Objects::Object*> objects;
            scenes.GetCurrentScene()->GetObjectManager().GetLayerObjects(layer, objects);
            for (const Objects::Object* o : objects)
                n += dynamic_cast<const Effects::Effect*>(o) != nullptr ? 1 : 0;
        }
        return n;
    }

    // A w x h picture of one colour below the texture folder.
    std::string Solid(const std::string& relative, int w, int h, uint32_t argb)
    {
        return WritePicture(relative, w, h, [argb](int, int) { return argb; });
    }

    // A two-frame sheet (green, then blue, 64 x 64 each) below "Animation/"
    // and a frame table for it, 100 ms a frame, under each animation name.
    void WriteTwoFrameSheet(const std::string& picture, const std::vector<std::string>& animations)
    {
        WritePicture("Animation/" + picture, 128, 64, [](int x, int) { return x < 64 ? 0xFF00FF00u : 0xFF0000FFu; });
        std::string table;
        AppendInt(table, static_cast<int32_t>(picture.size()));
        table += picture;
        for (int32_t v : {128, 0, 64, 64, 2, 100, 0, 100, 0})
            AppendInt(table, v);
        for (const std::string& name : animations)
            game.Write("Resource/Texture/Animation/" + name + ".frm", table);
    }

    // The effect manager with the flags of the demo's effect table, as the
    // game loads them; the table's database is left in `game`.
    void LoadDemoEffectFlags(SQLite::Connection& game)
    {
        ASSERT_TRUE(game.Open(":memory:"));
        ASSERT_TRUE(game.Execute(Testing::ReadFile(Testing::SourceDir() / "demo/db/gamedata.sql")));
        Effects::EffectManager::GetInstance()->Clear();
        effects.LoadFlags(game);
        effects.Initialize();
    }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Audio::SoundManager> sounds;
    Testing::TempDir save;
    std::unique_ptr<IO::DataBaseManager> databases;
    FrameScene* scene = nullptr;
};

using Testing::Add;
using Testing::Blue;
using Testing::Green;
using Testing::Mul;
using Testing::Over;
using Testing::Red;

} // namespace EffectTests
