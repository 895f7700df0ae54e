/*
 * Checks the particle effects built on stop-motion animations: sparkles that spray up and fall
 * back, a sliding banner with a trail of rising particles, drifting lights that are reborn, and a
 * single hit animation. Where placement is random, the expected starts are recomputed by replaying
 * an Lcg with the same seed and the same order of draws as the effect, so any change to that order
 * breaks these checks. Each test places an effect through the fixture, advances it with Step and
 * compares particle fields and board positions update by update. SetUp fixes the character
 * positions that the placement names resolve to.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "effects/CharacterNames.h"
#include "effects/catalogue/AttackEffect.h"
#include "effects/catalogue/CharaUpEffect.h"
#include "effects/catalogue/CharaUpIconEffect.h"
#include "effects/catalogue/TokoyoEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using namespace Effects;
using Particle = Objects::StopMotionAnimation;

namespace {

class StopMotionParticleTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The sparkles at 立ち絵左 spray around x = 256, and the hit at 立ち絵中 is centred on x = 512.
        settings->Position.CharacterLeft.X = 256;
        settings->Position.CharacterCenter.X = 512;
    }

    // A strip of `durations.size()` 128 x 128 frames, frame i in red i x 60.
    void WriteHitStrip(const std::vector<int32_t>& durations)
    {
        // With no durations the picture is still one frame wide, so the file exists even when the
        // table lists zero frames.
        const int count = static_cast<int>(durations.size());
        WritePicture("Animation/attack_w.png", 128 * (count > 0 ? count : 1), 128,
                     [](int x, int) { return 0xFF000000u | uint32_t(x / 128 * 60 + 40) << 16; });
        const std::string picture = "attack_w.png";
        // The table holds the picture name with its length in front, then the strip width, 0, 128,
        // 128 and the frame count, then a duration and a 0 for each frame.
        std::string table;
        AppendInt(table, static_cast<int32_t>(picture.size()));
        table += picture;
        for (int32_t v : {128 * (count > 0 ? count : 1), 0, 128, 128, count})
            AppendInt(table, v);
        for (int32_t d : durations) {
            AppendInt(table, d);
            AppendInt(table, 0);
        }
        game.Write("Resource/Texture/Animation/attack_w.frm", table);
    }

    static Drawing::TextureBoard& Board(const Particle& p) { return *p.GetBoard(); }
};

// Start velocity and point of one sparkle as ExpectedSpray computes them.
struct Spray {
    int vx, vy, x, y;
};

// Each sparkle's four draws in order, as the Part writes them.
std::vector<Spray> ExpectedSpray(uint32_t seed, int baseX)
{
    // Replays the generator from the effect's seed; each of the CharaUpEffect::ParticleCount
    // sparkles takes four draws, so an extra or reordered draw in the effect shifts every later
    // sparkle.
    Lcg lcg(seed);
    std::vector<Spray> out;
    for (int i = 0; i < CharaUpEffect::ParticleCount; ++i) {
        Spray s{};
        s.vx = lcg.R(20) / 10;
        s.vy = -lcg.R(8);
        // A rise slower than 6 per update is raised to 6.
        if (s.vy > -6)
            s.vy = -6;
        const int offset = lcg.R(200) - 100;
        s.x = baseX + offset;
        s.y = lcg.R(100) + 166;
        // Sparkles placed left of the base drift left; only the sign of vx changes, the draws
        // themselves stay in order.
        if (offset < 0)
            s.vx = -s.vx;
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST_F(StopMotionParticleTest, SparklesSprayUpFromTheLayerAndFallBack)
{
    WriteTwoFrameSheet("sparkle.png", {"LoveUp01"});
    WriteSoundEffect(CharaUpEffect::SoundName);
    // Placed at the left character, so the spray centres on x = 256; the effect sits on layer 16
    // and starts its sound at once.
    auto* up = static_cast<CharaUpEffect*>(Place(CharaUpEffect::RegisteredName, "", "立ち絵左"));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->GetLayer(), 16);
    EXPECT_TRUE(sounds->Exists(CharaUpEffect::SoundName));
    EXPECT_FALSE(sounds->IsStopped(CharaUpEffect::SoundName));
    const std::vector<Spray> spray = ExpectedSpray(1, 256);
    const auto& particles = up->GetParticles();
    ASSERT_EQ(particles.size(), spray.size());
    std::vector<int> turnsAfter;
    for (size_t i = 0; i < spray.size(); ++i) {
        SCOPED_TRACE(i);
        const Particle& p = *particles[i];
        EXPECT_EQ(p.particleX, spray[i].x);
        EXPECT_EQ(p.particleY, spray[i].y);
        EXPECT_GE(p.particleY, 166);
        EXPECT_LE(p.particleY, 265);
        EXPECT_EQ(p.velocityX, static_cast<float>(spray[i].vx));
        EXPECT_EQ(p.velocityY, static_cast<float>(spray[i].vy));
        EXPECT_EQ(p.x, 0.0f);
        // Centred on its point already before the first update.
        EXPECT_EQ(Board(p).x, spray[i].x - 32);
        EXPECT_EQ(Board(p).y, spray[i].y - 32);
        EXPECT_EQ(Board(p).scale, 0.8f);
        EXPECT_EQ(Board(p).quad->alpha, 255);
        EXPECT_EQ(p.mode, Particle::Looping);
    }
    // Every update a particle moves by its step, truncated, and its fall
    // speeds up by 0.2 (in single precision).
    std::vector<int> x(spray.size()), y(spray.size()), turn(spray.size(), 0);
    std::vector<float> vy(spray.size());
    for (size_t i = 0; i < spray.size(); ++i) {
        x[i] = spray[i].x;
        y[i] = spray[i].y;
        vy[i] = static_cast<float>(spray[i].vy);
    }
    // Update 61 is advanced and traced so turns are recorded, but not checked, because that update
    // ends the effect.
    for (int update = 1; update <= 61; ++update) {
        Step();
        for (size_t i = 0; i < spray.size(); ++i) {
            const int before = y[i];
            // Mirrors the effect's arithmetic in float and truncates toward zero: y 200 with vy
            // −0.4 gives 199.6, stored as 199, so a sparkle keeps climbing a pixel until vy
            // reaches 0.
            x[i] = static_cast<int>(static_cast<float>(spray[i].vx) + static_cast<float>(x[i]));
            y[i] = static_cast<int>(vy[i] + static_cast<float>(y[i]));
            vy[i] += 0.2f;
            // With vy −6, 30 additions of 0.2 bring vy to 0, so y first stays put in update 31.
            if (turn[i] == 0 && y[i] >= before)
                turn[i] = update;
        }
        if (update == 61)
            break;
        for (size_t i = 0; i < spray.size(); ++i) {
            ASSERT_EQ(particles[i]->particleY, y[i]) << "update " << update << " particle " << i;
            ASSERT_EQ(Board(*particles[i]).x, x[i] - 32);
            ASSERT_EQ(Board(*particles[i]).y, y[i] - 32);
        }
        EXPECT_EQ(EffectCount(), 1u) << "update " << update;
    }
    // Sparkles starting at 6 stop rising after 30 updates, at 7 after 35;
    // the sum of single-precision fifths may still be a hair below 0 then,
    // which moves a point low on the screen one pixel more.
    for (size_t i = 0; i < spray.size(); ++i)
        EXPECT_NEAR(turn[i], spray[i].vy == -6 ? 31 : 36, 1) << i;
    EXPECT_EQ(EffectCount(), 0u); // the 61st update ended it
}

TEST_F(StopMotionParticleTest, SparklesWithoutPositionMakeNothingAndEndAtOnce)
{
    WriteTwoFrameSheet("sparkle.png", {"LoveUp01"});
    WriteSoundEffect(CharaUpEffect::SoundName);
    const size_t boards = manager->GetBoardCount();
    for (const char* name : {CharaUpEffect::RegisteredName, AttackEffect::RegisteredName}) {
        SCOPED_TRACE(name);
        // Placed with no position, both effects create no particles and no boards and are removed
        // at the first Step.
        auto* effect = static_cast<ParticleFlock*>(Place(name));
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->GetParticles().empty());
        EXPECT_EQ(manager->GetBoardCount(), boards);
        Step();
        EXPECT_EQ(EffectCount(), 0u);
    }
    // The CharaUp sound is never loaded when there is nowhere to spray.
    EXPECT_FALSE(sounds->Exists(CharaUpEffect::SoundName));
}

TEST_F(StopMotionParticleTest, BannerSlidesInHoldsAndFadesWhileSparklesRise)
{
    WriteTwoFrameSheet("sparkle.png", {"LoveUp01"});
    // A 49 × 20 icon that the banner shows at 196 × 80, four times its size.
    Solid("Effect/キャラ上昇/CharaUpIcon_01.png", 49, 20, 0xFFFFFFFFu);
    auto* icon = static_cast<CharaUpIconEffect*>(Place(CharaUpIconEffect::RegisteredName, "", "下"));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->banner && icon->banner->board);
    EXPECT_EQ(icon->banner->board->GetWidth(), 196);
    EXPECT_EQ(icon->banner->board->GetHeight(), 80);
    // 下 puts the banner at y = 308; its particles sit 8 lower at 316, spaced 16 apart leftward
    // from 1056, with counters 6k that delay each start.
    EXPECT_EQ(icon->banner->y, 308);
    const auto& particles = icon->GetParticles();
    ASSERT_EQ(particles.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(particles[k]->particleX, 1056 - 16 * k);
        EXPECT_EQ(particles[k]->particleY, 316);
        EXPECT_EQ(particles[k]->counter, 6 * k);
        EXPECT_EQ(Board(*particles[k]).quad->alpha, 0);
    }
    for (int update = 1; update <= 111; ++update) {
        Step();
        const CharaUpIconEffect::Banner& banner = *icon->banner;
        // For 25 updates the banner slides left 4 per update, from 1020 to 924; its board is
        // offset by half its size, 98 and 40.
        if (update <= 25) {
            EXPECT_EQ(banner.x, 1024 - 4 * update);
            EXPECT_EQ(banner.board->x, 1024 - 4 * update - 98);
            EXPECT_EQ(banner.board->y, 268);
        }
        // State 0 while sliding through update 24, 2 while holding through 85, then 3 while
        // fading; alpha drops 10 per update from 87, reaching 5 at 111, and the effect leaves at
        // 112.
        EXPECT_EQ(banner.state, update <= 24 ? 0 : update <= 85 ? 2 : 3) << update;
        if (update >= 87)
            EXPECT_EQ(banner.board->quad->alpha, 255 - 10 * (update - 86)) << update;
        else
            EXPECT_EQ(banner.board->quad->alpha, 255) << update;
        for (int k = 0; k < 10; ++k) {
            // Particle k starts in update max(6k, 1), shows for 31 updates
            // and rises one pixel in each after the first.
            const int start = k == 0 ? 1 : 6 * k;
            const Particle& p = *particles[k];
            if (update < start) {
                EXPECT_EQ(p.state, CharaUpIconEffect::Waiting);
                continue;
            }
            // After its 31 shown updates a particle holds its last point at alpha 0; particle 0,
            // for one, stops at 285 from update 32.
            const int rising = std::min(update - start, 31);
            EXPECT_EQ(p.particleY, 316 - rising) << update << " " << k;
            // Particle boards use the banner's offsets too: 98 left of and 40 above the particle's
            // point.
            EXPECT_EQ(Board(p).x, 958 - 16 * k);
            EXPECT_EQ(Board(p).y, 276 - rising);
            EXPECT_EQ(Board(p).quad->alpha, update - start < 31 ? 255 : 0) << update << " " << k;
        }
        ASSERT_EQ(EffectCount(), 1u) << update;
    }
    EXPECT_EQ(icon->banner->board->quad->alpha, 5);
    Step(); // 112: the banner is gone, and the effect with it
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(StopMotionParticleTest, BannerHeightAndIconFollowPositionAndName)
{
    // Listed in this order, the names map to icons 01, 02 and 03.
    SetAffectionCharacters({"葵", "澪", "千歳"});
    WriteTwoFrameSheet("sparkle.png", {"LoveUp01"});
    WriteSoundEffect(CharaUpEffect::SoundName);
    struct Case {
        const char* position;
        const char* argument;
        int y;
        const char* icon;
        const char* logged;
    };
    // An empty position gives the same height as 上; an unknown position falls to y = 64 and an
    // unknown name to icon 01, each logging exactly one message.
    const std::vector<Case> cases = {
        {"上", "", 180, "CharaUpIcon_01.png", nullptr},
        {"", "澪", 180, "CharaUpIcon_02.png", nullptr},
        {"中", "千歳", 244, "CharaUpIcon_03.png", nullptr},
        {"右", "", 64, "CharaUpIcon_01.png", "キャラ上昇アイコン：位置は上、中、下のいずれかを指定してください。(右)"},
        {"下", "誰か", 308, "CharaUpIcon_01.png", "キャラ上昇アイコン：キャラクター名が不明です。(誰か)"},
    };
    for (int k = 1; k <= 3; ++k)
        Solid("Effect/キャラ上昇/CharaUpIcon_0" + std::to_string(k) + ".png", 4, 4, 0xFF000000u | uint32_t(k));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + "/" + c.argument);
        Testing::LogCapture log;
        auto* icon = static_cast<CharaUpIconEffect*>(Place(CharaUpIconEffect::RegisteredName, c.argument, c.position));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->banner->y, c.y);
        EXPECT_EQ(icon->GetParticles()[0]->particleY, c.y + 8);
        ASSERT_TRUE(icon->banner->board);
        // Moved to the origin so the sampled pixel does not depend on the case's height.
        icon->banner->board->x = 0;
        icon->banner->board->y = 0;
        const Testing::Picture frame = DrawOnly(0xFFFFFFFFu);
        // Index 13 of the icon name is its digit, e.g. '2' in CharaUpIcon_02.png.
        EXPECT_EQ(frame.Rgb(100, 40), static_cast<uint32_t>(c.icon[13] - '0'));
        if (c.logged != nullptr)
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(log.Messages().empty()) << log.All();
        effects.ClearAll();
    }
    EXPECT_EQ(CharaUpIconEffect::IconFor("葵"), "CharaUpIcon_01.png");
    EXPECT_EQ(CharaUpIconEffect::IconFor(""), "");
    SetAffectionCharacters({"葵", "澪", "千歳"});
}

TEST_F(StopMotionParticleTest, OtherworldLightsAppearDriftAndAreReborn)
{
    WriteTwoFrameSheet("sparkle.png", {"LoveUp02"});
    auto* lights = static_cast<TokoyoEffect*>(Place(TokoyoEffect::RegisteredName, "x", "y"));
    ASSERT_NE(lights, nullptr);
    Lcg lcg(1);
    struct Start {
        int vx, vy, x, y, counter;
    };
    std::vector<Start> starts;
    for (int i = 0; i < 20; ++i) {
        // The result of this first draw is not checked, but it must be taken to keep the following
        // five in step with the effect.
        lcg.R(3);
        Start s{};
        // Speeds are at least 2 rightward and at least 2 upward.
        s.vx = std::max(lcg.R(6), 2);
        s.vy = std::min(-lcg.R(6), -2);
        s.x = lcg.R(1024) - 128;
        s.y = lcg.R(300) + 288;
        s.counter = lcg.R(90);
        starts.push_back(s);
    }
    const auto& particles = lights->GetParticles();
    ASSERT_EQ(particles.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        const Particle& p = *particles[i];
        EXPECT_EQ(p.particleX, starts[i].x);
        EXPECT_EQ(p.particleY, starts[i].y);
        EXPECT_EQ(p.counter, starts[i].counter);
        EXPECT_EQ(Board(p).x, starts[i].x - 32);
        EXPECT_EQ(Board(p).quad->alpha, 0);
    }
    // Each appears in update max(counter, 1), where it was made.
    for (int update = 1; update <= 89; ++update) {
        Step();
        for (size_t i = 0; i < 20; ++i) {
            // A counter of 0 still waits one update, so it appears in update 1 like a counter of
            // 1.
            const int appears = std::max(starts[i].counter, 1);
            if (update == appears) {
                EXPECT_EQ(Board(*particles[i]).quad->alpha, 255);
                EXPECT_EQ(Board(*particles[i]).x, starts[i].x - 32);
                EXPECT_EQ(Board(*particles[i]).y, starts[i].y - 32);
            }
            EXPECT_EQ(particles[i]->state, update >= appears ? TokoyoEffect::Drifting : TokoyoEffect::Waiting);
        }
    }
    // The slowest to leave the top edge: follow particle 0 to its rebirth.
    const Particle& first = *particles[0];
    int update = 89;
    // Bounded at 2000 updates so a particle that never leaves cannot hang the run.
    while (first.state == TokoyoEffect::Drifting && update < 2000) {
        Step();
        ++update;
    }
    ASSERT_EQ(first.state, TokoyoEffect::Waiting);
    const int rebornX = first.particleX;
    const int rebornY = first.particleY;
    // A reborn particle takes a new point in [−256, 768) × (276, 576] and waits 60 updates at
    // alpha 0 before showing there.
    EXPECT_GE(rebornX, -256);
    EXPECT_LT(rebornX, 768);
    EXPECT_GT(rebornY, 276);
    EXPECT_LE(rebornY, 576);
    EXPECT_EQ(Board(first).quad->alpha, 0);
    EXPECT_EQ(Board(first).x, rebornX - 32);
    Steps(59);
    EXPECT_EQ(first.state, TokoyoEffect::Waiting);
    Step(); // 60 updates later it shows at its new point
    EXPECT_EQ(first.state, TokoyoEffect::Drifting);
    EXPECT_EQ(Board(first).quad->alpha, 255);
    EXPECT_EQ(Board(first).x, rebornX - 32);
    EXPECT_EQ(Board(first).y, rebornY - 32);
    // The lights loop without end; the effect never finishes by itself.
    EXPECT_FALSE(lights->IsFinished());
}

TEST_F(StopMotionParticleTest, HitIsCentredAtDoubleSizeAndEndsAfterOnePass)
{
    WriteHitStrip({50, 50, 50, 50});
    auto* hit = static_cast<AttackEffect*>(Place(AttackEffect::RegisteredName, "", "立ち絵中"));
    ASSERT_NE(hit, nullptr);
    ASSERT_EQ(hit->GetParticles().size(), 1u);
    const Particle& p = *hit->GetParticles()[0];
    // The 128 × 128 frame at scale 2 is drawn about its centre: the board keeps its unscaled
    // corner (448, 192), 64 up and left of (512, 256).
    EXPECT_EQ(Board(p).x, 448);
    EXPECT_EQ(Board(p).y, 192);
    EXPECT_EQ(Board(p).scale, 2.0f);
    EXPECT_EQ(Board(p).quad->alpha, 200);
    EXPECT_EQ(p.mode, Particle::PlayingOnce);
    // 256 x 256 about (512, 256): frame 0 at 200 over black.
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    // Inside the square from 384 to 639 the red of frame 0, 40, is blended at alpha 200 over
    // black; pixels just outside stay black.
    EXPECT_EQ(Red(frame.At(386, 130)), Mul(40, 200));
    EXPECT_EQ(Red(frame.At(637, 381)), Mul(40, 200));
    EXPECT_EQ(frame.Rgb(382, 130), 0u);
    EXPECT_EQ(frame.Rgb(512, 386), 0u);
    // 16 ms a frame: each 50 ms picture holds 4 updates; the pass ends in 16.
    Steps(4);
    EXPECT_EQ(p.frameIndex, 1);
    Steps(11);
    EXPECT_EQ(p.frameIndex, 3);
    EXPECT_EQ(EffectCount(), 1u);
    Step();
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(StopMotionParticleTest, AHitThatCannotPlayEndsAtItsFirstCheck)
{
    struct Case {
        const char* what;
        std::vector<int32_t> durations;
        bool write;
    };
    // The cases share files: the first runs before any strip is written, the later ones overwrite
    // it.
    const std::vector<Case> cases = {
        {"no animation", {}, false},
        {"no frames", {}, true},
        {"negative display time", {50, -20, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.write)
            WriteHitStrip(c.durations);
        auto* hit = static_cast<AttackEffect*>(Place(AttackEffect::RegisteredName, "", "立ち絵中"));
        ASSERT_NE(hit, nullptr);
        ASSERT_EQ(hit->GetParticles().size(), 1u);
        // A hit that cannot play is Done already at placement, then removed at the first Step.
        EXPECT_EQ(hit->GetParticles()[0]->state, AttackEffect::Done);
        Step();
        EXPECT_EQ(EffectCount(), 0u);
    }
}
