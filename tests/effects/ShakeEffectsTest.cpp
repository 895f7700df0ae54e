#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "effects/catalogue/AllShakeEffect.h"
#include "effects/catalogue/FloatingEffect.h"
#include "effects/catalogue/LayerShakesEffect.h"
#include "effects/catalogue/ScaleShakeEffect.h"
#include "effects/catalogue/ShakeTarget.h"
#include "graphics/MovableCamera.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;

namespace {

constexpr float kBaseX = 100.0f;
constexpr float kBaseY = 50.0f;

class ShakeEffectsTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        Solid("Character/body.png", 16, 16, 0xFF306090u);
        Solid("bg.png", 64, 36, 0xFF102030u);
        Solid("event.png", 64, 36, 0xFF405060u);
    }

    void TearDown() override
    {
        CatalogueFixture::TearDown();
        // Every shake gave its share of a base back.
        EXPECT_EQ(Effects::ShakeTarget::SharedBaseCount(), 0u);
    }

    static int Layer(const char* name) { return Objects::ObjectManager::LayerIndex(name); }

    Objects::Character* AddCharacter(const char* layerName, float x = kBaseX, float y = kBaseY,
                                     const std::string& name = "")
    {
        auto* c = new Objects::Character();
        c->sheetFile = "body.png";
        c->body = {0, 0, 16, 16};
        c->name = name;
        c->x = x;
        c->y = y;
        c->Initialize();
        scene->GetObjectManager().Add(c, Layer(layerName));
        return c;
    }

    Objects::Background* AddBackground(const char* layerName, float x = 0.0f, float y = 0.0f)
    {
        auto* b = new Objects::Background();
        b->pictureFile = "bg.png";
        b->rect = {0, 0, 64, 36};
        b->x = x;
        b->y = y;
        b->Initialize();
        scene->GetObjectManager().Add(b, Layer(layerName));
        return b;
    }

    Objects::EventImage* AddEvent(const char* layerName, float x = 0.0f, float y = 0.0f)
    {
        auto* e = new Objects::EventImage();
        e->SetImage(TextureFolder() + "event.png");
        e->x = x;
        e->y = y;
        scene->GetObjectManager().Add(e, Layer(layerName));
        return e;
    }

    bool OnLayer0(const Objects::Object* object) const
    {
        std::vector<Objects::Object*> layer;
        scene->GetObjectManager().GetLayerObjects(0, layer);
        for (const Objects::Object* o : layer)
            if (o == object)
                return true;
        return false;
    }

    // Runs the effect update by update; after update k the target stands at
    // its base moved by moves[k-1] (along x or y), and the update after the
    // last move (the effect's last) removes it with the target back at
    // `restored`.
    void ExpectMoves(Effects::Effect* effect, const Objects::Object* target, const std::vector<int>& moves,
                     bool vertical, float baseX, float baseY, float restoredX, float restoredY)
    {
        for (size_t k = 0; k < moves.size(); ++k) {
            Step();
            SCOPED_TRACE(k + 1);
            ASSERT_TRUE(OnLayer0(effect));
            EXPECT_EQ(target->x, baseX + (vertical ? 0 : moves[k]));
            EXPECT_EQ(target->y, baseY + (vertical ? moves[k] : 0));
        }
        Step();
        EXPECT_FALSE(OnLayer0(effect));
        EXPECT_EQ(target->x, restoredX);
        EXPECT_EQ(target->y, restoredY);
    }
};

std::vector<int> Decaying(int n)
{
    // -10, +9, -9, +9, -8, +8, ... as the jolt dies down, written out.
    static const int table[30] = {-10, 9, -9, 9, -8, 8, -8, 7, -7, 7, -6, 6, -6, 5, -5,
                                  5,   -4, 4, -4, 3, -3, 3, -2, 2, -2, 1, -1, 1, -0, 0};
    return std::vector<int>(table, table + n);
}

struct MoveCase {
    const char* name;
    const char* argument;
    std::vector<int> moves; // every move but the last, replaced by the restore
    bool vertical;
    const char* complaint; // logged for a bad argument; null when none
};

} // namespace

TEST_F(ShakeEffectsTest, EveryPictureShakeMovesThroughItsOffsetsAndPutsThePictureBack)
{
    const std::vector<MoveCase> cases = {
        {"キャラ振動", "", Decaying(29), false, nullptr},
        {"キャラ振動", "whatever", Decaying(29), false, nullptr}, // an argument it does not read
        {"キャラ一回振動", "", {-10, 9}, false, nullptr},
        {"キャラ1回振動縦", "", {-10, 9}, true, nullptr},
        {"個別横揺れ", "", {-15, -20, -20, -15, 0, 15, 20, 20, 15, 0, -15, -20, -20, -15}, false, nullptr},
        {"個別横揺れ", "slow", {-15, -20, -20, -15, 0, 15, 20, 20, 15, 0, -15, -20, -20, -15}, false, nullptr},
        {"個別横揺れ", "fast", {-8, -10, -8, 0, 8, 10, 8, 0, -8, -10}, false, nullptr},
        {"個別横揺れ", "Fast", {-15, -20, -20, -15, 0, 15, 20, 20, 15, 0, -15, -20, -20, -15}, false,
         "個別横揺れ：速度はslowかfastで指定してください。"},
        {"個別縦揺れ", "", {15, 20, 20, 15, 0, -15, -20, -20, -15, 0, 15, 20, 20, 15}, true, nullptr},
        {"個別縦揺れ", "fast", {2, 8, 6, 0, -2, -8, -6, 0, 2, 8}, true, nullptr},
        {"個別縦揺れ", "quick", {15, 20, 20, 15, 0, -15, -20, -20, -15, 0, 15, 20, 20, 15}, true,
         "個別縦揺れ：速度はslowかfastで指定してください。"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.argument);
        Objects::Character* chara = AddCharacter("立ち絵左");
        Testing::LogCapture log;
        Effects::Effect* effect = Place(c.name, c.argument, "立ち絵左");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->layer, 0);
        if (c.complaint != nullptr) {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.complaint});
        } else {
            EXPECT_TRUE(log.Messages().empty()) << log.All();
        }
        ExpectMoves(effect, chara, c.moves, c.vertical, kBaseX, kBaseY, kBaseX, kBaseY);
        scene->GetObjectManager().Clear();
    }
}

TEST_F(ShakeEffectsTest, TheTargetFollowsTheLayerTheKindAndTheName)
{
    // The first candidate shakes; a leaving character is passed over.
    Objects::Character* leaving = AddCharacter("立ち絵右", 10, 10);
    leaving->BeginLeaving();
    Objects::Character* first = AddCharacter("立ち絵右", 200, 20);
    Objects::Character* second = AddCharacter("立ち絵右", 300, 30);
    Place("キャラ一回振動", "", "立ち絵右");
    // (The leaving one removes itself once faded: it is not read again.)
    Step();
    EXPECT_EQ(first->x, 190.0f);
    EXPECT_EQ(second->x, 300.0f);
    Steps(2);
    EXPECT_EQ(first->x, 200.0f);

    // A background ends at (0, 0) after the sideways shakes, at its base
    // after the vertical sway.
    scene->GetObjectManager().Clear();
    for (const char* name : {"キャラ振動", "個別横揺れ", "個別縦揺れ"}) {
        SCOPED_TRACE(name);
        Objects::Background* bg = AddBackground("背景下", 30, 20);
        const bool toOrigin = std::string(name) != "個別縦揺れ";
        Effects::Effect* effect = Place(name, "", "背景下");
        Steps(40);
        EXPECT_FALSE(OnLayer0(effect));
        EXPECT_EQ(bg->x, toOrigin ? 0.0f : 30.0f);
        EXPECT_EQ(bg->y, toOrigin ? 0.0f : 20.0f);
        scene->GetObjectManager().Clear();
    }

    // A layer holding only an event picture: four of the shakes move it, the
    // one-shot jolts look for a character of that name and find none.
    struct EventCase {
        const char* name;
        bool moves;
    };
    for (const EventCase& c : {EventCase{"キャラ振動", true}, EventCase{"個別横揺れ", true},
                               EventCase{"個別縦揺れ", true}, EventCase{"浮遊", true},
                               EventCase{"キャラ一回振動", false}, EventCase{"キャラ1回振動縦", false}}) {
        SCOPED_TRACE(c.name);
        Objects::EventImage* event = AddEvent("イベント下", 5, 6);
        Effects::Effect* effect = Place(c.name, "", "イベント下");
        Step();
        EXPECT_EQ(event->x != 5.0f || event->y != 6.0f, c.moves);
        if (!c.moves) {
            EXPECT_FALSE(OnLayer0(effect));
        }
        scene->GetObjectManager().Clear();
    }
}

TEST_F(ShakeEffectsTest, ACharacterNamedByThePositionShakesAroundItsOwnPoint)
{
    Objects::Character* heroine = AddCharacter("立ち絵右", 200, 10, "ヒロイン");
    Effects::Effect* vertical = Place("キャラ1回振動縦", "", "ヒロイン");
    ExpectMoves(vertical, heroine, {-10, 9}, true, 200, 10, 200, 10);
    Effects::Effect* sway = Place("個別横揺れ", "fast", "ヒロイン");
    ExpectMoves(sway, heroine, {-8, -10, -8, 0, 8, 10, 8, 0, -8, -10}, false, 200, 10, 200, 10);
    // The two that test the position's layer end unmoved at their first update.
    for (const char* name : {"キャラ振動", "キャラ一回振動"}) {
        Effects::Effect* effect = Place(name, "", "ヒロイン");
        Step();
        EXPECT_FALSE(OnLayer0(effect));
        EXPECT_EQ(heroine->x, 200.0f);
    }
    // An empty position finds nothing, not every unnamed object.
    Objects::Character* unnamed = AddCharacter("立ち絵左");
    Effects::Effect* empty = Place("キャラ1回振動縦", "", "");
    Step();
    EXPECT_FALSE(OnLayer0(empty));
    EXPECT_EQ(unnamed->y, kBaseY);
}

TEST_F(ShakeEffectsTest, ADeletedTargetIsNeverWrittenEvenWhenANewPictureTakesItsMemory)
{
    // The character lives in storage the test holds, so the next one is built
    // at the very same address.
    alignas(Objects::Character) unsigned char storage[sizeof(Objects::Character)];
    Objects::ObjectManager& objects = scene->GetObjectManager();
    auto build = [&](float x) {
        auto* c = new (storage) Objects::Character();
        c->sheetFile = "body.png";
        c->body = {0, 0, 16, 16};
        c->x = x;
        c->y = kBaseY;
        c->Initialize();
        objects.Add(c, Layer("立ち絵左"), this); // never deleted by the manager
        return c;
    };
    for (const char* name : {"キャラ振動", "キャラ1回振動縦", "個別横揺れ", "個別縦揺れ"}) {
        SCOPED_TRACE(name);
        Objects::Character* old = build(kBaseX);
        Effects::Effect* effect = Place(name, "", "立ち絵左");
        Steps(2);
        objects.Remove(old, Layer("立ち絵左"));
        old->~Character();
        Objects::Character* fresh = build(400);
        ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(old));
        Steps(3);
        EXPECT_EQ(fresh->x, 400.0f);
        EXPECT_EQ(fresh->y, kBaseY);
        effects.ClearAll();
        EXPECT_EQ(fresh->x, 400.0f);
        EXPECT_EQ(fresh->y, kBaseY);
        (void)effect;
        objects.Remove(fresh, Layer("立ち絵左"));
        fresh->~Character();
    }
}

TEST_F(ShakeEffectsTest, OverlappingShakesOfOnePictureEndAtItsBase)
{
    Objects::Character* chara = AddCharacter("立ち絵左");
    Objects::Background* bg = AddBackground("背景下", 30, 20);
    Place("キャラ振動", "", "立ち絵左");
    Steps(4);
    Place("個別縦揺れ", "fast", "立ち絵左");
    Place("画面振動");
    Steps(3);
    EXPECT_NE(chara->x, kBaseX);
    Steps(40);
    EXPECT_EQ(chara->x, kBaseX);
    EXPECT_EQ(chara->y, kBaseY);
    EXPECT_EQ(bg->x, 0.0f);
    EXPECT_EQ(bg->y, 0.0f);
    EXPECT_EQ(Effects::ShakeTarget::SharedBaseCount(), 0u);
}

TEST_F(ShakeEffectsTest, ScreenShakesMoveEveryShakenLayerTogetherAndPutThemBackWhenCleared)
{
    Objects::Background* bg = AddBackground("背景下", 0, 0);
    Objects::Character* chara = AddCharacter("立ち絵左");
    Objects::Character* onEffects = AddCharacter("エフェクト下", 7, 8);
    Objects::Character* face = AddCharacter("フェイス下", 9, 10);
    const size_t boards = manager->GetBoardCount();
    auto* shake = static_cast<Effects::LayerShakesEffect*>(Place("画面振動", "", "ignored"));
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->GetChildren().size(), 2u);
    for (int k : {-10, 9, -9, 9}) {
        Step();
        EXPECT_EQ(bg->x, static_cast<float>(k));
        EXPECT_EQ(chara->x, kBaseX + static_cast<float>(k));
    }
    EXPECT_EQ(onEffects->x, 7.0f);
    EXPECT_EQ(face->x, 9.0f);
    // Cleared midway: every moved picture is back at once.
    effects.ClearAll();
    EXPECT_EQ(bg->x, 0.0f);
    EXPECT_EQ(chara->x, kBaseX);
    // Run out: removed in its 30th update with the pictures back.
    shake = static_cast<Effects::LayerShakesEffect*>(Place("画面振動"));
    Steps(29);
    EXPECT_TRUE(OnLayer0(shake));
    Step();
    EXPECT_FALSE(OnLayer0(shake));
    EXPECT_EQ(bg->x, 0.0f);
    EXPECT_EQ(chara->x, kBaseX);

    // The sways: fast offsets for every layer, one complaint for a bad word.
    Testing::LogCapture log;
    auto* sway = static_cast<Effects::LayerShakesEffect*>(Place("縦揺れ", "FAST"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"縦揺れ：速度はslowかfastで指定してください。"});
    EXPECT_EQ(sway->GetChildren().size(), 2u);
    Step();
    EXPECT_EQ(bg->y, 15.0f);
    EXPECT_EQ(chara->y, kBaseY + 15.0f);
    effects.ClearAll();
    sway = static_cast<Effects::LayerShakesEffect*>(Place("横揺れ", "fast"));
    for (int k : {-8, -10, -8, 0, 8, 10, 8, 0, -8, -10}) {
        Step();
        EXPECT_EQ(chara->x, kBaseX + static_cast<float>(k));
        EXPECT_EQ(bg->x, static_cast<float>(k));
    }
    Step();
    EXPECT_FALSE(OnLayer0(sway));
    EXPECT_EQ(chara->x, kBaseX);
    EXPECT_EQ(bg->x, 0.0f);

    // Without an owning scene the sways end at once, moving nothing.
    Effects::Effect* orphan = effects.CreateEffect("横揺れ", "", "", nullptr);
    ASSERT_TRUE(Effects::Effect::AddToLayer(orphan));
    EXPECT_TRUE(orphan->IsFinished());
    Step();
    EXPECT_FALSE(OnLayer0(orphan));
    EXPECT_EQ(chara->x, kBaseX);
    EXPECT_EQ(manager->GetBoardCount(), boards);
}

TEST_F(ShakeEffectsTest, FloatingDriftsAroundTheLayerPointUntilClearedAndFindsLatePictures)
{
    settings->Position.CharacterLeft = {120, 60};
    auto* floating = static_cast<Effects::FloatingEffect*>(Place("浮遊", "", "立ち絵左"));
    ASSERT_NE(floating, nullptr);
    // No picture yet: it waits, counting nothing.
    Steps(3);
    EXPECT_EQ(floating->GetStep(), 0);
    Objects::Character* first = AddCharacter("立ち絵左", 120, 60);
    Objects::Character* last = AddCharacter("立ち絵左", 130, 70);
    for (int step = 0; step < 300; ++step) {
        Step();
        // The formula in single precision over a double quotient.
        const float dx = 15.0f * std::sin(static_cast<float>(step / 40.0));
        const float dy = 7.0f * std::sin(static_cast<float>(step / 17.0));
        ASSERT_EQ(last->x, std::trunc(120.0f + dx)) << step;
        ASSERT_EQ(last->y, std::trunc(60.0f + dy)) << step;
    }
    EXPECT_EQ(first->x, 120.0f);
    EXPECT_TRUE(OnLayer0(floating));
    // Its picture leaves: it takes the next one from the following update.
    scene->GetObjectManager().Remove(last, Layer("立ち絵左"));
    delete last;
    const int64_t step = floating->GetStep();
    Step();
    EXPECT_EQ(floating->GetStep(), step);
    Step();
    EXPECT_EQ(floating->GetStep(), step + 1);
    EXPECT_EQ(first->x, std::trunc(120.0f + 15.0f * std::sin(static_cast<float>(step / 40.0))));
    EXPECT_EQ(first->y, std::trunc(60.0f + 7.0f * std::sin(static_cast<float>(step / 17.0))));
    effects.ClearAll();
    EXPECT_EQ(first->x, 120.0f);
    EXPECT_EQ(first->y, 60.0f);

    // Found by name, it drifts around the picture's own point.
    Objects::Character* named = AddCharacter("立ち絵右", 333, 44, "ヒロイン");
    Place("浮遊", "", "ヒロイン");
    Steps(60);
    effects.ClearAll();
    EXPECT_EQ(named->x, 333.0f);
    EXPECT_EQ(named->y, 44.0f);
}

TEST_F(ShakeEffectsTest, AClearOfTheSceneWritesIntoNoDeletedPicture)
{
    // Pictures before and after the shakes on layer 0: whatever the order of
    // deletion, nothing is written into a deleted object (the sanitizer
    // build would see it).
    AddBackground("背景下", 3, 4);
    Place("キャラ振動", "", "背景下");
    Place("浮遊", "", "背景下");
    Place("画面振動");
    AddBackground("背景下", 5, 6);
    Steps(2);
    scene->GetObjectManager().Clear();
    Step();
    EXPECT_EQ(Effects::ShakeTarget::SharedBaseCount(), 0u);
}

namespace {

Drawing::MovableCamera* g_camera = nullptr;
Scenes::Scene* g_cameraScene = nullptr;

Drawing::MovableCamera* TestCamera(Scenes::Scene* scene) { return scene == g_cameraScene ? g_camera : nullptr; }

class ScaleShakeTest : public ShakeEffectsTest {
protected:
    void SetUp() override
    {
        ShakeEffectsTest::SetUp();
        movable.SetScreen(kGameWidth, kGameHeight);
        reference.SetScreen(kGameWidth, kGameHeight);
        g_camera = &movable;
        g_cameraScene = scene;
        Effects::ScaleShakeEffect::SetCameraLocator(&TestCamera);
        // The scenario scene eases its camera after its layers.
        scene->onUpdate = [this] {
            movable.UpdateZoom();
            movable.UpdatePan();
        };
    }
    void TearDown() override
    {
        Effects::ScaleShakeEffect::SetCameraLocator(nullptr);
        g_camera = nullptr;
        g_cameraScene = nullptr;
        ShakeEffectsTest::TearDown();
    }
    void Ease(Drawing::MovableCamera& camera)
    {
        camera.UpdateZoom();
        camera.UpdatePan();
    }

    Drawing::MovableCamera movable;
    Drawing::MovableCamera reference;
};

} // namespace

TEST_F(ScaleShakeTest, ThePushZoomsInHoldsAndEasesBackToTheScriptsZoomAndPan)
{
    struct Case {
        const char* argument;
        float factor;
        int steps;
    };
    for (const Case& c : {Case{"", 1.23f, 8}, Case{"fast", 1.07f, 4}}) {
        SCOPED_TRACE(c.argument);
        // A close-up the script had set, at rest.
        movable.ZoomTo(1, 2.0f);
        movable.MoveTo(40, 30, 1);
        Ease(movable);
        reference.ZoomTo(1, 2.0f);
        reference.MoveTo(40, 30, 1);
        Ease(reference);
        auto* push = static_cast<Effects::ScaleShakeEffect*>(Place("前揺れ", c.argument));
        for (int update = 1; update <= 11; ++update) {
            if (update == 1)
                reference.ZoomTo(c.steps, 2.0f * c.factor);
            Step();
            Ease(reference);
            EXPECT_EQ(movable.GetZoom(), reference.GetZoom()) << update;
            EXPECT_EQ(OnLayer0(push), update < 11) << update;
        }
        EXPECT_FLOAT_EQ(movable.GetZoom(), 2.0f * c.factor);
        // Gone in its 11th update; the way back is eased over as many.
        reference.ZoomTo(c.steps, 2.0f);
        reference.MoveTo(40, 30, c.steps);
        for (int k = 0; k < c.steps + 2; ++k) {
            Step();
            Ease(reference);
            EXPECT_EQ(movable.GetZoom(), reference.GetZoom());
        }
        EXPECT_EQ(movable.GetZoom(), 2.0f);
        EXPECT_EQ(movable.GetPanX(), 40.0f);
        EXPECT_EQ(movable.GetPanY(), 30.0f);
    }
}

TEST_F(ScaleShakeTest, AtRestItGivesTheFullViewBackAndOutsideAScenarioItWaits)
{
    Place("前揺れ", "slow");
    Steps(3);
    // A pan started during the push still ends at the origin.
    movable.MoveTo(100, 50, 2);
    Steps(8);
    Steps(10);
    EXPECT_EQ(movable.GetZoom(), 1.0f);
    EXPECT_EQ(movable.GetPanX(), 0.0f);
    EXPECT_EQ(movable.GetPanY(), 0.0f);

    // A bad word is logged and runs slow.
    Testing::LogCapture log;
    auto* push = static_cast<Effects::ScaleShakeEffect*>(Place("前揺れ", "medium"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"前揺れ：速度はslowかfastで指定してください。"});
    EXPECT_EQ(push->Steps(), 8);
    effects.ClearAll();

    // Not a scenario scene: nothing counted, nothing zoomed, until cleared.
    g_cameraScene = nullptr;
    const float zoom = movable.GetZoom();
    push = static_cast<Effects::ScaleShakeEffect*>(Place("前揺れ", "fast"));
    Steps(20);
    EXPECT_EQ(push->GetCount(), 0);
    EXPECT_TRUE(OnLayer0(push));
    effects.ClearAll();
    g_cameraScene = scene;
    Steps(10);
    EXPECT_EQ(movable.GetZoom(), zoom);
}
