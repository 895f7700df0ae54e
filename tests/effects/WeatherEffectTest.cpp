#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "effects/CharacterNames.h"
#include "effects/catalogue/FireWorksEffect.h"
#include "effects/catalogue/FogEffect.h"
#include "effects/catalogue/ParticleFlockEffect.h"
#include "effects/catalogue/RainEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::FireWorksEffect;
using Effects::FogBase;
using Effects::ParticleFlock;
using Effects::RainBase;
using Effects::RainDrop;
using Effects::RainStartEffect;
using Effects::SandFogEffect;

namespace {

// The animation names the two-frame flock sheet defines; sparkles for the protagonist (LoveUp01)
// and for 千歳 (LoveCH03) and the petals (sakura_eff_01) find their frames here, while a name
// outside this list finds none.
constexpr const char* kFlockAnimations[] = {"sakura_eff_01", "sakura_eff_02", "sakura_eff_04", "kami01",
                                            "kami02",        "kami03",        "LoveUp01",      "LoveCH03"};

// Reads 0 when the board or its quad is absent, so an effect that made no board reads as unseen
// instead of being dereferenced.
uint8_t BoardAlpha(const Drawing::OwnedBoard& board)
{
    return board && board->quad ? board->quad->alpha : 0;
}

// The same rule for a raw board pointer, as particles and sparkles hand out.
uint8_t BoardAlpha(const Drawing::TextureBoard* board)
{
    return board != nullptr && board->quad ? board->quad->alpha : 0;
}

// The catalogue at the game size with every picture and frame table of the
// fireworks, rain, mists and flocks written small; a test that wants one
// missing leaves it out with `withPictures`.
class WeatherTest : public CatalogueFixture {
protected:
    // The base fixture must be set up first; returning before any picture is written is how
    // MissingPictureTest gets a game with no effect pictures, frame tables or sound.
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        if (!withPictures)
            return;
        Solid("Effect/花火/fireworks_01.png", 512, 512, 0xFFFFFFFF);
        Solid("Effect/花火/fireworks_02.png", 512, 512, 0xFFFFFFFF);
        Solid("Effect/雨/rain02.png", 16, 128, 0xFFFFFFFF);
        Solid("Effect/雨/rain03.png", 64, 128, 0xFFFFFFFF);
        // Clear bands, so the dark mist's veil alone shows.
        Solid("Effect/黒い霧/fog_s.png", 512, 256, 0x00000000);
        Solid("Effect/夢世界/fog_w_s.png", 256, 256, 0xFFFFFFFF);
        Solid("Effect/砂煙/sand_s.png", 256, 256, 0xFFFFFFFF);
        WriteTwoFrameSheet("flock.png", {std::begin(kFlockAnimations), std::end(kFlockAnimations)});
        // Fireworks play this sound when they launch; the first test checks that it exists right
        // after creation.
        WriteSoundEffect(FireWorksEffect::SoundName);
    }

    // dynamic_cast turns a placed effect of another type into null, which each caller then rejects
    // with ASSERT_NE.
    template <typename T>
    T* Create(const char* name, const std::string& argument = "")
    {
        return dynamic_cast<T*>(Place(name, argument));
    }

    // Tells whether an effect is still in the scene; a finished or refused effect is taken off its
    // layer during an update, so this is read after Step.
    bool OnLayer(int layer, const Objects::Object* object) const
    {
        std::vector<Objects::Object*> objects;
        scene->GetObjectManager().GetLayerObjects(layer, objects);
        for (const Objects::Object* o : objects)
            if (o == object)
                return true;
        return false;
    }

    // Read by SetUp, so a subclass has to change it before calling WeatherTest::SetUp.
    bool withPictures = true;
};

// ---- Fireworks ----

TEST_F(WeatherTest, FireworksGrowFadeRestAndRelaunchTogetherAtARandomCentre)
{
    // The argument is not read: fireworks take no words.
    auto* fireworks = Create<FireWorksEffect>(FireWorksEffect::RegisteredName, "ignored");
    ASSERT_NE(fireworks, nullptr);
    EXPECT_EQ(fireworks->GetLayer(), 2);
    const FireWorksEffect::Bloom& a = fireworks->GetBloom(0);
    const FireWorksEffect::Bloom& b = fireworks->GetBloom(1);
    ASSERT_TRUE(a.board && b.board);
    // The first bloom is centred on the screen centre (512, 288); less half of the 512-pixel
    // picture that gives (256, 32).
    EXPECT_EQ(a.board->x, 256);
    EXPECT_EQ(a.board->y, 32);
    EXPECT_EQ(a.board->blendMode, Drawing::TextureBoard::BlendAdd);
    EXPECT_TRUE(sounds->Exists(FireWorksEffect::SoundName));
    EXPECT_FALSE(sounds->IsStopped(FireWorksEffect::SoundName));
    sounds->Pump(); // the mixer starts from here

    // The two blooms are one update apart: after 18 updates b already fades (alpha 219) while a
    // still grows and only starts fading on the 19th (alpha 217).
    Steps(18);
    EXPECT_EQ(b.state, FireWorksEffect::Fading);
    EXPECT_EQ(BoardAlpha(b.board), 219);
    EXPECT_EQ(a.state, FireWorksEffect::Growing);
    Step();
    EXPECT_EQ(a.state, FireWorksEffect::Fading);
    EXPECT_EQ(BoardAlpha(a.board), 217);
    // 18 + 1 + 55 puts this at update 74.
    Steps(55); // update 74
    EXPECT_EQ(a.state, FireWorksEffect::Resting);
    EXPECT_EQ(a.board->x, 256);
    // The first bang has played out and gone by now.
    sounds->Pump();
    EXPECT_FALSE(sounds->Exists(FireWorksEffect::SoundName));

    // Update 75 relaunches: corner, colours and pause from the generator.
    Lcg lcg(1);
    // Replays the relaunch draws in the effect's order: a centre of R(512) + 256 and R(288) + 144,
    // each less 256 for the board's corner, then two colour draws, then the pause.
    const int x = lcg.R(512) - 256 + 256;
    const int y = lcg.R(288) - 256 + 144;
    lcg.R(4);
    lcg.R(4);
    const int p = lcg.R(30);
    Step();
    EXPECT_EQ(a.state, FireWorksEffect::Growing);
    EXPECT_EQ(a.board->x, x);
    EXPECT_EQ(b.board->y, y);
    // The rest after this cycle is 90 updates plus the drawn pause.
    EXPECT_EQ(a.pause, 90 + p);
    EXPECT_FLOAT_EQ(a.alpha, 200.0f);
    // The board's alpha is only written on an update, so the relaunched bloom shows 0 until then
    // although its own alpha is already 200.
    EXPECT_EQ(BoardAlpha(a.board), 0); // unseen until the next update
    EXPECT_TRUE(sounds->Exists(FireWorksEffect::SoundName));
    EXPECT_FALSE(sounds->IsStopped(FireWorksEffect::SoundName));
    Step();
    EXPECT_EQ(BoardAlpha(a.board), 198);

    // The second cycle lasts 151 + p updates.
    Steps(150 + p - 1);
    // After the relaunch update and 150 + p - 1 more, the bloom rests; the next update, 151 + p
    // after the relaunch, grows it again.
    EXPECT_EQ(a.state, FireWorksEffect::Resting);
    EXPECT_EQ(a.board->x, x);
    Step();
    EXPECT_EQ(a.state, FireWorksEffect::Growing);
    EXPECT_FALSE(fireworks->IsFinished());
}

TEST_F(WeatherTest, ABloomAddsItsTintedFadedCentreToTheScene)
{
    Create<FireWorksEffect>(FireWorksEffect::RegisteredName);
    const Testing::Picture frame = DrawnFrame(0xFF000000);
    // Both blooms cover the centre after one update, alpha 253, orange.
    const int alpha = 253;
    const uint32_t c = frame.At(512, 288);
    // Both blooms add their orange at alpha 253 at the centre, so Add is applied twice over the
    // black; blue stays 0 because the tint has none.
    EXPECT_EQ(Red(c), Add(0xcc, Add(0xcc, 0, alpha), alpha));
    EXPECT_EQ(Green(c), Add(0x99, Add(0x99, 0, alpha), alpha));
    EXPECT_EQ(Blue(c), 0);
    // Far from both blooms the additive pictures leave the black untouched.
    EXPECT_EQ(frame.Rgb(10, 10), 0u);
}

// ---- Rain ----

struct RainCase {
    const char* argument;
    // The mode GetMode should report: 1 straight, 2 slanting.
    int32_t mode;
    // Horizontal step per update, added as a float and truncated.
    float vx;
    // Width of the drop picture: 16 for rain02, 64 for rain03.
    int width;
};

TEST_F(WeatherTest, RainFallsThirtyFivePixelsAndRestartsOnceItsCentrePasses512)
{
    // Only the exact word 斜め slants the rain; 斜めに falls back to straight rain.
    for (const RainCase& c : {RainCase{"", 1, 0.0f, 16}, RainCase{"斜め", 2, -12.0f, 64},
                              RainCase{"斜めに", 1, 0.0f, 16}}) {
        SCOPED_TRACE(c.argument);
        // Seeding with the same value as the Lcg below makes the effect and the replay draw the
        // same numbers.
        Utility::SeedRandom(3);
        auto* rain = Create<RainBase>("雨", c.argument);
        ASSERT_NE(rain, nullptr);
        EXPECT_EQ(rain->GetMode(), c.mode);
        Lcg lcg(3);
        std::vector<int> xs, ys;
        for (int i = 0; i < 300; ++i) {
            xs.push_back(lcg.R(1200));
            // Every drop starts 64 or more pixels above the top, so none is seen on the first
            // update.
            ys.push_back(-lcg.R(1152) - 64);
        }
        int restarts = 0;
        for (int u = 0; u < 60; ++u) {
            Step();
            for (int i = 0; i < 300; ++i) {
                xs[i] = static_cast<int>(c.vx + static_cast<float>(xs[i]));
                ys[i] += 35;
                const RainDrop& drop = rain->GetDrops()[i];
                // The board is placed from the drop's centre: half the picture width to the left
                // and 64 (half of 128) up.
                ASSERT_EQ(drop.board->x, xs[i] - c.width / 2);
                ASSERT_EQ(drop.board->y, ys[i] - 64);
                // The restart is checked after the move, so the board still shows the passed
                // position in that update while drop.y is already -64; a drop at 490 moves to 525,
                // its board to 461, its y to -64.
                if (ys[i] > 512) {
                    xs[i] = lcg.R(1200);
                    ys[i] = -64;
                    ++restarts;
                }
                ASSERT_EQ(drop.y, ys[i]);
            }
        }
        // At 35 pixels per update a drop crosses the screen in under 20 updates, so 300 drops
        // restart more than 300 times in 60 updates.
        EXPECT_GT(restarts, 300);
        EXPECT_EQ(BoardAlpha(rain->GetDrops()[0].board), 65);
        // Clearing between cases keeps one case's drops from counting in the next.
        effects.ClearAll(scene);
    }
}

TEST_F(WeatherTest, FirstRainLastsEveryPartOfASecondAndRefusesWhatIsNoTime)
{
    struct Case {
        const char* argument;
        int updates; // the update in which it goes
        size_t drops;
    };
    // The argument is milliseconds turned into updates at 60 per second, truncated: 1500 gives 90,
    // 999 gives 59.94 so 59, and 0 lasts one update but still makes its three drops; a negative or
    // non-number argument makes no drops and goes in its first update.
    for (const Case& c : {Case{"", 60, 3}, Case{"1000", 60, 3}, Case{"1500", 90, 3}, Case{"999", 59, 3},
                          Case{"0", 1, 3}, Case{"-3000", 1, 0}, Case{"abc", 1, 0}}) {
        SCOPED_TRACE(c.argument);
        auto* rain = Create<RainStartEffect>(RainStartEffect::RegisteredName, c.argument);
        ASSERT_NE(rain, nullptr);
        EXPECT_EQ(rain->GetDrops().size(), c.drops);
        // Still on layer 16 one update before its end, gone on the update itself.
        Steps(c.updates - 1);
        ASSERT_TRUE(OnLayer(16, rain));
        Step();
        EXPECT_FALSE(OnLayer(16, rain));
    }
    auto* longRain = Create<RainStartEffect>(RainStartEffect::RegisteredName, "99999999999");
    // A number beyond int is held at INT_MAX milliseconds and multiplied in 64 bits: 2147483647 *
    // 60 / 1000 gives 128849018 updates instead of an overflow.
    EXPECT_EQ(longRain->GetRemaining(), static_cast<int32_t>(int64_t{INT_MAX} * 60 / 1000));
    effects.ClearAll(scene);
}

TEST_F(WeatherTest, FirstRainDropsStartInTheMiddleAndRestSixtyUpdatesAfterARestart)
{
    // 100000 ms lasts 6000 updates, long enough that the drop's rest is seen before the effect
    // ends.
    auto* rain = Create<RainStartEffect>(RainStartEffect::RegisteredName, "100000");
    for (const RainDrop& drop : rain->GetDrops()) {
        // First-rain drops start in the middle half of the 1024-pixel screen.
        EXPECT_GE(drop.x, 256);
        EXPECT_LT(drop.x, 768);
    }
    const RainDrop& first = rain->GetDrops()[0];
    int u = 0;
    // Bounded at 100 updates so a drop that never rests fails the assertion below instead of
    // hanging.
    while (first.state == 0 && u < 100) {
        Step();
        ++u;
    }
    ASSERT_EQ(first.state, 1);
    EXPECT_EQ(first.wait, 60);
    const int32_t y = first.y;
    Steps(60);
    EXPECT_EQ(first.state, 0);
    // The update that ends the 60-update rest only wakes the drop; it falls 35 again from the next
    // one.
    EXPECT_EQ(first.y, y); // the waking update does not move it
    Step();
    EXPECT_EQ(first.y, y + 35);
}

// ---- Mists ----

TEST_F(WeatherTest, MistBandsDriftRightAndWrapFrom1536ToMinus1024)
{
    struct Case {
        const char* name;
        // Added to R(2) before truncation: with 1.0 a band steps 2 or 3 pixels per update, with
        // 0.5 it steps 1 or 2.
        float slowest;
        // Sand bands all stand on row 400 instead of the five row heights.
        bool oneRow;
    };
    for (const Case& c : {Case{"黒い霧", 1.0f, false}, Case{"夢世界", 0.5f, false}, Case{"砂煙", 1.0f, true}}) {
        SCOPED_TRACE(c.name);
        Utility::SeedRandom(5);
        auto* fog = Create<FogBase>(c.name);
        ASSERT_NE(fog, nullptr);
        EXPECT_EQ(fog->GetLayer(), 2);
        Lcg lcg(5);
        std::vector<int> xs, steps;
        for (int i = 0; i < 10; ++i) {
            // Each band draws its step and then its start x; the replay keeps that order so both
            // sequences stay in step.
            steps.push_back(static_cast<int>(static_cast<float>(lcg.R(2)) + c.slowest) + 1);
            xs.push_back(lcg.R(2048) - 1024);
            // Row heights repeat every five bands.
            EXPECT_EQ(fog->GetLayers()[i].y, c.oneRow ? 400 : FogBase::RowHeights[i % 5]);
            EXPECT_FLOAT_EQ(fog->GetLayers()[i].board->scale, 2.0f);
        }
        int wraps = 0;
        for (int u = 0; u < 1300; ++u) {
            Step();
            for (int i = 0; i < 10; ++i) {
                xs[i] += steps[i];
                // Unlike the rain, the wrap shows on the board in the same update: a band reaching
                // 1536 is drawn at -1024 at once.
                if (xs[i] >= 1536) {
                    xs[i] = -1024;
                    ++wraps;
                }
                ASSERT_EQ(fog->GetLayers()[i].board->x, xs[i]);
            }
        }
        EXPECT_GE(wraps, 5);
        effects.ClearAll(scene);
    }
}

TEST_F(WeatherTest, TheDarkMistDarkensTheSceneByHalfAtOnce)
{
    // The band pictures are fully clear, so only the veil changes the background colour.
    Create<FogBase>("黒い霧");
    const Testing::Picture frame = DrawnFrame(0xFF80C040);
    for (int x : {0, 511, 1023}) {
        const uint32_t c = frame.At(x, 300);
        EXPECT_EQ(Red(c), Over(0, 0x80, 128));
        EXPECT_EQ(Green(c), Over(0, 0xC0, 128));
        EXPECT_EQ(Blue(c), Over(0, 0x40, 128));
    }
}

TEST_F(WeatherTest, SandOffFadesTheLastRunningMistIn51UpdatesAndGoesAtOnce)
{
    // The off below ends only the most recent running mist, here the second one.
    auto* first = Create<SandFogEffect>(SandFogEffect::RegisteredName);
    auto* second = Create<SandFogEffect>(SandFogEffect::RegisteredName);
    EXPECT_FALSE(second->IsEnding());
    auto* off = Create<SandFogEffect>(SandFogEffect::RegisteredName, "off");
    EXPECT_TRUE(second->IsEnding());
    EXPECT_FALSE(first->IsEnding());
    Step();
    // The off effect itself holds no mist and leaves in its first update.
    EXPECT_FALSE(OnLayer(2, off));
    // The fade takes 5 off 255 per update: 250 after one, 5 after fifty, gone on the 51st.
    EXPECT_EQ(BoardAlpha(second->GetLayers()[0].board), 250);
    const int32_t x = second->GetLayers()[0].x;
    Steps(49);
    EXPECT_TRUE(OnLayer(2, second));
    // Fading does not stop the bands' drift.
    EXPECT_NE(second->GetLayers()[0].x, x); // it drifts while it fades
    EXPECT_EQ(BoardAlpha(second->GetLayers()[9].board), 5);
    Step();
    EXPECT_FALSE(OnLayer(2, second));
    EXPECT_TRUE(OnLayer(2, first));
    EXPECT_FALSE(first->IsEnding());
}

TEST_F(WeatherTest, TwoSandOffsInOneFrameFadeTwoMistsAndAnOffWithoutMistGoes)
{
    auto* first = Create<SandFogEffect>(SandFogEffect::RegisteredName);
    auto* second = Create<SandFogEffect>(SandFogEffect::RegisteredName);
    Create<SandFogEffect>(SandFogEffect::RegisteredName, "off");
    // The second off passes over the mist already ending and takes the first one, so two offs in
    // one frame end both.
    Create<SandFogEffect>(SandFogEffect::RegisteredName, "off");
    EXPECT_TRUE(first->IsFading());
    EXPECT_TRUE(second->IsFading());
    Steps(51);
    EXPECT_FALSE(OnLayer(2, first));
    EXPECT_FALSE(OnLayer(2, second));

    // An off with nothing left to end makes no bands and leaves on its first update.
    auto* lonely = Create<SandFogEffect>(SandFogEffect::RegisteredName, "off");
    EXPECT_TRUE(lonely->GetLayers().empty());
    Step();
    EXPECT_FALSE(OnLayer(2, lonely));
}

// ---- Bad words ----

// A word the effect does not know is said once, as the registered name and
// what is accepted; rain and mist then run their default (a saved row must
// replay alike), first rain and sparkles are refused and go in their frame.
// The effects that read no argument say nothing.
TEST_F(WeatherTest, BadWordsAreSaidOnceAndRunTheDefaultOrAreRefused)
{
    struct Case {
        const char* name;
        const char* argument;
        // An empty string means nothing may be logged.
        const char* complaint; // empty: nothing said
        // Whether the effect is still on its layer after its first update.
        bool runs;
    };
    const std::vector<Case> cases = {
        {"雨", "縦", "雨：「斜め」か空で指定してください。まっすぐな雨にします。", true},
        {"雨", "", "", true},
        {"雨ふりはじめ", "abc", "雨ふりはじめ：ミリ秒を0以上の数で指定してください。", false},
        {"雨ふりはじめ", "-3000", "雨ふりはじめ：ミリ秒を0以上の数で指定してください。", false},
        {"雨ふりはじめ", "99999999999", "", true},
        {"砂煙", "Off", "砂煙：「off」か空で指定してください。砂煙を始めます。", true},
        {"砂煙", " off", "砂煙：「off」か空で指定してください。砂煙を始めます。", true},
        {"キラキラ", "誰か", "キラキラ：主人公か登場人物の名前を指定してください。", false},
        {"花火", "何でも", "", true},
        {"黒い霧", "何でも", "", true},
        {"夢世界", "何でも", "", true},
        {"桜", "何でも", "", true},
        {"紙ふぶき", "何でも", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + c.argument + ")");
        // Every case must give back all the boards it took, checked after ClearAll.
        const size_t before = manager->GetBoardCount();
        Testing::LogCapture log;
        Effects::Effect* effect = Place(c.name, c.argument);
        ASSERT_NE(effect, nullptr);
        // The layer is read before Step because a refused effect is deleted during that update.
        const int layer = effect->GetLayer();
        Step();
        if (*c.complaint != '\0') {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.complaint});
        } else {
            EXPECT_TRUE(log.Messages().empty()) << log.All();
        }
        EXPECT_EQ(OnLayer(layer, effect), c.runs);
        if (c.runs) { // a refused one is gone: never read it
            // A bad rain word falls back to straight rain.
            if (auto* rain = dynamic_cast<Effects::RainEffect*>(effect)) {
                EXPECT_EQ(rain->GetMode(), 1); // straight
            }
            if (auto* sand = dynamic_cast<SandFogEffect*>(effect)) {
                // A bad sand word starts a full mist instead of acting as an off.
                EXPECT_EQ(sand->GetLayers().size(), static_cast<size_t>(FogBase::LayerCount)); // a mist of its own
            }
        }
        effects.ClearAll(scene);
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
}

// ---- Flocks ----

TEST_F(WeatherTest, SparklesTakeTheirAnimationFromTheCharacterTable)
{
    struct Case {
        const char* name;
        const char* animation;
    };
    // The protagonist maps to LoveUp01 and each listed character to LoveCH plus its two-digit
    // place in the table; a name not in the table, or an empty one, maps to no animation.
    for (const Case& c : {Case{"主人公", "LoveUp01"}, Case{"葵", "LoveCH01"}, Case{"千歳", "LoveCH03"},
                          Case{"誰か", ""}, Case{"", ""}})
        EXPECT_EQ(Effects::KiraEffect::AnimationFor(c.name), c.animation) << c.name;
    // Blank entries still count as places, so the ninth name gets LoveCH09; the three names the
    // checks above used are put back for what follows.
    Effects::SetAffectionCharacters({"", "", "", "", "", "", "", "", "九人目"});
    EXPECT_EQ(Effects::KiraEffect::AnimationFor("九人目"), "LoveCH09");
    Effects::SetAffectionCharacters({"葵", "澪", "千歳"});

    // Empty means the protagonist; a name in no row is refused at once.
    auto* kira = Create<ParticleFlock>("キラキラ");
    // An empty argument picks the protagonist, whose animation exists, so all 40 sparkles get
    // boards.
    ASSERT_EQ(kira->GetParticles().size(), 40u);
    for (const auto& sparkle : kira->GetParticles())
        EXPECT_NE(sparkle->GetBoard(), nullptr);
    auto* unknown = Create<ParticleFlock>("キラキラ", "誰か");
    EXPECT_TRUE(unknown->GetParticles().empty());
    Step();
    EXPECT_FALSE(OnLayer(16, unknown));
    EXPECT_TRUE(OnLayer(16, kira));
}

TEST_F(WeatherTest, SparklesShowAfterTheirDelayThenRiseStraightAndWrapAtTheTop)
{
    auto* kira = Create<ParticleFlock>("キラキラ", "千歳");
    Lcg lcg(1);
    struct Spark {
        int vy, x, y, counter;
        bool shown;
    };
    std::vector<Spark> sparks;
    // Replays each sparkle's draws: a rising speed of at least 4, an x within 400 of 512, a y from
    // 138, then a delay counter.
    for (int i = 0; i < 40; ++i) {
        Spark s{};
        s.vy = -lcg.R(10);
        if (s.vy > -4)
            s.vy = -4;
        s.x = static_cast<int>(static_cast<float>(lcg.R(800) - 400) + 512.0f);
        s.y = lcg.R(300) + 138;
        s.counter = lcg.R(90);
        sparks.push_back(s);
    }
    for (int u = 1; u <= 200; ++u) {
        Step();
        for (size_t i = 0; i < sparks.size(); ++i) {
            Spark& s = sparks[i];
            const Drawing::TextureBoard* board = kira->GetParticles()[i]->GetBoard();
            // The update in which the counter reaches 0 only shows the sparkle; it is still at its
            // unmoved, unoffset spawn point.
            if (!s.shown) {
                if (--s.counter <= 0)
                    s.shown = true;
                ASSERT_EQ(board->x, s.x);
                ASSERT_EQ(board->y, s.y);
                continue;
            }
            s.y += s.vy;
            // Once shown, the board is offset 32 up and left of the sparkle's position.
            ASSERT_EQ(board->x, s.x - 32);
            ASSERT_EQ(board->y, s.y - 32);
            // The wrap to 576 comes after the check, so the board shows the negative y for one
            // update.
            if (s.y < 0)
                s.y = 576;
        }
        // By update 89 every delay drawn with R(90) has run out, so every sparkle is fully opaque.
        if (u == 89) {
            for (const auto& sparkle : kira->GetParticles())
                EXPECT_EQ(BoardAlpha(sparkle->GetBoard()), 255);
        }
    }
}

TEST_F(WeatherTest, PetalsWaitThenFallAndRestartOnceTheirPictureFell576Pixels)
{
    auto* sakura = Create<ParticleFlock>("桜");
    Lcg lcg(1);
    struct Petal {
        int vx, vy, x, y, counter;
        float s;
        bool falling;
    };
    std::vector<Petal> petals;
    for (int i = 0; i < 30; ++i) {
        Petal p{};
        // This draw is consumed by the effect but not needed by the replay; it still has to be
        // taken to keep the sequence aligned.
        lcg.R(3);
        // Horizontal speeds are odd and leftward: -1, -3, up to -11.
        p.vx = -1 - 2 * lcg.R(6);
        p.vy = lcg.R(12);
        if (p.vy < 4)
            p.vy = 4;
        p.x = lcg.R(1024);
        p.y = -100;
        // A petal shrinks to a fifth to an eighth of its picture.
        p.s = 1.0f / static_cast<float>(lcg.R(4) + 5);
        p.counter = lcg.R(90);
        petals.push_back(p);
        EXPECT_FLOAT_EQ(sakura->GetParticles()[i]->GetBoard()->scale, p.s);
    }
    int restarts = 0;
    for (int u = 0; u < 900; ++u) {
        Step();
        for (size_t i = 0; i < petals.size(); ++i) {
            Petal& p = petals[i];
            const Objects::StopMotionAnimation& petal = *sakura->GetParticles()[i];
            if (!p.falling) {
                if (--p.counter <= 0)
                    p.falling = true;
                // While a petal waits, its animation does not advance past frame 0.
                ASSERT_EQ(petal.frameIndex, 0);
                continue;
            }
            p.x += p.vx;
            p.y += p.vy;
            ASSERT_FLOAT_EQ(petal.x, static_cast<float>(p.x));
            ASSERT_FLOAT_EQ(petal.y, static_cast<float>(p.y));
            // Positions are scaled by s when drawn, so a petal restarts once its unscaled y passes
            // 576 / s: at s = 1/5 that is y above 2880.
            if ((1.0f / p.s) * 576.0f < static_cast<float>(p.y)) {
                p.x = lcg.R(1024) + 200;
                p.y = -100;
                ++restarts;
            }
        }
    }
    EXPECT_GT(restarts, 0);
}

TEST_F(WeatherTest, PaperFallsFromTheFirstUpdateAndRestartsAboveTheTop)
{
    auto* confetti = Create<ParticleFlock>("紙ふぶき");
    Lcg lcg(1);
    struct Piece {
        int vx, vy, x, y;
        float s;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < 30; ++i) {
        Piece p{};
        // The depth is drawn first; it sets both the scale and how wide the start x may spread.
        const int d = lcg.R(4) + 3;
        lcg.R(3);
        p.vx = -1 - 2 * lcg.R(5);
        // Odd pieces drift by R(5) - 10 instead, with their left-drift draw still consumed before
        // it.
        if (i % 2 == 1)
            p.vx = lcg.R(5) - 10;
        p.vy = lcg.R(16);
        if (p.vy < 6)
            p.vy = 6;
        const uint32_t colour = Effects::ConfettiEffect::Colours[lcg.R(7)];
        p.s = 1.0f / static_cast<float>(d);
        p.x = lcg.R(d * 1024) + 256;
        p.y = (-21 - lcg.R(20)) * 20;
        pieces.push_back(p);
        const Drawing::TextureBoard* board = confetti->GetParticles()[i]->GetBoard();
        EXPECT_FLOAT_EQ(board->scale, p.s);
        // Only the colour's RGB is compared; the alpha byte of the tint is not checked.
        EXPECT_EQ(board->quad->colorTopLeft & 0x00FFFFFFu, colour & 0x00FFFFFFu) << i;
    }
    int restarts = 0;
    for (int u = 0; u < 500; ++u) {
        Step();
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& p = pieces[i];
            p.x += p.vx;
            p.y += p.vy;
            ASSERT_FLOAT_EQ(confetti->GetParticles()[i]->x, static_cast<float>(p.x));
            ASSERT_FLOAT_EQ(confetti->GetParticles()[i]->y, static_cast<float>(p.y));
            // As with petals, a piece restarts once its unscaled y passes 576 / s, and its new x
            // range comes from a new depth draw.
            if (576.0f / p.s < static_cast<float>(p.y)) {
                const int width = 1024 * (lcg.R(4) + 3);
                p.x = lcg.R(width) + 256;
                p.y = 5 * (-81 - lcg.R(20));
                ++restarts;
            }
        }
    }
    EXPECT_GT(restarts, 0);
}

TEST_F(WeatherTest, AScaledAnimationMovesByItsScaleForEachUnitOfItsPosition)
{
    // A petal at s = 1/5 stands at bx + s*X + (1 - s)*w/2.
    Objects::StopMotionAnimation petal;
    ASSERT_TRUE(petal.Load("sakura_eff_01"));
    petal.GetBoard()->x = 200;
    petal.GetBoard()->y = 100;
    petal.GetBoard()->scale = 0.2f;
    petal.x = 500.0f;
    petal.y = 250.0f;
    BeginFrame(0xFF000000);
    petal.Draw();
    const std::vector<uint32_t> argb = EndFrame();
    auto at = [&](int x, int y) { return argb[static_cast<size_t>(y) * kGameWidth + x] & 0x00FFFFFFu; };
    // The 64 x 64 frame shrinks to 12.8 pixels from (325.6, 175.6).
    EXPECT_EQ(at(331, 181), 0x00FF00u);
    EXPECT_EQ(at(327, 177), 0x00FF00u);
    EXPECT_EQ(at(337, 187), 0x00FF00u);
    // Just left of 325.6 and just right of 338.4 nothing is drawn.
    EXPECT_EQ(at(324, 181), 0u);
    EXPECT_EQ(at(339, 181), 0u);
    // Moving by the full position and scaling afterwards would centre the frame near (731, 381).
    EXPECT_EQ(at(731, 381), 0u); // where a move after the scale would put it
}

// ---- Ownership ----

const char* const kNine[][2] = {{"花火", ""},  {"雨", "斜め"},     {"雨ふりはじめ", "5000"},
                                {"黒い霧", ""}, {"夢世界", ""},     {"砂煙", ""},
                                {"桜", ""},     {"紙ふぶき", ""},   {"キラキラ", ""}};

TEST_F(WeatherTest, EachEffectGivesEveryBoardBackHoweverItGoes)
{
    // Each effect is taken down twice, once by ClearAll and once by clearing the scene's objects,
    // and both must return every board it took.
    for (const auto& entry : kNine) {
        SCOPED_TRACE(entry[0]);
        const size_t before = manager->GetBoardCount();
        ASSERT_NE(Place(entry[0], entry[1]), nullptr);
        EXPECT_GT(manager->GetBoardCount(), before);
        Steps(5);
        DrawOnly(0xFF000000);
        effects.ClearAll(scene);
        EXPECT_EQ(manager->GetBoardCount(), before);

        ASSERT_NE(Place(entry[0], entry[1]), nullptr);
        Step();
        scene->GetObjectManager().Clear();
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
    // The ones that end by themselves go through the finished check.
    const size_t before = manager->GetBoardCount();
    // First rain of 100 ms lasts 6 updates and the sand off fades its mist in 51, so all three are
    // gone within the 60 updates.
    Place("雨ふりはじめ", "100");
    Place("砂煙", "");
    Place("砂煙", "off");
    Steps(60);
    EXPECT_EQ(manager->GetBoardCount(), before);
}

class MissingPictureTest : public WeatherTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which then writes no pictures, frame tables or sound.
        withPictures = false;
        WeatherTest::SetUp();
    }
};

TEST_F(MissingPictureTest, WithoutPicturesOrFrameTablesEachEffectRunsUnseenAndEndsOnTime)
{
    const size_t before = manager->GetBoardCount();
    std::vector<Effects::Effect*> placed;
    for (const auto& entry : kNine)
        placed.push_back(Place(entry[0], entry[1]));
    for (Effects::Effect* effect : placed)
        ASSERT_NE(effect, nullptr);
    // Only the dark mist's veil needs no picture.
    EXPECT_EQ(manager->GetBoardCount(), before + 1);
    for (int i = 0; i < 400; ++i) {
        Step();
        DrawOnly(0xFF000000);
    }
    // The first rain still ends after its 300 updates.
    EXPECT_FALSE(OnLayer(16, placed[2]));
    EXPECT_TRUE(OnLayer(16, placed[1]));
    auto* sand = static_cast<SandFogEffect*>(placed[5]);
    Place("砂煙", "off");
    // The fade keeps its 51-update timing with no board to show: still there after 50, gone on the
    // 51st.
    Steps(50);
    EXPECT_TRUE(OnLayer(2, sand));
    Step();
    EXPECT_FALSE(OnLayer(2, sand));
    effects.ClearAll(scene);
    // No effect leaks a board, though only the dark mist's veil was ever made.
    EXPECT_EQ(manager->GetBoardCount(), before);
}

} // namespace
