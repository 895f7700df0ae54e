/*
 * Exercises the effect manager through gtest: its name-keyed factory registry, the save, exchange
 * and skip flag lists read from an effect table, effect creation and placement, and the paths by
 * which finished or cleared effects are finalized, deleted and dropped as the current exchange
 * effect. The test effects derive from TestEffect and register through static registrars, so they
 * are registered before any test body runs. Each test drives a FrameScene through the fixture's
 * Start, Frame and Place, then checks the order of Initialize, Update, Draw, Finalize and delete
 * entries in g_log. A subclass plays the scenario's effect command and wait to check that only one
 * transition is held at a time. A parameterized suite crosses two probe placements with six
 * removal paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"
#include "effects/ExchangeEffect.h"
#include "tests/effects/EffectTestKit.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

using namespace EffectTests;
using Effects::Effect;
using Objects::ObjectManager;

namespace {

// Finishes at its n-th update (the argument; 3 when empty).
class CountingEffect : public TestEffect {
    void Step() override
    {
        // std::atoi gives 0 for a non-numeric argument, so such an effect finishes at its first
        // update; the argument "100" keeps it running for 100 updates, which outlasts any test
        // here.
        const int n = GetArgument().empty() ? 3 : std::atoi(GetArgument().c_str());
        // With the default of 3, updates 1 and 2 leave it running and update 3 finishes it.
        finished = updates >= n;
    }
};

// Rejects its argument: finished by its own Initialize.
class RejectingEffect : public TestEffect {
    // TestEffect::Initialize calls Start, so the effect reports and finishes before CreateEffect
    // returns; the report is logged as the name, a full-width colon and the message.
    void Start() override
    {
        ReportBadArgument("引数が正しくありません。");
        finished = true;
    }
};

// It never sets finished, so only clearing or RemoveEffect deletes it.
class EndlessEffect : public TestEffect {};

// Placed by its position attribute.
class PositionedEffect : public TestEffect {
public:
    // A position that names no layer makes placement fail, and the effect is deleted at once.
    int GetLayer() const override { return ObjectManager::LayerIndex(GetPosition()); }
};

// Shows a probe on its own layer 5: placed by Initialize with the argument
// "before" (the probe precedes the effect in the list), else by its first
// update (the probe follows it). Finished once the probe is out.
class OwningEffect : public TestEffect {
public:
    int GetLayer() const override { return 5; }

private:
    void Start() override
    {
        if (GetArgument() == "before")
            Show();
    }
    void Step() override
    {
        if (GetArgument() != "before" && updates == 1)
            Show();
    }
    void Show()
    {
        // The probe shares layer 5 with the effect itself, so the removal walk meets a finished
        // effect next to an object it owns, in either order.
        PlaceOwned(new Probe("probe"), 5);
        finished = true;
    }
};

// A transition that keeps covering (phase 0) until cleared.
class CoveringExchange : public Effects::ExchangeEffect {
    // Leaving Initialize empty keeps the phase at its constructed 0, so Wait keeps answering 7
    // until the effect is cleared.
    void Initialize() override {}
};

class FirstTwin : public TestEffect {};
class SecondTwin : public TestEffect {};

template <class T>
Effect* Make() { return new T(); }

using Registrar = Utility::FactoryRegistrar<Effect>;
// Each registrar registers its factory when it is constructed, before any test runs.
const Registrar kCounting("テスト三回", &Make<CountingEffect>);
const Registrar kRejecting("テスト即終了", &Make<RejectingEffect>);
const Registrar kEndless("テスト常駐", &Make<EndlessEffect>);
const Registrar kPositioned("テスト位置", &Make<PositionedEffect>);
const Registrar kOwning("テスト所有", &Make<OwningEffect>);
const Registrar kTwinFirst("テスト双子", &Make<FirstTwin>);
// This is the same name as kTwinFirst; the first test shows that lookups return the FirstTwin
// factory.
const Registrar kTwinSecond("テスト双子", &Make<SecondTwin>);
// sizeof counts the terminating zero, so subtracting 1 hands over every byte, including the
// embedded zero and the bytes after it.
const Registrar kZero(std::string_view("テスト零\0余り", sizeof("テスト零\0余り") - 1), &Make<EndlessEffect>);
// This factory returns nullptr, so CreateEffect must cope with a factory that makes nothing.
const Registrar kNull("テスト無", [] () -> Effect* { return nullptr; });
const Registrar kExchange("テスト転換", &Make<CoveringExchange>);

class EffectManagerTest : public ::testing::Test, public EffectFixtureBase {};

} // namespace

TEST_F(EffectManagerTest, FactoriesKeepTheFirstRecordOfANameAndCompareBytes)
{
    // Calling the found factory directly makes an effect outside the manager, so the test deletes
    // it itself.
    Effect* twin = effects.FindFactory("テスト双子")();
    EXPECT_NE(dynamic_cast<FirstTwin*>(twin), nullptr);
    delete twin;

    EXPECT_NE(effects.FindFactory("テスト零"), nullptr); // cut at the zero byte
    EXPECT_EQ(effects.FindFactory("テスト零\0余り"), effects.FindFactory("テスト零"));
    // These cover the empty name, a trailing space, the same name in other kana and a bare prefix;
    // none matches, so lookup compares whole names byte for byte, with no trimming and no prefix
    // match.
    for (const char* unknown : {"", "テスト三回 ", "てすと三回", "テスト"})
        EXPECT_EQ(effects.FindFactory(unknown), nullptr) << unknown;

    EXPECT_EQ(effects.CreateEffect("テスト", "", "", nullptr), nullptr);
    EXPECT_EQ(effects.CreateEffect("", "", "", nullptr), nullptr);
    // A factory that gives nothing creates nothing.
    EXPECT_EQ(effects.CreateEffect("テスト無", "", "", nullptr), nullptr);
    // No TestEffect was constructed by the failed creations.
    EXPECT_EQ(TestEffect::alive, 0);
}

TEST_F(EffectManagerTest, FlagListsComeFromTheEffectTable)
{
    SQLite::Connection game;
    ASSERT_TRUE(game.Open(":memory:"));
    // Rows with an empty or NULL name, flag values of 2 and NULL, and a repeated name show which
    // rows each list takes.
    ASSERT_TRUE(game.Execute("CREATE TABLE effect (name TEXT, issave INTEGER, isexchange INTEGER, isskip INTEGER);"
                             "INSERT INTO effect VALUES ('', 1, 1, 1);"
                             "INSERT INTO effect VALUES (NULL, 1, 1, 1);"
                             "INSERT INTO effect VALUES ('甲', 1, 0, 0);"
                             "INSERT INTO effect VALUES ('乙', 0, 1, 2);"
                             "INSERT INTO effect VALUES ('丙', 2, 1, 1);"
                             "INSERT INTO effect VALUES ('甲', 1, 1, NULL);"));
    Effects::EffectManager::GetInstance()->Clear();
    effects.LoadFlags(game);

    using Names = std::vector<std::string>;
    // Only issave exactly 1 counts: the row with 2 is left out, both rows with the same name are
    // kept, and the empty and NULL names are skipped.
    EXPECT_EQ(effects.GetSaveNames(), (Names{"甲", "甲"}));
    // The names come in row order; the first row with that name has isexchange 0 and adds nothing.
    EXPECT_EQ(effects.GetExchangeNames(), (Names{"乙", "丙", "甲"}));
    // The row with isskip 2 and the one with NULL are left out, so only the value 1 counts.
    EXPECT_EQ(effects.GetSkipNames(), (Names{"丙"}));
    EXPECT_TRUE(effects.IsSave("甲"));
    EXPECT_FALSE(effects.IsSave("乙"));
    EXPECT_TRUE(effects.IsExchange("丙"));
    EXPECT_FALSE(effects.IsExchange("丁"));
    EXPECT_TRUE(effects.IsSkip("丙"));
    EXPECT_FALSE(effects.IsSkip("乙"));
    // An empty name reports skip, even though empty names never appear in the lists.
    EXPECT_TRUE(effects.IsSkip(""));
}

TEST_F(EffectManagerTest, AMissingEffectTableIsLoggedAndLeavesNoFlags)
{
    SQLite::Connection game;
    ASSERT_TRUE(game.Open(":memory:"));
    Testing::LogCapture log;
    effects.LoadFlags(game);
    // The log names the missing table in double quotes.
    EXPECT_TRUE(log.Contains("\"effect\"")) << log.All();
    EXPECT_TRUE(effects.GetSaveNames().empty());
    EXPECT_TRUE(effects.GetExchangeNames().empty());
    EXPECT_FALSE(effects.IsSkip("テスト三回"));
}

TEST_F(EffectManagerTest, CreateSetsArgumentPositionNameAndSceneBeforeInitialize)
{
    FrameScene* scene = Start();
    // CreateEffect takes the position before the argument, so "背景上" is the position and "1;2" the
    // argument; Place in the kit takes them the other way round.
    Effect* effect = effects.CreateEffect("テスト常駐", "背景上", "1;2", scene);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(TestEffect::seen.argument, "1;2");
    EXPECT_EQ(TestEffect::seen.position, "背景上");
    EXPECT_EQ(TestEffect::seen.name, "テスト常駐");
    EXPECT_EQ(TestEffect::seen.scene, scene);
    // Created, not placed.
    EXPECT_FALSE(scene->GetObjectManager().Contains(effect));
    // RemoveEffect also deletes an effect that was never placed.
    effects.RemoveEffect(effect);
    EXPECT_EQ(TestEffect::alive, 0);
}

TEST_F(EffectManagerTest, AnEffectFinishedByItsInitializeGoesInItsFrameUndrawn)
{
    FrameScene* scene = Start();
    Testing::LogCapture log;
    // The hook clears itself first, so the effect is placed only once, after the scene's layers
    // have already updated in this frame.
    scene->onUpdate = [this, scene] {
        scene->onUpdate = nullptr;
        ASSERT_NE(Place("テスト即終了"), nullptr);
    };
    g_log.clear();
    Frame();
    // The log has no Update or Draw entry: the effect was removed in its first frame without being
    // updated or drawn.
    EXPECT_EQ(g_log, (std::vector<std::string>{"テスト即終了:Initialize", "テスト即終了:Finalize", "テスト即終了:delete"}));
    EXPECT_TRUE(log.Contains("テスト即終了：引数が正しくありません。")) << log.All();
}

TEST_F(EffectManagerTest, AnEffectGoesInTheFrameOfItsLastUpdateBeforeThatIsDrawn)
{
    FrameScene* scene = Start();
    Effect* effect = Place("テスト三回");
    ASSERT_NE(effect, nullptr);
    Frame();
    Frame();
    EXPECT_TRUE(scene->GetObjectManager().Contains(effect));
    Frame();
    EXPECT_FALSE(scene->GetObjectManager().Contains(effect));
    // Update 3 finishes the effect, and it is finalized and deleted before Draw 3 would run.
    EXPECT_EQ(g_log, (std::vector<std::string>{"テスト三回:Initialize", "テスト三回:Update 1", "テスト三回:Draw 1",
                                               "テスト三回:Update 2", "テスト三回:Draw 2", "テスト三回:Update 3",
                                               "テスト三回:Finalize", "テスト三回:delete"}));
    Frame(); // a scene without effects: nothing to do
    EXPECT_EQ(TestEffect::alive, 0);
}

TEST_F(EffectManagerTest, NothingIsRemovedWhileAQuestionIsOpen)
{
    FrameScene* scene = Start();
    Effect* effect = Place("テスト即終了");
    // The dialog factory makes an AnsweredDialog; with answer left at 0 it stays open.
    scenes.ShowDialog("Title", "");
    Frame();
    Frame();
    // The effect finished at placement but stays through two frames.
    EXPECT_TRUE(scene->GetObjectManager().Contains(effect));
    AnsweredDialog::answer = 1;
    Frame(); // the answer closes the question
    Frame();
    EXPECT_FALSE(scene->GetObjectManager().Contains(effect));
    EXPECT_EQ(Count("テスト即終了:delete"), 1u);
}

TEST_F(EffectManagerTest, ClearAllAndRemoveEffectForgetTheCurrentExchangeEffect)
{
    FrameScene* scene = Start();
    Effect* first = Place("テスト常駐");
    effects.SetCurrentExchangeEffect(first);
    effects.RemoveEffect(first);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);

    Effect* second = Place("テスト常駐");
    // With "100" this effect is far from finished, yet ClearAll removes it too: two effects go,
    // and alive drops to 0.
    Place("テスト三回", "100");
    auto* probe = new Probe("plain"); // not an effect: left alone
    scene->GetObjectManager().Add(probe, 0);
    effects.SetCurrentExchangeEffect(second);
    effects.ClearAll();
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(TestEffect::alive, 0);
    EXPECT_TRUE(scene->GetObjectManager().Contains(probe));
}

TEST_F(EffectManagerTest, AFinalizedSceneClearsItsOwnEffectsAfterASwitch)
{
    FrameScene* a = Start();
    // ClearAll with a scene clears only that scene's effects.
    a->onFinalize = [this](FrameScene* self) { effects.ClearAll(self); };
    Place("テスト常駐", "a");
    FrameScene* b = NewScene();
    scenes.SwitchScene(b, a);
    ASSERT_EQ(scenes.GetCurrentScene(), b);
    // The argument "100" keeps this effect alive through the single frame below.
    Effect* kept = Place("テスト三回", "100");
    ASSERT_NE(kept, nullptr);
    g_log.clear();
    // The old scene's finalization runs in this frame, while b is current.
    Frame();
    EXPECT_EQ(Count("テスト常駐:Finalize"), 1u);
    EXPECT_EQ(Count("テスト常駐:delete"), 1u);
    EXPECT_TRUE(b->GetObjectManager().Contains(kept));
    EXPECT_EQ(Count("テスト三回:Finalize"), 0u);
}

TEST_F(EffectManagerTest, AnEffectFoundOnAnotherLayerThanItsOwnLeavesNoEntry)
{
    FrameScene* scene = Start();
    ObjectManager& objects = scene->GetObjectManager();
    Effect* stray = effects.CreateEffect("テスト即終了", "", "", scene);
    // The effect finished inside CreateEffect; adding it on two layers checks that one removal
    // pass finalizes it once and unlinks it from both.
    objects.Add(stray, 7); // its own layer is 0
    objects.Add(stray, 0);
    effects.RemoveFinished();
    EXPECT_EQ(Count("テスト即終了:Finalize"), 1u);
    EXPECT_EQ(Count("テスト即終了:delete"), 1u);
    for (int layer : {0, 7}) {
        std::vector<Objects::Object*> list;
        objects.GetLayerObjects(layer, list);
        EXPECT_TRUE(list.empty()) << layer;
    }
}

TEST_F(EffectManagerTest, WithoutACurrentSceneRemovalDoesNothing)
{
    effects.RemoveFinished();
    effects.ClearAll();
    // No effect call is logged without a current scene.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EffectManagerTest, AnEffectWhosePositionNamesNoLayerIsDeletedAtOnce)
{
    FrameScene* scene = Start();
    for (const char* position : {"", "どこでもない"}) {
        g_log.clear();
        EXPECT_EQ(Place("テスト位置", "", position), nullptr) << position;
        // Placement failed, so Place returns nullptr; the effect was still initialized, then
        // finalized and deleted.
        EXPECT_EQ(g_log, (std::vector<std::string>{"テスト位置:Initialize", "テスト位置:Finalize", "テスト位置:delete"}));
    }
    // LayerName(16) turns back into layer 16 through LayerIndex, so the effect lands on that layer
    // and nowhere else.
    const std::string upper(ObjectManager::LayerName(16));
    Effect* placed = Place("テスト位置", "", upper);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->layer, 16);
    std::vector<Objects::Object*> layer16;
    scene->GetObjectManager().GetLayerObjects(16, layer16);
    EXPECT_EQ(layer16, (std::vector<Objects::Object*>{placed}));
}

TEST_F(EffectManagerTest, EveryPathThatDeletesAnEffectForgetsTheCurrentExchangeEffect)
{
    // A scene's finalization at shutdown.
    Start();
    effects.SetCurrentExchangeEffect(Place("テスト常駐"));
    // No onFinalize hook is set here, so the shutdown finalization itself deletes the effect and
    // forgets it as the current exchange effect.
    scenes.Finalize();
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(TestEffect::alive, 0);
}

TEST_F(EffectManagerTest, ExchangeEffectsStayOnTheTopLayerAndStartCovering)
{
    Effects::ExchangeEffect exchange;
    EXPECT_EQ(exchange.GetLayer(), 24);
    EXPECT_EQ(exchange.GetPhase(), 0);
    EXPECT_FALSE(exchange.IsFinished());
}

// The calling order the scenario's effect command and effect wait rely on,
// played by a small stand-in: 1 plays on, 7 waits for the transition.
class EffectCallingOrderTest : public EffectManagerTest {
protected:
    void SetUp() override
    {
        // The connection is a fixture member, so the database stays open for the whole test.
        ASSERT_TRUE(game.Open(":memory:"));
        ASSERT_TRUE(game.Execute("CREATE TABLE effect (name TEXT, issave INTEGER, isexchange INTEGER, isskip INTEGER);"
                                 "INSERT INTO effect VALUES ('テスト転換', 0, 1, 0);"
                                 "INSERT INTO effect VALUES ('テスト双子', 0, 1, 0);"
                                 "INSERT INTO effect VALUES ('未登録', 0, 1, 0);"));
        effects.LoadFlags(game);
    }
    int Command(const std::string& name)
    {
        if (name.empty())
            return 1;
        const bool exchange = effects.IsExchange(name);
        // An exchange effect asked for while one is held returns here before anything is created
        // or logged.
        if (exchange && effects.GetCurrentExchangeEffect() != nullptr)
            return 1;
        Effect* effect = effects.CreateEffect(name, "", "", scenes.GetCurrentScene());
        if (effect == nullptr) {
            Debug::DebugManager::LogF("<effect>存在しないエフェクトです。:%s", name.c_str());
            return 1;
        }
        // AddToLayer runs for every created effect; only a placed exchange effect is then held and
        // makes the command wait.
        if (!Effect::AddToLayer(effect) || !exchange)
            return 1;
        effects.SetCurrentExchangeEffect(effect);
        return 7;
    }
    int Wait() const
    {
        auto* exchange = dynamic_cast<Effects::ExchangeEffect*>(effects.GetCurrentExchangeEffect());
        // The conditional binds looser than ||, so this reads as (no exchange or phase 1) ? 1 : 7,
        // and a held effect that is not an ExchangeEffect also gives 1.
        return exchange == nullptr || exchange->GetPhase() == 1 ? 1 : 7;
    }
    SQLite::Connection game;
};

TEST_F(EffectCallingOrderTest, OneTransitionAtATimeAndNoneForAnUnknownName)
{
    Start();
    Testing::LogCapture log;
    EXPECT_EQ(Command("未登録"), 1);
    EXPECT_TRUE(log.Contains("<effect>存在しないエフェクトです。:未登録"));
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);

    EXPECT_EQ(Command("テスト転換"), 7);
    Effect* holding = effects.GetCurrentExchangeEffect();
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(Wait(), 7); // covering: phase 0
    log.Clear();
    // The first transition is still held, so this command returns at the exchange check.
    EXPECT_EQ(Command("テスト双子"), 1); // dropped without a message
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(Count("テスト双子:Initialize"), 0u);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), holding);

    // Clearing while the transition holds the scenario lets it go on.
    effects.ClearAll();
    EXPECT_EQ(Wait(), 1);
    // This is held as a transition even though FirstTwin is not an ExchangeEffect.
    EXPECT_EQ(Command("テスト双子"), 7);
}

// How the walk meets an effect that deletes the object it placed on its own
// layer: every object finalized and deleted exactly once, no freed entry read
// (the sanitizer build), and no transition left pointing at a deleted effect.
struct Removal {
    // The name becomes the suffix of each case's test name.
    const char* name;
    // Runs one removal path on the fixture or on the scene's object manager.
    void (*remove)(EffectManagerTest&, ObjectManager&);
};

class OwnedObjectWalkTest : public EffectManagerTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, Removal>> {};

TEST_P(OwnedObjectWalkTest, EveryObjectGoesExactlyOnce)
{
    // Each case pairs "before" or "after" with one entry of kRemovals.
    const auto& [placement, removal] = GetParam();
    FrameScene* scene = Start();
    ObjectManager& objects = scene->GetObjectManager();
    Effect* effect = Place("テスト所有", placement);
    ASSERT_NE(effect, nullptr);
    // Holding the effect as the current exchange effect checks that every removal path also drops
    // it.
    effects.SetCurrentExchangeEffect(effect);
    // With "before", the probe was placed in Initialize and this first update changes nothing;
    // with "after", it places the probe.
    objects.Update(); // "after" places its probe here; finished either way
    std::vector<Objects::Object*> layer5;
    objects.GetLayerObjects(5, layer5);
    // The effect and its probe are both on layer 5.
    ASSERT_EQ(layer5.size(), 2u);

    removal.remove(*this, objects);
    // Whatever is left (an unlinked owned probe) goes with its effect.
    effects.ClearAll();

    EXPECT_EQ(Count("probe:Finalize"), 1u);
    EXPECT_EQ(Count("probe:delete"), 1u);
    EXPECT_EQ(Count("テスト所有:Finalize"), 1u);
    EXPECT_EQ(Count("テスト所有:delete"), 1u);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
}

const Removal kRemovals[] = {
    {"RemoveFinished", [](EffectManagerTest& t, ObjectManager&) { t.effects.RemoveFinished(); }},
    {"ClearAll", [](EffectManagerTest& t, ObjectManager&) { t.effects.ClearAll(); }},
    {"Clear", [](EffectManagerTest&, ObjectManager& objects) { objects.Clear(); }},
    {"DeleteObjects", [](EffectManagerTest&, ObjectManager& objects) { objects.DeleteObjects(5); }},
    {"ReleaseAll", [](EffectManagerTest&, ObjectManager& objects) { objects.ReleaseAll(); }},
    {"DeferredProbe",
     [](EffectManagerTest&, ObjectManager& objects) {
         std::vector<Objects::Object*> layer5;
         objects.GetLayerObjects(5, layer5);
         // Only the probe is queued for removal; the effect stays.
         for (Objects::Object* object : layer5)
             if (dynamic_cast<Effect*>(object) == nullptr)
                 objects.RemoveLater(object);
         objects.Update(); // only unlinks it: its effect owns it
     }},
};

// Two placements times six removals give 12 cases.
INSTANTIATE_TEST_SUITE_P(PlacementAndRemoval, OwnedObjectWalkTest,
                         ::testing::Combine(::testing::Values("before", "after"), ::testing::ValuesIn(kRemovals)),
                         [](const auto& info) {
                             // Case names join the placement and the removal name with an
                             // underscore, as in before_ClearAll.
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });
