#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "effects/catalogue/PoltergeistEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::PoltergeistEffect;
using Sprite = Objects::StopMotionAnimation;

namespace {

struct Drawn {
    int vx, vy, x, y, counter;
};

class PoltergeistTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // A two-frame glow sheet and its table, and the sound.
        WriteTwoFrameSheet("glow.png", {"GlowCL00"});
        WriteSoundEffect(PoltergeistEffect::SoundName);
    }

    PoltergeistEffect* Create()
    {
        return static_cast<PoltergeistEffect*>(Place(PoltergeistEffect::RegisteredName, "ignored", "ignored"));
    }
};

// Each sprite's five draws in order: vx, vy, x, y, counter.
std::vector<Drawn> ExpectedSprites(Lcg& lcg)
{
    std::vector<Drawn> out;
    for (int i = 0; i < PoltergeistEffect::SpriteCount; ++i) {
        Drawn d{};
        d.vx = lcg.R(3);
        if (d.vx < 1)
            d.vx = 1;
        d.vy = -lcg.R(3);
        if (d.vy > -1)
            d.vy = -1;
        d.x = lcg.R(1024) - 128;
        d.y = lcg.R(300) + 288;
        d.counter = lcg.R(90);
        out.push_back(d);
    }
    return out;
}

} // namespace

TEST_F(PoltergeistTest, SpritesDrawTheirStartFromTheGeneratorInOrder)
{
    const size_t before = manager->GetBoardCount();
    PoltergeistEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->layer, 16);
    Lcg lcg(1);
    const std::vector<Drawn> expected = ExpectedSprites(lcg);
    EXPECT_EQ(expected[0].vx, 2);
    EXPECT_EQ(expected[0].vy, -2);
    EXPECT_EQ(expected[0].x, 62);
    EXPECT_EQ(expected[0].y, 388);
    EXPECT_EQ(expected[0].counter, 89);
    ASSERT_EQ(effect->GetSprites().size(), 5u);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Sprite& s = *effect->GetSprites()[i];
        EXPECT_EQ(s.velocityX, static_cast<float>(expected[i].vx));
        EXPECT_EQ(s.velocityY, static_cast<float>(expected[i].vy));
        EXPECT_EQ(s.particleX, expected[i].x);
        EXPECT_EQ(s.particleY, expected[i].y);
        EXPECT_EQ(s.counter, expected[i].counter);
        EXPECT_EQ(s.state, PoltergeistEffect::Waiting);
        ASSERT_NE(s.GetBoard(), nullptr);
        EXPECT_EQ(s.GetBoard()->quad->alpha, 0);
        // The object's own point stays at the origin: the board alone moves.
        EXPECT_EQ(s.x, 0.0f);
        EXPECT_EQ(s.y, 0.0f);
    }
    // Five sprites and the flash.
    EXPECT_EQ(manager->GetBoardCount(), before + 6);

    // The first sprite appears in update 89, placed where it stands.
    Steps(89);
    const Sprite& first = *effect->GetSprites()[0];
    EXPECT_EQ(first.state, PoltergeistEffect::Moving);
    EXPECT_EQ(first.particleAlpha, 255.0f);
    EXPECT_EQ(first.GetBoard()->quad->alpha, 255);
    EXPECT_EQ(first.GetBoard()->x, 62 - 32);
    EXPECT_EQ(first.GetBoard()->y, 388 - 32);
    EXPECT_EQ(first.mode, Sprite::Looping);
    EXPECT_EQ(first.frameStartTime, g_catalogueNow);
    Step();
    EXPECT_EQ(first.particleX, 64);
    EXPECT_EQ(first.particleY, 386);
    EXPECT_EQ(first.GetBoard()->x, 32);
    EXPECT_EQ(first.GetBoard()->y, 354);

    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(PoltergeistTest, TheFlashIsLitElevenUpdatesThenDarkAndTheSoundComesAtTheEndOfTheDark)
{
    PoltergeistEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    Lcg lcg(1);
    ExpectedSprites(lcg);
    const int dark = 10 + lcg.R(100);
    // Dark from the update that turns it off (the 12th) through the one in
    // which the counter runs out: 12 to 111 updates.
    const int darkUpdates = dark + 2;
    // No sprite restarts this early, so the dark run is the 26th draw.
    int update = 0;
    for (; update < 11; ) {
        Step();
        ++update;
        SCOPED_TRACE(update);
        EXPECT_EQ(effect->GetFlashState(), PoltergeistEffect::FlashLit);
        EXPECT_EQ(effect->GetFlashBoard()->quad->alpha, PoltergeistEffect::FlashAlpha);
        EXPECT_EQ(effect->GetFlashCounter(), 11 - update);
        EXPECT_FALSE(sounds->Exists(PoltergeistEffect::SoundName));
    }
    for (int i = 1; i <= darkUpdates; ++i) {
        Step();
        ++update;
        SCOPED_TRACE(update);
        EXPECT_EQ(effect->GetFlashBoard()->quad->alpha, 0);
        if (i < darkUpdates) {
            EXPECT_EQ(effect->GetFlashState(), PoltergeistEffect::FlashDark);
            EXPECT_FALSE(sounds->Exists(PoltergeistEffect::SoundName));
        }
    }
    // The last dark update started the sound and the next one lights again.
    EXPECT_EQ(effect->GetFlashState(), PoltergeistEffect::FlashStart);
    EXPECT_TRUE(sounds->Exists(PoltergeistEffect::SoundName));
    EXPECT_FALSE(sounds->IsStopped(PoltergeistEffect::SoundName));
    Step();
    EXPECT_EQ(effect->GetFlashState(), PoltergeistEffect::FlashLit);
    EXPECT_EQ(effect->GetFlashBoard()->quad->alpha, PoltergeistEffect::FlashAlpha);

    // Cleared, the effect leaves its sound to play out; it then goes.
    sounds->Pump();
    effects.ClearAll();
    EXPECT_TRUE(sounds->Exists(PoltergeistEffect::SoundName));
    g_catalogueNow += 2000;
    sounds->Pump();
    EXPECT_FALSE(sounds->Exists(PoltergeistEffect::SoundName));
}

TEST_F(PoltergeistTest, ASpriteLeavingTheTopRestartsLowerAfterSixtyHiddenUpdates)
{
    PoltergeistEffect* effect = Create();
    ASSERT_NE(effect, nullptr);
    Sprite& sprite = *effect->GetSprites()[0];
    sprite.state = PoltergeistEffect::Moving;
    sprite.particleX = 100;
    sprite.particleY = 587;
    sprite.velocityX = 1.0f;
    sprite.velocityY = -2.0f;
    sprite.particleAlpha = 255.0f;
    // The other sprites wait for good, so the generator serves the flash and
    // this sprite only.
    for (size_t i = 1; i < effect->GetSprites().size(); ++i)
        effect->GetSprites()[i]->counter = 1000000;
    Steps(293);
    EXPECT_EQ(sprite.particleY, 1);
    EXPECT_EQ(sprite.state, PoltergeistEffect::Moving);
    // Draws of the crossing update: the flash's first (when it turns dark
    // now), then the new point.
    Utility::SeedRandom(7);
    Lcg lcg(7);
    if (effect->GetFlashState() == PoltergeistEffect::FlashLit && effect->GetFlashCounter() == 0)
        lcg.Next();
    Step();
    const int newX = lcg.R(1024) - 256;
    const int newY = 576 - lcg.R(300);
    EXPECT_EQ(sprite.state, PoltergeistEffect::Waiting);
    EXPECT_EQ(sprite.particleX, newX);
    EXPECT_EQ(sprite.particleY, newY);
    EXPECT_EQ(sprite.counter, 60);
    EXPECT_EQ(sprite.GetBoard()->quad->alpha, 0);
    EXPECT_EQ(sprite.particleAlpha, 255.0f);
    for (int hidden = 1; hidden < 60; ++hidden) {
        Step();
        EXPECT_EQ(sprite.GetBoard()->quad->alpha, 0);
    }
    Step();
    EXPECT_EQ(sprite.state, PoltergeistEffect::Moving);
    EXPECT_EQ(sprite.GetBoard()->quad->alpha, 255);
    EXPECT_EQ(sprite.GetBoard()->x, newX - 32);
    EXPECT_EQ(sprite.GetBoard()->y, newY - 32);
    EXPECT_EQ(sprite.velocityY, -2.0f);
}

TEST_F(PoltergeistTest, TheRedFlashCoversTheSceneAtHalfStrength)
{
    ASSERT_NE(Create(), nullptr);
    const Testing::Picture frame = DrawnFrame(0xFF2040A0u);
    // No sprite is visible before its counter runs out (seed 1: none at 0 or 1).
    const uint32_t c = frame.At(5, 5);
    EXPECT_EQ(Red(c), Over(255, 0x20, 128));
    EXPECT_EQ(Green(c), Over(0, 0x40, 128));
    EXPECT_EQ(Blue(c), Over(0, 0xA0, 128));
    EXPECT_EQ(frame.At(1023, 575), frame.At(5, 5));
}

TEST_F(PoltergeistTest, WithoutItsSheetTheSpritesKeepTheirCountsAndTheGeneratorItsOrder)
{
    struct Trace {
        int32_t flashState, flashCounter, x, y, state;
        bool operator==(const Trace&) const = default;
    };
    auto run = [&]() {
        Utility::SeedRandom(1);
        std::vector<Trace> trace;
        PoltergeistEffect* effect = Create();
        EXPECT_NE(effect, nullptr);
        for (int update = 0; update < 400; ++update) {
            Step();
            for (const auto& s : effect->GetSprites())
                trace.push_back({effect->GetFlashState(), effect->GetFlashCounter(), s->particleX, s->particleY,
                                 s->state});
        }
        effects.ClearAll();
        return trace;
    };
    const std::vector<Trace> withSheet = run();
    std::filesystem::remove(TextureFolder() + "Animation/GlowCL00.frm");
    const size_t before = manager->GetBoardCount();
    Testing::LogCapture log;
    const std::vector<Trace> without = run();
    EXPECT_TRUE(withSheet == without);
    EXPECT_EQ(manager->GetBoardCount(), before);
    // The flash still shows.
    PoltergeistEffect* effect = Create();
    const Testing::Picture frame = DrawnFrame(0xFF000000u);
    EXPECT_EQ(Red(frame.At(5, 5)), Over(255, 0, 128));
    EXPECT_EQ(effect->GetSprites()[0]->GetBoard(), nullptr);
}
