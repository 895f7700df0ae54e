// The pictures of a scenario's layers as rows of a play state, on real save
// databases made from the demo's template: written by a save, rebuilt by a
// load through the picture loaders, refused when a row cannot be trusted.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Accessory.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/SQLiteConnection.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "objects/Background.h"
#include "objects/BoardObject.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/MovieBoard.h"
#include "objects/ObjectManager.h"
#include "scenario/commands/AccessoryCommand.h"
#include "scenario/commands/PlayStateObjects.h"
#include "scenario/commands/SetCommand.h"
#include "scene/Scene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

using Objects::Animation;
using Objects::Character;
using Objects::ObjectManager;
using Scenario::AccessoryCommand;
using Scenario::SetCommand;

namespace {

// Layers by their names in the table.
const int kBackLower = ObjectManager::LayerIndex("背景下");
// The rows store layers as numbers. In the expected dump, 背景下 is 0, 背景上 is 1, 立ち絵左 is 5, イベント下 is
// 14 and エフェクト上 is 16.
const int kBackUpper = ObjectManager::LayerIndex("背景上");
const int kLeft = ObjectManager::LayerIndex("立ち絵左");
const int kRight = ObjectManager::LayerIndex("立ち絵右");
const int kEvent = ObjectManager::LayerIndex("イベント下");
const int kEffectUpper = ObjectManager::LayerIndex("エフェクト上");

// Effects of the test's own: saved, not saved, and saved but on its way out.
class RowEffect : public Effects::Effect {
public:
    void Initialize() override {}
    void Update() override {}
    void Draw() override {}
    bool IsFinished() const override { return false; }
    // A test sets ending to mark an effect as leaving, and the save is expected to skip it.
    bool IsEnding() const override { return ending; }
    // The argument "nowhere" puts the effect on no layer. Any other argument gives layer 2, which
    // is where the tests look for running effects.
    int GetLayer() const override { return GetArgument() == "nowhere" ? ObjectManager::NoLayer : 2; }
    bool ending = false;
};
Effects::Effect* MakeRowEffect() { return new RowEffect(); }
// Both names build the same class. Only 行保存 has a row with issave 1 in the effect table that SetUp
// loads, so that flag is the only thing telling them apart.
const Utility::FactoryRegistrar<Effects::Effect> kSaved("行保存", &MakeRowEffect);
const Utility::FactoryRegistrar<Effects::Effect> kUnsaved("行不保存", &MakeRowEffect);

// A plain scene whose object manager holds every picture the tests place.
class RowScene : public Scenes::Scene {};

// Joins the scenario's picture rows to the save manager, as the scenario
// scene does.
class PictureParticipant : public IO::IPlayStateParticipant {
public:
    explicit PictureParticipant(Scenes::Scene& scene) : m_scene(scene) {}
    // Delayed commands, the text box and the backlog are outside what these tests check, so those
    // hooks do nothing.
    bool SaveDelayedCommands(SQLite::Connection&, int) override { return true; }
    bool SaveObjects(SQLite::Connection& connection, int id) override
    {
        return Scenario::PlayStateObjects::SaveObjects(connection, id, m_scene.GetObjectManager());
    }
    std::string GetCurrentTextBoxName() const override { return ""; }
    void PrepareLoad() override {}
    // With holdPictures set, the pictures move into hold before the manager is cleared, so their
    // textures stay referenced while the load rebuilds the page. ResumeFromPlayData releases them
    // once the load is done.
    void ClearObjects() override
    {
        if (holdPictures)
            hold.Take(m_scene.GetObjectManager());
        m_scene.GetObjectManager().Clear();
    }
    void LoadDelayedCommands(SQLite::Connection&, int) override {}
    void LoadObjects(SQLite::Connection& connection, int id) override
    {
        Scenario::PlayStateObjects::LoadObjects(connection, id, m_scene.GetObjectManager());
    }
    void LoadEffects(SQLite::Connection& connection, int id) override
    {
        // Effects are rebuilt through SetCommand's deserializer, which needs the scene to attach
        // them to.
        SetCommand::DeserializeEffects(connection, id, m_scene);
    }
    bool ResumeFromPlayData() override
    {
        hold.Release();
        return true;
    }
    void ClearBacklog() override {}

    bool holdPictures = false;
    Scenario::PictureHold hold;

private:
    Scenes::Scene& m_scene;
};

class ObjectRowsTest : public Testing::GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        // The demo's pictures and objects, and the animated character of the
        // data tests, in a game folder of the test's own.
        const std::filesystem::path demo = Testing::GameDir() / "Resource";
        // Only these folders are copied from the demo. Tests add or copy files only inside this
        // private tree.
        for (const char* folder : {"Texture/Background", "Texture/Event", "Texture/Accessory", "Texture/Character",
                                   "Object/Accessory", "Object/Character", "Movie"}) {
            std::filesystem::create_directories(game.Path() / "Resource" / folder);
            std::filesystem::copy(demo / folder, game.Path() / "Resource" / folder,
                                  std::filesystem::copy_options::recursive);
        }
        std::filesystem::copy_file(Testing::BinaryDir() / "test-fixtures/data/Object/Character/animated.qvobj",
                                   game.Path() / "Resource/Object/Character/animated.qvobj");
        files = std::make_unique<IO::FileManager>(game.Str() + "/");
        settings = std::make_unique<Setting::SettingManager>();
        settings->System.Save.ThumnailSize = {8, 6};
        IO::DataBaseManager::Config config;
        config.gameFolder = Testing::GameDir().string();
        config.saveFolder = save.Str() + "/";
        databases = std::make_unique<IO::DataBaseManager>(config);
        // The save database must be writable for SaveToSlot to work.
        databases->OpenSaveDataBase();
        databases->OpenHistoryDataBase();
        ASSERT_TRUE(databases->IsSaveWritable());
        playData = std::make_unique<Variable::PlayData>();
        effects = std::make_unique<Effects::EffectManager>();
        effects->Initialize();
        SQLite::Connection gameData;
        ASSERT_TRUE(gameData.Open(":memory:"));
        // An in-memory game database with one effect row: 行保存 is saved, and 行不保存 has no row at
        // all.
        ASSERT_TRUE(gameData.Execute("CREATE TABLE effect (name TEXT, issave INTEGER, isexchange INTEGER, isskip "
                                     "INTEGER); INSERT INTO effect VALUES ('行保存', 1, 0, 0);"));
        effects->LoadFlags(gameData);
        scene = std::make_unique<RowScene>();
        participant = std::make_unique<PictureParticipant>(*scene);
        saves = std::make_unique<IO::SaveManager>(save.Str() + "/");
        // The save manager reaches the scene only through the participant.
        saves->SetParticipant(participant.get());
    }

    void TearDown() override
    {
        // The save manager goes first, since it holds the participant's pointer. The objects,
        // effects included, are cleared while the scene and the effect manager still exist, and
        // the graphics are torn down last.
        saves.reset();
        scene->GetObjectManager().Clear();
        scene.reset();
        effects.reset();
        databases.reset();
        GraphicsFixture::TearDown();
    }

    ObjectManager& Objects() { return scene->GetObjectManager(); }
    SQLite::Connection& Save() { return databases->GetSaveDataBase(); }
    std::filesystem::path SavePath() const { return save.Path() / "savedata.qved"; }

    template <class T>
    std::vector<T*> OnLayer(int layer)
    {
        std::vector<Objects::Object*> all;
        Objects().GetLayerObjects(layer, all);
        std::vector<T*> found;
        for (Objects::Object* object : all)
            if (auto* typed = dynamic_cast<T*>(object))
                found.push_back(typed);
        return found;
    }

    RowEffect* PlaceEffect(const char* name, const std::string& argument)
    {
        // The effect is created with the position text エフェクト下 but added to the layer its own
        // GetLayer gives (2, or NoLayer). The saved row keeps the position text.
        auto* effect = static_cast<RowEffect*>(effects->CreateEffect(name, "エフェクト下", argument, scene.get()));
        Objects().Add(effect, effect->GetLayer());
        return effect;
    }

    // The picture of a typical page: every kind of saved object, each in a
    // state the rows must get right.
    void BuildScene()
    {
        SetCommand command;
        // Coming in (saved whole), turned to its second face with a visible
        // cheek, moved to x 300, with animations in every play state.
        Character* coming = SetCommand::LoadCharacter(&Objects(), "animated", command, kLeft, 0, false);
        ASSERT_NE(coming, nullptr);
        ASSERT_EQ(coming->state, Character::FadingIn);
        ASSERT_EQ(coming->frontAnimations.size(), 2u);
        ASSERT_EQ(coming->backAnimations.size(), 1u);
        coming->SetFace(1);
        coming->SetCheek(1, true);
        coming->y = 40.0f;
        // A move toward x 300. The row stores 300 even though the move has not run, and y stays at
        // 40.
        coming->MoveTo(0, 300, 0, 10);
        coming->colorRightTop = 0xFF102030u;
        // Each animation gets a different mode so the rows cover all of them. The dump shows
        // Finished, Looping and Stopped as play values 3, 1 and 0, and 0x80FF0000 as 2164195328.
        coming->frontAnimations[0]->mode = Animation::Finished;
        coming->frontAnimations[0]->visible = 1;
        coming->frontAnimations[0]->frameIndex = 1;
        coming->frontAnimations[1]->mode = Animation::Looping;
        coming->frontAnimations[1]->visible = 1;
        coming->backAnimations[0]->mode = Animation::Stopped;
        coming->backAnimations[0]->visible = 0;
        coming->backAnimations[0]->colorLeftBottom = 0x80FF0000u;

        // Leaving: not saved.
        Character* leaving = SetCommand::LoadCharacter(&Objects(), "girl", command, kRight, 0, true);
        ASSERT_NE(leaving, nullptr);
        // Exit starts the character leaving, and a leaving character is left out of the save.
        leaving->Exit(1, 10);

        // A background in the middle of a move, saved where it will stop.
        auto* back = dynamic_cast<Objects::Background*>(
            SetCommand::LoadBackground("demo_bg.png", kBackLower, 0, 0, &Objects(), 200));
        ASSERT_NE(back, nullptr);
        // Two updates into a ten-step move to (100, 50). The row stores the destination, 100 and
        // 50, not the current position.
        back->MoveTo(100, 50, 0, 10);
        back->Update();
        back->Update();
        back->colorLeftTop = 0xFF00FF00u;

        // Another kind of picture on the upper background layer.
        auto* plain = new Objects::BoardObject;
        plain->name = "bg_demo.png";
        plain->alpha = 128;
        plain->offsetX = 1024.0f;
        Objects().Add(plain, kBackUpper);

        // Marked to go after this frame: not part of the picture any more.
        auto* going = new Objects::BoardObject;
        going->name = "going.png";
        Objects().Add(going, kBackUpper);
        // Marked for removal, so no row is written for it.
        Objects().RemoveLater(going);

        ASSERT_NE(SetCommand::LoadEventImage("ev01a.png", kEvent, 0, &Objects()), nullptr);

        // An accessory that drifted from where it was put.
        AccessoryCommand accessories;
        Controls::Accessory* petal = AccessoryCommand::LoadAccessory(
            accessories, &Objects(), 0, "petal", kEffectUpper, true, 100, true, 50, 2.0f, 0.0f, "next.txt", "b1");
        ASSERT_NE(petal, nullptr);
        // Five updates at 2.0 each take x from 100 to 110. The row keeps 110 as x and 100 as
        // startx.
        for (int i = 0; i < 5; ++i)
            petal->Update();
        ASSERT_NE(petal->x, 100.0f);
        ASSERT_EQ(petal->animations.size(), 1u);
        petal->animations[0]->mode = Animation::Looping;
        petal->animations[0]->visible = 1;

        // Only the first of these reaches effectdata: the second class is not flagged for saving,
        // and the third is ending.
        PlaceEffect("行保存", "kept");
        PlaceEffect("行不保存", "dropped");
        PlaceEffect("行保存", "leaving")->ending = true;
    }

    Testing::TempDir game;
    Testing::TempDir save;
    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<IO::DataBaseManager> databases;
    std::unique_ptr<Variable::PlayData> playData;
    std::unique_ptr<Effects::EffectManager> effects;
    std::unique_ptr<RowScene> scene;
    std::unique_ptr<PictureParticipant> participant;
    std::unique_ptr<IO::SaveManager> saves;
};

TEST_F(ObjectRowsTest, RowsHoldWhatThePlayerSees)
{
    BuildScene();
    ASSERT_TRUE(saves->SaveToSlot(3));

    // Layer, type, name, alpha, position, face, cheek, offset, one colour.
    EXPECT_EQ(Testing::DumpFile(SavePath(),
                                "SELECT layer, type, name, alpha, x, y, faceindex, cheekindex, cheekvisible, offsetx, "
                                "offsety, colorlefttop FROM objectdata WHERE playdata_id = 3 ORDER BY id"),
              "0|background|demo_bg.png|200|100|50|0|0|0|0|0|4278255360|\n"
              "1|background|bg_demo.png|128|0|0|0|0|0|1024|0|4294967295|\n"
              "5|character|animated|255|300|40|1|1|1|0|0|4294967295|\n"
              "14|eventimage|ev01a.png|0|0|0|0|0|0|0|0|4294967295|\n"
              "16|accessory|petal|80|110|50|0|0|0|-16|0|4294967295|\n");
    // Animation rows come in order: the character's front list (upper 1), then its back list
    // (upper 0), then the accessory's.
    EXPECT_EQ(Testing::DumpFile(SavePath(),
                                "SELECT o.type, a.upper, a.animindex, a.name, a.loop, a.play, a.visible, "
                                "a.colorleftbottom FROM animationdata a JOIN objectdata o ON o.id = a.objectdata_id "
                                "WHERE a.playdata_id = 3 ORDER BY a.id"),
              "character|1|0|sweat|3|3|1|4294967295|\n"
              "character|1|1|heart|1|1|1|4294967295|\n"
              "character|0|0|hair|0|0|0|2164195328|\n"
              "accessory|0|0|turn|1|1|1|4294967295|\n");
    // The start is where the accessory was put, not where it drifted to.
    EXPECT_EQ(Testing::DumpFile(SavePath(), "SELECT jumpfile, jumpblock, movex, movey, startx, starty FROM "
                                            "accessorydata WHERE playdata_id = 3"),
              "next.txt|b1|2.0|0.0|100|50|\n");
    EXPECT_EQ(Testing::DumpFile(SavePath(), "SELECT position, classname, argument FROM effectdata WHERE playdata_id = 3"),
              "エフェクト下|行保存|kept|\n");
}

TEST_F(ObjectRowsTest, ALoadRebuildsThePicturesThroughTheLoaders)
{
    BuildScene();
    ASSERT_TRUE(saves->SaveToSlot(3));
    // Something else on the screen when the load comes.
    SetCommand command;
    // A character on layer 9 that is not in the save, which the load must clear away.
    SetCommand::LoadCharacter(&Objects(), "girl", command, 9, 0, true);
    Testing::LogCapture log;
    ASSERT_TRUE(saves->LoadSlot(3));

    const auto characters = OnLayer<Character>(kLeft);
    ASSERT_EQ(characters.size(), 1u);
    const Character& c = *characters[0];
    EXPECT_EQ(c.name, "animated");
    EXPECT_EQ(c.alpha, 255);
    // Saved while fading in, it comes back already shown, at full alpha, at its move's target.
    EXPECT_EQ(c.state, Character::Shown);
    EXPECT_EQ(c.x, 300.0f);
    EXPECT_EQ(c.y, 40.0f);
    EXPECT_EQ(c.targetX, 300);
    EXPECT_EQ(c.targetY, 40);
    EXPECT_EQ(c.faceIndex, 1);
    EXPECT_EQ(c.cheekIndex, 1);
    EXPECT_EQ(c.cheeks.cheekVisible, 1);
    EXPECT_EQ(c.colorRightTop, 0xFF102030u);
    // The finished once-only animation plays once more from its start; the
    // stopped one stays as it was, hidden, in its colour.
    const Animation& once = *c.frontAnimations[0];
    EXPECT_EQ(once.mode, Animation::PlayingOnce);
    EXPECT_EQ(once.frameIndex, 0);
    EXPECT_EQ(once.visible, 1);
    EXPECT_EQ(c.frontAnimations[1]->mode, Animation::Looping);
    EXPECT_EQ(c.backAnimations[0]->mode, Animation::Stopped);
    EXPECT_EQ(c.backAnimations[0]->visible, 0);
    EXPECT_EQ(c.backAnimations[0]->colorLeftBottom, 0x80FF0000u);
    // The leaving character was not saved, and the one placed before the load is gone.
    EXPECT_TRUE(OnLayer<Character>(kRight).empty());
    EXPECT_TRUE(OnLayer<Character>(9).empty());

    const auto lower = OnLayer<Objects::Background>(kBackLower);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0]->name, "demo_bg.png");
    EXPECT_EQ(lower[0]->alpha, 200);
    EXPECT_EQ(lower[0]->x, 100.0f);
    EXPECT_EQ(lower[0]->y, 50.0f);
    EXPECT_EQ(lower[0]->colorLeftTop, 0xFF00FF00u);
    EXPECT_NE(lower[0]->GetBoard(), nullptr);
    const auto upper = OnLayer<Objects::Background>(kBackUpper);
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0]->name, "bg_demo.png");
    // The plain BoardObject saved as background is now a Background.
    EXPECT_EQ(upper[0]->offsetX, 1024.0f);
    EXPECT_EQ(upper[0]->alpha, 128);

    const auto images = OnLayer<Objects::EventImage>(kEvent);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->name, "ev01a.png");
    EXPECT_EQ(images[0]->fadeState, Objects::EventImage::FadeIn);

    const auto accessories = OnLayer<Controls::Accessory>(kEffectUpper);
    ASSERT_EQ(accessories.size(), 1u);
    const Controls::Accessory& petal = *accessories[0];
    // The accessory restarts at its start position of 100 and 50, not at the 110 it had drifted
    // to.
    EXPECT_EQ(petal.x, 100.0f);
    EXPECT_EQ(petal.y, 50.0f);
    EXPECT_EQ(petal.startX, 100.0f);
    EXPECT_EQ(petal.moveX, 2.0f);
    EXPECT_EQ(petal.jumpFile, "next.txt");
    EXPECT_EQ(petal.jumpBlock, "b1");
    EXPECT_EQ(petal.animations[0]->mode, Animation::Looping);
    EXPECT_EQ(petal.animations[0]->visible, 1);

    const auto running = OnLayer<RowEffect>(2);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0]->name, "行保存");
    EXPECT_EQ(running[0]->GetArgument(), "kept");
    EXPECT_EQ(running[0]->GetPosition(), "エフェクト下");
    // The restored effect belongs to this scene, sits on layer 2 because of GetLayer, and keeps
    // the position text from its row.
    EXPECT_EQ(running[0]->GetOwningScene(), scene.get());
    EXPECT_FALSE(log.Contains("error")) << log.All();

    // Saved again, the rebuilt state gives the same rows.
    const auto rowsOf = [&](int id) {
        return Testing::DumpFile(SavePath(), "SELECT layer, type, name, alpha FROM objectdata WHERE playdata_id = " +
                                                 std::to_string(id) + " ORDER BY id");
    };
    // Saving the rebuilt state to a second slot gives the same layer, type, name and alpha rows.
    ASSERT_TRUE(saves->SaveToSlot(4));
    EXPECT_EQ(rowsOf(4), rowsOf(3));
}

// The loaders the rows are rebuilt through, as the play mode places them.
TEST_F(ObjectRowsTest, LoadersPlaceAsThePlayModeSays)
{
    struct Case {
        int playMode;
        bool atOnce;
    };
    // Play modes 0 and 1 fade; modes 2 to 4 place at once.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.playMode);
        Objects().Clear();
        SetCommand command;
        Character* first = SetCommand::LoadCharacter(&Objects(), "girl", command, kLeft, c.playMode, false);
        ASSERT_NE(first, nullptr);
        // The first character is made fully shown, so the second load has a character to replace
        // on the same layer.
        first->state = Character::Shown;
        first->alpha = 255;
        Character* second = SetCommand::LoadCharacter(&Objects(), "animated", command, kLeft, c.playMode, false);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->state, c.atOnce ? Character::Shown : Character::FadingIn);
        EXPECT_EQ(second->alpha, c.atOnce ? 255 : 0);
        if (!c.atOnce) {
            // When fading, the new character fades in with step 34 and the old one leaves with
            // step 10, so both stay on the layer. In the at-once modes the old character is gone
            // straight away.
            EXPECT_EQ(second->fadeStep, 34);
            EXPECT_EQ(first->state, Character::Leaving);
            EXPECT_EQ(first->fadeStep, 10);
        }
        // Gone at once, or still there leaving.
        EXPECT_EQ(OnLayer<Character>(kLeft).size(), c.atOnce ? 1u : 2u);

        Objects::EventImage* image = SetCommand::LoadEventImage("ev01a.png", kEvent, c.playMode, &Objects());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->fadeState, c.atOnce ? Objects::EventImage::FadeNone : Objects::EventImage::FadeIn);
        EXPECT_EQ(image->GetBoard()->quad->alpha, c.atOnce ? 255 : 0);

        AccessoryCommand accessories;
        Controls::Accessory* petal = AccessoryCommand::LoadAccessory(accessories, &Objects(), c.playMode, "petal",
                                                                     kEffectUpper, false, 0, true, 33, 0, 0, "", "");
        ASSERT_NE(petal, nullptr);
        EXPECT_EQ(petal->fadeMode, Controls::Accessory::FadeIn);
        // The accessory fades in in every mode. In the at-once modes its step of 255 covers the
        // whole range from 0 at once; otherwise it steps by 16.
        EXPECT_EQ(petal->fadeStep, c.atOnce ? 255 : 16);
        // Both y and startY take the 33 that was passed in.
        EXPECT_EQ(petal->y, 33.0f);
        EXPECT_EQ(petal->startY, 33.0f);
    }
}

TEST_F(ObjectRowsTest, LoadersReportWhatTheyCannotPlace)
{
    SetCommand command;
    AccessoryCommand accessories;
    Testing::LogCapture log;
    // A missing object file, and a character on a layer that is not for characters, both return
    // null with a log line.
    EXPECT_EQ(SetCommand::LoadCharacter(&Objects(), "nobody", command, kLeft, 0, true), nullptr);
    EXPECT_TRUE(log.Contains("<set>：読み込みに失敗しました。(nobody)")) << log.All();
    EXPECT_EQ(SetCommand::LoadCharacter(&Objects(), "girl", command, kBackLower, 0, true), nullptr);
    EXPECT_TRUE(log.Contains("<set>：キャラクターは立ち絵レイヤーのみ配置可能です。(girl)")) << log.All();
    EXPECT_EQ(AccessoryCommand::LoadAccessory(accessories, &Objects(), 0, "nothing", 16, false, 0, false, 0, 0, 0, "",
                                              ""),
              nullptr);
    EXPECT_TRUE(log.Contains("<accessory>：読み込みに失敗しました(")) << log.All();
    // A character file is no accessory.
    std::filesystem::copy_file(game.Path() / "Resource/Object/Character/girl.qvobj",
                               game.Path() / "Resource/Object/Accessory/girl.qvobj");
    EXPECT_EQ(AccessoryCommand::LoadAccessory(accessories, &Objects(), 0, "girl", 16, false, 0, false, 0, 0, 0, "", ""),
              nullptr);
    EXPECT_TRUE(log.Contains("<accessory>：アクセサリーではないオブジェクトが指定されています。(girl)")) << log.All();
    // Missing pictures return null.
    EXPECT_EQ(SetCommand::LoadBackground("missing.png", kBackLower, 0, 0, &Objects(), 255), nullptr);
    EXPECT_EQ(SetCommand::LoadEventImage("missing.png", kEvent, 0, &Objects()), nullptr);

    // A background replaces the one at its own section only, after the pass.
    Objects::Object* left = SetCommand::LoadBackground("demo_bg.png", kBackLower, -1024, 0, &Objects(), 255);
    // Three backgrounds on one layer: one at x -1024, one at 0, then a new one at 0. Only the old
    // one at the same x is marked for deletion, and ProcessDeletions removes it, leaving two.
    Objects::Object* centre = SetCommand::LoadBackground("demo_bg.png", kBackLower, 0, 0, &Objects(), 255);
    ASSERT_NE(SetCommand::LoadBackground("bg_demo.png", kBackLower, 0, 0, &Objects(), 255), nullptr);
    EXPECT_FALSE(Objects().IsPendingDeletion(left));
    EXPECT_TRUE(Objects().IsPendingDeletion(centre));
    Objects().ProcessDeletions();
    EXPECT_EQ(OnLayer<Objects::Background>(kBackLower).size(), 2u);
}

// A load over the same page shares the pictures the page already showed
// instead of decoding them again, and lets them go once it is done.
TEST_F(ObjectRowsTest, ALoadOverTheSamePageDecodesNoPictureAgain)
{
    BuildScene();
    ASSERT_TRUE(saves->SaveToSlot(3));
    // Returns the texture of the first picture on the layer, trying background, character sheet,
    // accessory picture and then event image. Every layer passed in holds one of these four.
    const auto textureOf = [&](int layer) -> std::shared_ptr<Drawing::Texture> {
        if (auto backgrounds = OnLayer<Objects::Background>(layer); !backgrounds.empty())
            return backgrounds[0]->GetBoard()->texture;
        if (auto characters = OnLayer<Character>(layer); !characters.empty())
            return characters[0]->GetSheetBoard()->texture;
        if (auto petals = OnLayer<Controls::Accessory>(layer); !petals.empty())
            return petals[0]->GetPicture()->texture;
        return OnLayer<Objects::EventImage>(layer)[0]->GetBoard()->texture;
    };
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held" : "not held");
        participant->holdPictures = hold;
        // before keeps each old texture alive, so a fresh decode is bound to be a different
        // pointer.
        std::vector<std::shared_ptr<Drawing::Texture>> before;
        for (int layer : {kBackLower, kLeft, kEvent, kEffectUpper})
            before.push_back(textureOf(layer));
        ASSERT_TRUE(saves->LoadSlot(3));
        // The hold is empty after the load in both runs, because ResumeFromPlayData releases it.
        EXPECT_EQ(participant->hold.Count(), 0u);
        size_t index = 0;
        for (int layer : {kBackLower, kLeft, kEvent, kEffectUpper}) {
            const auto after = textureOf(layer);
            ASSERT_NE(after, nullptr);
            // Without the hold the old picture, still referenced here, is no
            // longer shown by any board, so the load decoded a new one.
            EXPECT_EQ(after == before[index], hold) << layer;
            ++index;
        }
    }
}

// Each writer's table refuses its insert in turn: the save fails, the slot
// keeps its rows and thumbnail, and the log names the table and the step.
TEST_F(ObjectRowsTest, AFailingWriterLeavesThePreviousSave)
{
    BuildScene();
    ASSERT_TRUE(saves->SaveToSlot(7));
    // Dumps this slot's rows from the four writer tables and its playdata row, so any change in
    // them shows as a text difference.
    const auto dump = [&] {
        std::string text;
        for (const char* table : {"objectdata", "accessorydata", "animationdata", "effectdata"})
            text += Testing::DumpFile(SavePath(), std::string("SELECT * FROM ") + table +
                                                      " WHERE playdata_id = 7 ORDER BY rowid");
        return text + Testing::DumpFile(SavePath(), "SELECT * FROM playdata WHERE id = 7");
    };
    const std::string before = dump();
    const std::string picture = Testing::ReadFile(saves->GetThumbnailPath(7));
    ASSERT_FALSE(picture.empty());
    // The state changes, so a save that went through would show.
    Objects().Clear();
    SetCommand command;
    SetCommand::LoadCharacter(&Objects(), "animated", command, kLeft, 0, true);
    AccessoryCommand accessories;
    AccessoryCommand::LoadAccessory(accessories, &Objects(), 0, "petal", kEffectUpper, false, 0, false, 0, 0, 0, "",
                                    "");
    // Together with the new character and accessory, this gives each of the four tables different
    // content to write.
    PlaceEffect("行保存", "other");

    // A trigger makes one table's insert abort, and it is dropped before the next table is tried.
    // Whichever table refuses, the log names it exactly once and reports the failure at
    // objectdata(7), and the slot's rows and thumbnail stay as they were.
    for (const char* table : {"objectdata", "accessorydata", "animationdata", "effectdata"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(Save().Execute(std::string("CREATE TRIGGER fail BEFORE INSERT ON ") + table +
                                   " BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
        Testing::LogCapture log;
        EXPECT_FALSE(saves->SaveToSlot(7));
        const std::string error = std::string(table) + " serialize error(7)";
        size_t count = 0;
        for (const std::string& line : log.Messages())
            count += line.find(error) != std::string::npos ? 1 : 0;
        EXPECT_EQ(count, 1u) << log.All();
        EXPECT_TRUE(log.Contains("save failed at objectdata(7)")) << log.All();
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(Testing::ReadFile(saves->GetThumbnailPath(7)), picture);
        ASSERT_TRUE(Save().Execute("DROP TRIGGER fail;"));
    }
    // With no trigger in place, the save goes through and the rows change.
    EXPECT_TRUE(saves->SaveToSlot(7));
    EXPECT_NE(dump(), before);
}

// Rows of a damaged or edited save: each is logged and skipped or clamped,
// the rest of the state comes back, nothing is read outside the game folder.
TEST_F(ObjectRowsTest, RowsThatCannotBeTrustedAreSkippedOrClamped)
{
    // Slot 9 exists only as a playdata row, and every other row is inserted by hand below.
    ASSERT_TRUE(Save().Execute("INSERT INTO playdata (id) VALUES (9);"));
    struct Row {
        const char* sql;
        const char* logged; // null: nothing logged
    };
    const Row rows[] = {
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 25, 'background', 'demo_bg.png')",
         "objectdata deserialize error(9): layer 25"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, -1, 'character', 'girl')",
         "objectdata deserialize error(9): layer -1"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 0, 'ghost', 'demo_bg.png')",
         "objectdata deserialize error(9): type ghost"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name, alpha) VALUES (9, 0, 'background', 'demo_bg.png', 999)",
         nullptr},
        {"INSERT INTO objectdata (playdata_id, layer, type, name, alpha, offsetx) VALUES "
         "(9, 1, 'background', 'bg_demo.png', -40, 7)",
         nullptr},
        {"INSERT INTO objectdata (playdata_id, layer, type, name, alpha, faceindex, cheekindex, cheekvisible) VALUES "
         "(9, 5, 'character', 'animated', 300, 57, -3, 1)",
         nullptr},
        {"INSERT INTO objectdata (id, playdata_id, layer, type, name) VALUES (1000, 9, 6, 'character', 'girl')", nullptr},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 2, 'character', 'girl')",
         "キャラクターは立ち絵レイヤーのみ配置可能です。(girl)"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name, alpha, x, y, faceindex, cheekindex, cheekvisible, "
         "offsetx, offsety, colorlefttop, colorleftbottom, colorrighttop, colorrightbottom) VALUES "
         "(9, NULL, 'background', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
         "<set>: bad resource name.()"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 0, 'background', '../../../../etc/x.png')",
         "<set>: bad resource name.(../../../../etc/x.png)"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 0, 'background', '/etc/hosts')",
         "<set>: bad resource name.(/etc/hosts)"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 14, 'eventimage', '..\\..\\x.png')",
         "<set>: bad resource name.(..\\..\\x.png)"},
        {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (9, 7, 'character', '../Accessory/petal')",
         "<set>: bad resource name.(../Accessory/petal)"},
        {"INSERT INTO objectdata (id, playdata_id, layer, type, name) VALUES (2000, 9, 16, 'accessory', '../x')",
         "<accessory>: bad resource name.(../x)"},
        {"INSERT INTO accessorydata (playdata_id, objectdata_id, movex, movey) VALUES (9, 2000, 1, 1)", nullptr},
        {"INSERT INTO objectdata (id, playdata_id, layer, type, name) VALUES (3000, 9, 24, 'accessory', 'petal')",
         nullptr},
        {"INSERT INTO accessorydata (playdata_id, objectdata_id, movex, movey, startx, starty) VALUES "
         "(9, 3000, 9e999, -9e999, NULL, 12)",
         nullptr},
        // Animations of the character of row 1000: a play mode that is none of
        // the four, an index outside the list, a NULL row.
        {"INSERT INTO animationdata (playdata_id, objectdata_id, play, animindex) VALUES (9, 1000, 7, 0)",
         "animationdata deserialize error(9): play mode 7"},
        {"INSERT INTO animationdata (playdata_id, objectdata_id, play, animindex, upper) VALUES (9, 1000, 1, 5, 1)",
         nullptr},
        {"INSERT INTO animationdata (playdata_id, objectdata_id, play, animindex, upper, visible) VALUES "
         "(9, 1000, NULL, NULL, NULL, NULL)",
         nullptr},
        {"INSERT INTO effectdata (playdata_id, classname, argument) VALUES (9, '未登録', 'x')",
         "effect deserialize error(9): unknown effect(未登録)"},
        {"INSERT INTO effectdata (playdata_id, classname, argument) VALUES (9, '行保存', 'nowhere')", nullptr},
        {"INSERT INTO effectdata (playdata_id, classname, argument, position) VALUES (9, '行保存', NULL, NULL)", nullptr},
    };
    for (const Row& row : rows)
        ASSERT_TRUE(Save().Execute(std::string(row.sql) + ";")) << row.sql;

    Testing::LogCapture log;
    // The load as a whole succeeds. Only rows that carry a message must have logged it; rows with
    // null may log nothing or something.
    ASSERT_TRUE(saves->Load(9, Save()));
    for (const Row& row : rows) {
        if (row.logged != nullptr) {
            EXPECT_TRUE(log.Contains(row.logged)) << row.logged << "\n" << log.All();
        }
    }

    // Alphas clamped.
    const auto lower = OnLayer<Objects::Background>(kBackLower);
    ASSERT_EQ(lower.size(), 1u); // the NULL row named nothing
    // The layer 0 background's alpha of 999 clamps to 255, and the layer 1 one's -40 clamps to 0.
    EXPECT_EQ(lower[0]->alpha, 255);
    const auto upper = OnLayer<Objects::Background>(kBackUpper);
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0]->alpha, 0);
    // Face and cheek indexes outside their lists leave those parts alone.
    const auto animated = OnLayer<Character>(kLeft);
    ASSERT_EQ(animated.size(), 1u);
    // Alpha 300 clamps to 255. Face 57 and cheek -3 are outside their lists, so the face stays at
    // entry 0 and the cheeks stay hidden even though cheekvisible was 1.
    EXPECT_EQ(animated[0]->alpha, 255);
    EXPECT_EQ(animated[0]->face.currentEntry, 0);
    EXPECT_EQ(animated[0]->cheeks.cheekVisible, 0);
    // A character whose animation rows are all unusable comes back as loaded.
    EXPECT_EQ(OnLayer<Character>(6).size(), 1u);
    // Layer 7's name climbs out with a parent step, so no character is placed there. The event
    // image named with backslash steps is refused in the same way.
    EXPECT_TRUE(OnLayer<Character>(7).empty());
    EXPECT_TRUE(OnLayer<Objects::EventImage>(kEvent).empty());
    // A drift that is no number is no drift; a NULL start is 0.
    EXPECT_TRUE(OnLayer<Controls::Accessory>(16).empty());
    // The layer 16 accessory was refused for its name, so its accessorydata row has nothing to
    // attach to.
    const auto petals = OnLayer<Controls::Accessory>(24);
    ASSERT_EQ(petals.size(), 1u);
    // 9e999 and -9e999 lie beyond the double range and are read back as infinities, which give no
    // drift, so both become 0.
    EXPECT_EQ(petals[0]->moveX, 0.0f);
    EXPECT_EQ(petals[0]->moveY, 0.0f);
    // The NULL startx gives x 0, and starty 12 gives y 12.
    EXPECT_EQ(petals[0]->x, 0.0f);
    EXPECT_EQ(petals[0]->y, 12.0f);
    // Only the effect placed on a real layer runs, with its NULL texts empty.
    const auto running = OnLayer<RowEffect>(2);
    ASSERT_EQ(running.size(), 1u);
    // 未登録 is not registered and is logged, the "nowhere" effect goes to NoLayer, and only the row
    // with NULL texts runs on layer 2.
    EXPECT_EQ(running[0]->GetArgument(), "");
}

TEST_F(ObjectRowsTest, AMissingTableIsLoggedAndTheOtherTablesStillLoad)
{
    BuildScene();
    ASSERT_TRUE(saves->SaveToSlot(5));
    // Tables are dropped one after another and never restored, so each pass loads with all the
    // earlier drops still in effect; objectdata goes last.
    for (const char* table : {"animationdata", "accessorydata", "effectdata", "objectdata"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(Save().Execute(std::string("DROP TABLE ") + table + ";"));
        Testing::LogCapture log;
        ASSERT_TRUE(saves->Load(5, Save()));
        // Failures for accessorydata and effectdata are logged as accessory and effect; the others
        // use the table name.
        const std::string error = table == std::string("accessorydata") ? "accessory deserialize error(5)"
                                  : table == std::string("effectdata")  ? "effect deserialize error(5)"
                                                                        : std::string(table) + " deserialize error(5)";
        EXPECT_TRUE(log.Contains(error)) << log.All();
        // A save now fails whole instead of writing half a state.
        EXPECT_FALSE(saves->SaveToSlot(6));
    }
    // With objectdata gone as well, the last load places no character.
    EXPECT_TRUE(OnLayer<Character>(kLeft).empty());
}

} // namespace
