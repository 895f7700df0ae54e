#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/transitions/ColorFadeExchangeEffect.h"
#include "effects/transitions/FadeOutExchangeEffect.h"
#include "effects/transitions/LeftFadeOutExchangeEffect.h"
#include "effects/transitions/PanelExchangeEffect.h"
#include "effects/transitions/ScreenExchangeEffect.h"
#include "objects/MovieBoard.h"
#include "objects/BoardObject.h"
#include "tests/effects/TransitionFixture.h"
#include "util/FactoryRegistrar.h"

using namespace EffectTests;
using Names = std::vector<std::string>;

namespace {

// Mains that cannot be had: a name nobody registered, and a name whose
// factory makes an effect of another class.
struct UnregisteredMain : Effects::ExchangeEffect {
    static constexpr const char* RegisteredName = "テスト未登録本体";
};
struct MistypedMain : Effects::ExchangeEffect {
    static constexpr const char* RegisteredName = "テスト別物";
};
class OtherEffect : public TestEffect {};

using Registrar = Utility::FactoryRegistrar<Effects::Effect>;
const Registrar kOther("テスト別物", [] () -> Effects::Effect* { return new OtherEffect(); });
const Registrar kNoMain("テスト開始一", [] () -> Effects::Effect* { return new Effects::ExchangeStartEffect<UnregisteredMain>(); });
const Registrar kWrongMain("テスト開始二", [] () -> Effects::Effect* { return new Effects::ExchangeStartEffect<MistypedMain>(); });

class ExchangeEdgeTest : public TransitionFixture {
protected:
    // An effect placed as a tag with a name the scenario does not wait for.
    Effects::Effect* Unwaited(const std::string& name, const std::string& argument = "")
    {
        return Place(name, argument);
    }
    size_t boardsBefore = 0;
    FrameScene* scene = nullptr;
    void SetUp() override
    {
        TransitionFixture::SetUp();
        scene = StartScene();
        boardsBefore = boards->GetBoardCount();
    }
    // Nothing left on layer 24, no wait, every board back.
    void ExpectClean()
    {
        EXPECT_TRUE(TopLayer().empty()) << ::testing::PrintToString(TopLayer());
        EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
        EXPECT_EQ(boards->GetBoardCount(), boardsBefore);
    }
};

TEST_F(ExchangeEdgeTest, AnEndWithoutStartHoldsTheScenarioOneFrame)
{
    for (const char* end : {"フェードイン終了", "フェードアウト終了", "ゆっくり暗転終了", "フェード終了左から",
                            "パネル場面転換終了", "場面転換終了"}) {
        box.locked = 0;
        int result = 0;
        Frame([&] { result = Command(end); });
        EXPECT_EQ(result, 7) << end;
        EXPECT_FALSE(Waiting()) << end;
        ExpectClean();
        EXPECT_EQ(box.locked, 0) << end; // set by the command, released as it went
    }
}

TEST_F(ExchangeEdgeTest, TwoStartsThenEndRevealTheLastWhileTheFirstKeepsCovering)
{
    Frame([&] { Command("フェードアウト開始", "ff0000"); });
    ASSERT_EQ(FramesUntil([&] { return !Waiting(); }, 100), 26);
    Frame([&] { Command("フェードアウト開始", "00ff00"); });
    ASSERT_EQ(FramesUntil([&] { return !Waiting(); }, 100), 26);
    Frame([&] { Command("フェードアウト終了"); });
    EXPECT_EQ(FramesUntil([&] { return !Waiting(); }, 100), 26);
    // The first main and its Start partner stand; the green one went.
    EXPECT_EQ(TopLayer(), (Names{"(colour)", "色つきフェードアウトエフェクト", "フェードアウト開始"}));
    EXPECT_EQ(Screen().Rgb(10, 10), 0xFF0000u);
    effects.ClearAll();
    ExpectClean();
}

TEST_F(ExchangeEdgeTest, AnEndDuringTheCoverActsFromWhereTheCoverStands)
{
    // Colour fade-out: the reveal starts from the alpha reached.
    Unwaited("フェードアウト開始");
    for (int n = 0; n < 5; ++n)
        Frame();
    auto* fade = dynamic_cast<Effects::ColorFadeOutExchangeEffect*>(OnTop("色つきフェードアウトエフェクト"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetColorObject()->alpha, 50);
    Unwaited("フェードアウト終了");
    EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 50), 5);
    ExpectClean();

    // Wipe: the picture's wipe starts at the front the capture's had reached.
    Unwaited("フェード開始左から");
    for (int n = 0; n < 4; ++n)
        Frame();
    auto* wipe = dynamic_cast<Effects::LeftFadeOutExchangeEffect*>(OnTop("フェード左からエフェクト"));
    ASSERT_NE(wipe, nullptr);
    EXPECT_EQ(wipe->progress, 400);
    Unwaited("フェード終了左から");
    Frame();
    // The capture keeps its opaque columns; the picture is wiped from 400 on.
    Testing::Picture px = Screen();
    EXPECT_EQ(px.Rgb(700, 100), ScenePixel(700, 100) & 0xFFFFFFu);
    EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 50), 8);
    ExpectClean();

    // Panels: the gathering stops and the shown ones vanish in their order.
    Unwaited("パネル場面転換開始");
    for (int n = 0; n < 2; ++n)
        Frame();
    auto* panels = dynamic_cast<Effects::PanelExchangeEffect*>(OnTop("パネル場面転換エフェクト"));
    ASSERT_NE(panels, nullptr);
    const std::vector<int> gathered = panels->GetShown();
    ASSERT_EQ(gathered.size(), 10u);
    Unwaited("パネル場面転換終了");
    Frame();
    EXPECT_EQ(panels->GetShown(), std::vector<int>(gathered.begin() + 5, gathered.end()));
    EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 50), 2);
    ExpectClean();

    // Slow black-out: the request waits for the black and is made then.
    Unwaited("ゆっくり暗転");
    for (int n = 0; n < 10; ++n)
        Frame();
    Unwaited("ゆっくり暗転終了");
    auto* black = dynamic_cast<Effects::FadeOutExchangeEffect*>(OnTop("ゆっくり暗転エフェクト"));
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->reveal, 0);
    // 42 more updates complete the cover; the End partner, updated after
    // the main, asks in that same frame.
    EXPECT_EQ(FramesUntil([&] { return black->reveal == 1; }, 100), 42);
    EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 100), 52);
    ExpectClean();
}

TEST_F(ExchangeEdgeTest, TheMoviesRevealReplacesItsCoverAtOnce)
{
    WriteMovie("bameten01", 32, 16, 50);
    WriteMovie("bameten02", 32, 16, 3);
    Unwaited("場面転換開始");
    Frame();
    auto* movie = dynamic_cast<Effects::ScreenExchangeEffect*>(OnTop("場面転換エフェクト"));
    ASSERT_NE(movie, nullptr);
    // The reveal was opened with the cover, its first frame already shown,
    // so the end tag starts it without waiting for its thread.
    Objects::MovieBoard* prepared = movie->GetPreparedReveal();
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->Renderer().Player().GetFramesRendered(), 1);
    Unwaited("場面転換終了");
    EXPECT_EQ(movie->GetMovie(), prepared);
    EXPECT_EQ(movie->GetPreparedReveal(), nullptr);
    EXPECT_EQ(movie->GetPhase(), 2);
    EXPECT_EQ(movie->showBackground, 0);
    // The Start partner never saw the cover complete: it goes with its main.
    EXPECT_GT(FramesUntil([&] { return TopLayer().empty(); }, 3000), 0);
    ExpectClean();
}

TEST_F(ExchangeEdgeTest, MissingMoviesAndPicturesNeverHoldATransition)
{
    ASSERT_TRUE(std::filesystem::remove(game.Path() / "Resource/Texture/Effect/画面転換/黒演出.png"));
    ASSERT_TRUE(std::filesystem::remove(game.Path() / "Resource/Texture/Effect/画面転換/background.png"));
    boardsBefore = boards->GetBoardCount();
    Testing::LogCapture log;
    for (const auto& [start, end, cover, reveal] : {std::tuple{"場面転換開始", "場面転換終了", 1, 1},
                                                   std::tuple{"フェード開始左から", "フェード終了左から", 13, 1}}) {
        Frame([&] { Command(start); });
        EXPECT_EQ(FramesUntil([&] { return !Waiting(); }, 100), cover) << start;
        Frame([&] { Command(end); });
        EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 100), reveal) << end;
        ExpectClean();
    }
    EXPECT_TRUE(log.Contains("bameten01")) << log.All();
    EXPECT_TRUE(log.Contains("黒演出.png")) << log.All();
}

TEST_F(ExchangeEdgeTest, AMainNamedDirectlyBehavesAsIfItsStartHadMadeIt)
{
    Unwaited("色つきフェードアウトエフェクト", "00ff00");
    EXPECT_EQ(TopLayer(), (Names{"BackBufferBoard", "(colour)", "色つきフェードアウトエフェクト"}));
    EXPECT_EQ(FramesUntil([&] { return OnTop("色つきフェードアウトエフェクト")->GetPhase() == 1; }, 100), 26);
    EXPECT_EQ(Screen().Rgb(5, 5), 0x00FF00u);
    Unwaited("フェードアウト終了");
    EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 100), 26);
    ExpectClean();

    // Panels without a queue: covered at the first update, revealed at once.
    Unwaited("パネル場面転換エフェクト");
    Frame();
    EXPECT_EQ(OnTop("パネル場面転換エフェクト")->GetPhase(), 1);
    Unwaited("パネル場面転換終了");
    EXPECT_EQ(FramesUntil([&] { return TopLayer().empty(); }, 5), 1);
    ExpectClean();

    // The movie main without its cover: the frozen picture, phase 0, until cleared.
    Unwaited("場面転換エフェクト");
    for (int n = 0; n < 5; ++n)
        Frame();
    EXPECT_EQ(OnTop("場面転換エフェクト")->GetPhase(), 0);
    effects.ClearAll();
    ExpectClean();
}

TEST_F(ExchangeEdgeTest, ClearsDuringCoverAndRevealLeaveNothingAndKeepTheLockAsTheyFindIt)
{
    for (const char* start : {"フェードイン開始", "フェードアウト開始", "ゆっくり暗転", "フェード開始左から",
                              "パネル場面転換開始", "場面転換開始"}) {
        box.locked = 0;
        Frame([&] { Command(start); });
        Frame();
        effects.ClearAll(); // during the cover
        EXPECT_EQ(box.locked, 1) << start; // the text box clears it when it next opens
        ExpectClean();
    }
    const char* ends[] = {"フェードアウト終了", "ゆっくり暗転終了", "フェード終了左から", "パネル場面転換終了"};
    const char* starts[] = {"フェードアウト開始", "ゆっくり暗転", "フェード開始左から", "パネル場面転換開始"};
    for (int i = 0; i < 4; ++i) {
        Frame([&] { Command(starts[i]); });
        ASSERT_GT(FramesUntil([&] { return !Waiting(); }, 100), 0);
        Frame([&] { Command(ends[i]); });
        Frame();
        effects.ClearAll(); // during the reveal: the End partner goes and unlocks
        EXPECT_EQ(box.locked, 0) << ends[i];
        ExpectClean();
    }
}

TEST_F(ExchangeEdgeTest, PartnersOfAMainClearedByNameFinishInTheNextUpdate)
{
    for (const auto& [start, main] : {std::pair{"フェードアウト開始", "色つきフェードアウトエフェクト"},
                                      std::pair{"場面転換開始", "場面転換エフェクト"}}) {
        Frame([&] { Command(start); });
        Effects::Effect* found = OnTop(main);
        ASSERT_NE(found, nullptr);
        effects.RemoveEffect(found); // the clear command naming the main
        EXPECT_TRUE(Waiting()); // the Start partner still holds the scenario
        Frame();
        ExpectClean();
    }
}

TEST_F(ExchangeEdgeTest, TheJumpStartDeletesEveryObjectOnce)
{
    Frame([&] { Command("ゆっくり暗転"); });
    Frame();
    scene->GetObjectManager().Clear(); // the layers emptied without the effect manager
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore - 1); // the scene's picture went too
}

TEST_F(ExchangeEdgeTest, ASceneSwitchedAwayClearsItsOwnTransition)
{
    Frame([&] { Command("フェード開始左から"); });
    Frame();
    scene->onFinalize = [this](FrameScene* old) { effects.ClearAll(old); };
    FrameScene* next = NewScene();
    scenes.SwitchScene(next, scene);
    Frame();
    Frame();
    EXPECT_EQ(scenes.GetCurrentScene(), next);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore - 1);
}

TEST_F(ExchangeEdgeTest, AHeldFadeOutReleasesOnlyItsOwnFamily)
{
    Frame([&] { Command("フェードアウト開始"); });
    ASSERT_EQ(FramesUntil([&] { return !Waiting(); }, 100), 26);
    // Another transition starts while the colour holds the screen.
    int result = 0;
    Frame([&] { result = Command("ゆっくり暗転"); });
    ASSERT_EQ(result, 7);
    EXPECT_EQ(FramesUntil([&] { return !Waiting(); }, 100), 52);
    effects.ClearAll();
    ExpectClean();
}

TEST_F(ExchangeEdgeTest, AStartWithoutItsMainSaysSoAndFinishesAtOnce)
{
    Testing::LogCapture log;
    for (const auto& [start, message] :
         {std::pair{"テスト開始一", "テスト開始一：テスト未登録本体を作成できません。"},
          std::pair{"テスト開始二", "テスト開始二：テスト別物を作成できません。"}}) {
        ASSERT_TRUE(data.Execute("INSERT INTO effect VALUES ('" + std::string(start) + "', 0, 1, 0);"));
        effects.LoadFlags(data);
        int result = 0;
        Frame([&] { result = Command(start); });
        EXPECT_EQ(result, 7);
        EXPECT_TRUE(log.Contains(message)) << log.All();
        EXPECT_FALSE(Waiting());
        ExpectClean();
    }
    EXPECT_EQ(TestEffect::alive, 0); // the effect of the other class went
}

TEST_F(ExchangeEdgeTest, ARestoredTransitionActsOnItsOwnScene)
{
    FrameScene* other = NewScene();
    scenes.CallScene(other, scene);
    Frame();
    ASSERT_EQ(scenes.GetCurrentScene(), other);
    // As a load restores effects into the scenario scene behind the screen.
    Effects::Effect* start = effects.CreateEffect("フェードアウト開始", "", "ff00ff", scene);
    ASSERT_NE(start, nullptr);
    scene->GetObjectManager().Add(start, 24);
    std::vector<Objects::Object*> top;
    scene->GetObjectManager().GetLayerObjects(24, top);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[2]->name, "色つきフェードアウトエフェクト");
    EXPECT_TRUE(TopLayer().empty()); // nothing in the current scene
    effects.ClearAll(scene);
    top.clear();
    scene->GetObjectManager().GetLayerObjects(24, top);
    EXPECT_TRUE(top.empty());
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore);
}

} // namespace

// The colour is hexadecimal up to the first other character, keeping the low
// 24 bits; text of which nothing is read is said and fades in black, and the
// transition still holds the scenario.
TEST_F(ExchangeEdgeTest, ColoursAreReadAsHexadecimalAndABadOneFadesInBlack)
{
    struct Case {
        const char* argument;
        uint32_t colour;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"ffffff", 0xFFFFFFu, false},  {"", 0, false},           {"white", 0, true},
        {"-ff", 0, true},              {"0x00FF00", 0x00FF00u, false}, {"80ff0000", 0xFF0000u, false},
        {"bad", 0xBADu, false},        {"123456789abcdef", 0xABCDEFu, false},
    };
    for (const char* start : {"フェードイン開始", "フェードアウト開始"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(start) + " " + c.argument);
            Testing::LogCapture log;
            int result = 0;
            Frame([&] { result = Command(start, c.argument); });
            EXPECT_EQ(result, 7);
            const std::string main = start == std::string("フェードイン開始") ? "色つきフェードインエフェクト"
                                                                               : "色つきフェードアウトエフェクト";
            auto* fade = dynamic_cast<Effects::ColorFadeExchangeEffect*>(OnTop(main));
            ASSERT_NE(fade, nullptr);
            ASSERT_NE(fade->GetColorObject(), nullptr);
            EXPECT_EQ(fade->GetColorObject()->colorLeftTop, 0xFF000000u | c.colour);
            EXPECT_EQ(fade->GetColorObject()->colorRightBottom, 0xFF000000u | c.colour);
            if (c.logged) {
                EXPECT_EQ(log.Messages(), std::vector<std::string>{main + "：色の指定が不正です。"});
            } else {
                EXPECT_TRUE(log.Messages().empty()) << log.All();
            }
            EXPECT_TRUE(Waiting());
            effects.ClearAll();
            Frame();
            ExpectClean();
        }
    }
}
