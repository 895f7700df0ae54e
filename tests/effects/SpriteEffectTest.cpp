/*
 * Checks the sprite effects of the catalogue by placing each one and stepping the scene's object
 * manager update by update. SetUp writes a plain grey picture for every file the effects load, so
 * every frame can get a board. Play records, for each frame of the effect's group, the updates in
 * which it ran and its board's place, rotation, flips and alpha, then removes finished effects and
 * notes when the effect has left layer 16. The tests compare these records with fixed schedules,
 * anchors, fades and log messages, and also read drawn pixels, the clock-timed second slash and
 * pictures loaded from a packed archive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/PackedFileManager.h"
#include "data/PackedFileWriter.h"
#include "effects/SpriteEffect.h"
#include "effects/catalogue/DoubleAttackSlashEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::SpriteEffect;

namespace {

// Every picture the slice names, as "folder/file" below the texture folder.
std::vector<std::string> SlicePictures()
{
    std::vector<std::string> out;
    auto numbered = [&](const std::string& folder, const char* prefix, int count) {
        for (int i = 1; i <= count; ++i) {
            char file[32];
            // With prefix "isenbig_" and i = 3 this writes "isenbig_03.png"; numbers below 10 get
            // a leading zero, so "sunder" with 21 gives sunder01.png to sunder21.png.
            std::snprintf(file, sizeof file, "%s%02d.png", prefix, i);
            out.push_back(folder + file);
        }
    };
    numbered("Effect/一閃/", "isenbig_", 6);
    numbered("Effect/斬撃/", "zangeki_", 6);
    numbered("Effect/血しぶき/", "tishibuki_", 7);
    numbered("Effect/忍者/", "shinobi_", 3);
    numbered("Effect/妖精出現/", "syutugen_", 2);
    numbered("Effect/電撃/", "sunder", 21);
    out.push_back("Effect/刀/EffectSword03.png");
    out.push_back("Effect/鉄格子/tetugousi.png");
    return out;
}

// What one picture of an effect did while the effect ran.
struct Shown {
    // Updates count from 1, so 0 here means the frame was never seen running.
    int first = 0; // the first update after which it was drawn
    int last = 0;
    // Place and turn are taken only at the first drawn update; later motion shows only through the
    // fade test reading boards directly.
    int32_t x = 0; // its board where it was first drawn
    int32_t y = 0;
    float rotation = 0.0f;
    // A flip is read from the texture coordinates: a top-left u above the top-right u means the
    // quad is mirrored sideways, and the same test with v down the left edge means mirrored
    // vertically.
    bool mirroredH = false;
    bool mirroredV = false;
    std::vector<int> alphas; // one per drawn update
};

struct Played {
    std::vector<Shown> pictures;
    // Holds the update whose finished-effect removal took the effect off layer 16.
    int removedIn = 0; // 0: still there after the last update
};

class SpriteEffectTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        for (const std::string& picture : SlicePictures())
            Solid(picture, 32, 16, 0xFF808080u);
        // The layer the tests name: its default point is (600, 300).
        settings->Position.CharacterCenter = {600, 300};
    }

    // Runs at most `updates` updates and stops early once the effect is gone, so the effect
    // pointer is only compared, never read, after its removal.
    Played Play(const std::string& name, const std::string& argument, const std::string& position, int updates)
    {
        Played run;
        auto* effect = static_cast<SpriteEffect*>(Place(name, argument, position));
        EXPECT_NE(effect, nullptr);
        if (effect == nullptr)
            return run;
        // Sized to the group's frames so pictures[i] matches frame i; a frame that never runs
        // keeps the span (0, 0).
        run.pictures.resize(effect->GetGroup().GetFrames().size());
        for (int update = 1; update <= updates; ++update) {
            // Read before the frame's removal deletes the effect: a frame's
            // last update and its removal fall in one frame, and nothing is
            // drawn in an update that ends a frame.
            g_catalogueNow += 16;
            scene->GetObjectManager().Update();
            const auto& frames = effect->GetGroup().GetFrames();
            for (size_t i = 0; i < frames.size(); ++i) {
                // A frame that is waiting or done counts as not drawn in this update.
                if (!frames[i]->IsRunning())
                    continue;
                Shown& shown = run.pictures[i];
                const Drawing::TextureBoard* board = frames[i]->board.Get();
                if (shown.first == 0) {
                    shown.first = update;
                    shown.x = board->x;
                    shown.y = board->y;
                    shown.rotation = board->rotationZ;
                    const auto* v = board->quad->GetVertices();
                    shown.mirroredH = v[Drawing::Vertex::TopLeft].u > v[Drawing::Vertex::TopRight].u;
                    shown.mirroredV = v[Drawing::Vertex::TopLeft].v > v[Drawing::Vertex::BottomLeft].v;
                }
                shown.last = update;
                shown.alphas.push_back(board->quad->alpha);
            }
            // Removal comes after the frames are read: reading after it could touch a deleted
            // effect.
            effects.RemoveFinished();
            if (!OnLayer16(effect)) {
                run.removedIn = update;
                break;
            }
        }
        return run;
    }
};

using Span = std::pair<int, int>;

// One (first, last) pair per picture, in frame order.
std::vector<Span> Spans(const Played& run)
{
    std::vector<Span> out;
    for (const Shown& shown : run.pictures)
        out.emplace_back(shown.first, shown.last);
    return out;
}

// Shared by both strike effects; the sixth picture overlaps the fifth from update 21 to 26.
const std::vector<Span> kStrikeSpans = {{1, 5}, {5, 9}, {9, 13}, {13, 17}, {17, 26}, {21, 26}};

} // namespace

TEST_F(SpriteEffectTest, EachEffectDrawsItsPicturesOnScheduleAndLeavesNoBoard)
{
    std::vector<Span> thunder;
    // Each discharge picture shows for three updates: i = 1 gives (1, 3), i = 21 gives (61, 63),
    // and the effect goes in update 64.
    for (int i = 1; i <= 21; ++i)
        thunder.emplace_back(3 * i - 2, 3 * i);
    struct Row {
        const char* name;
        const char* argument;
        std::vector<Span> spans;
        int removedIn;
    };
    // The grille's last picture is still drawn in update 1000 and the effect is never removed, so
    // its removedIn stays 0 until ClearAll.
    const std::vector<Row> rows = {
        {"一閃", "", kStrikeSpans, 27},
        {"斬撃", "左", kStrikeSpans, 27},
        {"刀", "", {{1, 5}, {6, 7}, {8, 13}}, 14},
        {"血しぶき", "", {{1, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 11}, {12, 17}, {18, 31}}, 32},
        {"忍者", "", {{1, 20}, {15, 20}, {21, 26}}, 27},
        {"妖精出現", "", {{1, 25}, {6, 33}}, 34},
        {"電撃", "", thunder, 64},
        {"鉄格子", "", {{1, 5}, {6, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 1000}}, 0},
    };
    // Checked after each ClearAll, so every effect must give back all the boards it made.
    const size_t before = manager->GetBoardCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Played run = Play(row.name, row.argument, "立ち絵中", 1000);
        EXPECT_EQ(Spans(run), row.spans);
        EXPECT_EQ(run.removedIn, row.removedIn);
        effects.ClearAll();
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
}

TEST_F(SpriteEffectTest, AnchorsRotationsAndMirroringFollowTheArgument)
{
    // One degree in radians, as a float.
    constexpr float kDegree = 0.017453292f;
    struct Row {
        const char* name;
        const char* argument;
        const char* position;
        int32_t x;
        int32_t y;
        float rotation;
        bool mirroredH;
        bool mirroredV;
    };
    // An empty or unknown position puts the first picture at x = -256; an angle beyond the int
    // range is expected at INT_MIN degrees.
    const std::vector<Row> rows = {
        {"一閃", "", "立ち絵中", 88, 70, 3.1415927f, false, false},
        {"一閃", "左", "立ち絵中", 88, 70, 0.0f, false, false},
        {"一閃", "90", "立ち絵中", 88, 70, 90 * kDegree, false, false},
        {"一閃", "斜め", "立ち絵中", 88, 70, 0.0f, false, false},
        {"斬撃", "右", "", -256, 60, 2.268928f, false, false},
        {"斬撃", "130", "", -256, 60, 130 * kDegree, false, false},
        {"斬撃", "左", "no such layer", -256, 60, 0.8726646f, false, false},
        {"斬撃", "-99999999999", "", -256, 60, static_cast<float>(INT_MIN) * kDegree, false, false},
        {"刀", "左", "立ち絵中", 344, 70, 0.0f, false, true},
        {"刀", "上", "立ち絵中", 344, 70, 0.0f, false, false},
        {"血しぶき", "", "立ち絵中", 344, 0, 0.5235988f, false, false},
        {"血しぶき", "縦左", "立ち絵中", 294, 0, -0.6108652f, true, false},
        {"血しぶき", "横右", "立ち絵中", 294, 30, 1.6231562f, false, true},
        {"血しぶき", "横左", "立ち絵中", 444, 40, 1.5707964f, false, false},
        {"血しぶき", "45", "立ち絵中", 344, 0, 45 * kDegree, false, false},
        {"忍者", "", "立ち絵中", 344, 0, 0.0f, false, false},
        {"忍者", "退場", "立ち絵中", 344, 120, 0.0f, false, true},
        {"忍者", "登場", "立ち絵中", 344, 0, 0.0f, false, false},
        {"妖精出現", "", "立ち絵中", 344, 230, 0.0f, false, false},
        {"電撃", "", "", -256, 0, 0.0f, false, false},
        {"電撃", "", "立ち絵中", 344, 300, 0.0f, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.argument + " @" + row.position);
        // One update is enough, since every row expects the first picture drawn in update 1.
        const Played run = Play(row.name, row.argument, row.position, 1);
        ASSERT_FALSE(run.pictures.empty());
        const Shown& first = run.pictures[0];
        EXPECT_EQ(first.first, 1);
        EXPECT_EQ(first.x, row.x);
        EXPECT_EQ(first.y, row.y);
        EXPECT_FLOAT_EQ(first.rotation, row.rotation);
        EXPECT_EQ(first.mirroredH, row.mirroredH);
        EXPECT_EQ(first.mirroredV, row.mirroredV);
        effects.ClearAll();
    }
    // The fairy's second glow: 25 pixels left of and 20 above the first.
    const Played fairy = Play("妖精出現", "", "立ち絵中", 6);
    // 319 = 344 - 25 and 210 = 230 - 20, the first glow's point moved left and up.
    EXPECT_EQ(fairy.pictures[1].x, 319);
    EXPECT_EQ(fairy.pictures[1].y, 210);
    effects.ClearAll();
}

TEST_F(SpriteEffectTest, FadesAndMotionRunAsScheduled)
{
    const Played sword = Play("刀", "", "立ち絵中", 20);
    std::vector<int> alphas;
    // The sword's three pictures run back to back (1-5, 6-7, 8-13), so their alphas joined give
    // one value for each of 13 updates.
    for (const Shown& shown : sword.pictures)
        alphas.insert(alphas.end(), shown.alphas.begin(), shown.alphas.end());
    // Rises by 50 to 250, holds, then falls about 250/6 an update, truncated, down to 0.
    EXPECT_EQ(alphas, (std::vector<int>{50, 100, 150, 200, 250, 250, 250, 208, 166, 124, 83, 41, 0}));

    // The ninja falls 20 pixels an update and fades; its second picture
    // starts where the group has got to, its third never shows.
    auto* ninja = static_cast<SpriteEffect*>(Place("忍者", "", "立ち絵中"));
    ASSERT_NE(ninja, nullptr);
    // Driven through the manager alone: the clock is not advanced and finished effects are not
    // removed here.
    for (int update = 1; update <= 15; ++update)
        scene->GetObjectManager().Update();
    const auto& frames = ninja->GetGroup().GetFrames();
    EXPECT_EQ(frames[0]->board->y, 280);
    EXPECT_EQ(frames[0]->board->quad->alpha, 50);
    // The second picture starts in update 15 and takes the place and alpha the first has reached.
    EXPECT_EQ(frames[1]->board->y, 280);
    EXPECT_EQ(frames[1]->board->quad->alpha, 50);
    for (int update = 16; update <= 21; ++update)
        scene->GetObjectManager().Update();
    EXPECT_TRUE(frames[2]->IsRunning());
    // The third picture runs but stays fully transparent, which is why it never shows.
    EXPECT_EQ(frames[2]->board->quad->alpha, 0);
    effects.ClearAll();

    // Picture 6 of a strike fades from 211 to 20.
    const Played flash = Play("一閃", "", "立ち絵中", 30);
    // Index 5 is the sixth picture; its first and last drawn alphas are checked.
    EXPECT_EQ(flash.pictures[5].alphas.front(), 211);
    EXPECT_EQ(flash.pictures[5].alphas.back(), 20);
}

TEST_F(SpriteEffectTest, AWordThatIsNoneOfTheEffectsIsLoggedAndPlaysTheDefault)
{
    struct Row {
        const char* name;
        const char* argument;
        const char* logged; // empty: nothing logged
    };
    const std::vector<Row> rows = {
        {"一閃", "", ""},
        {"一閃", "右", ""},
        {"一閃", " -45", ""},
        {"一閃", "斜め", "一閃：方向は「右」「左」か角度で指定してください。"},
        {"斬撃", "x", "斬撃：方向は「右」「左」か角度で指定してください。"},
        {"刀", "上", "刀：向きは「右」か「左」で指定してください。"},
        {"刀", "左", ""},
        {"血しぶき", "縦 右", "血しぶき：向きは「縦右」「縦左」「横右」「横左」か角度で指定してください。"},
        {"忍者", "登場", "忍者：指定は「出現」か「退場」です。"},
        {"妖精出現", "妖精", "妖精出現：指定は「通常」か「少女」です。"},
        {"妖精出現", "少女", ""},
        {"電撃", "どこでも", ""},
        {"鉄格子", "何でも", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.argument);
        Testing::LogCapture log;
        ASSERT_NE(Place(row.name, row.argument, "立ち絵中"), nullptr);
        const std::vector<std::string> messages = log.Messages();
        // An empty expected message means nothing may be logged.
        if (*row.logged == '\0') {
            EXPECT_TRUE(messages.empty()) << log.All();
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], row.logged);
        }
        effects.ClearAll();
    }
}

TEST_F(SpriteEffectTest, TheDoubleStrikeStartsItsSecondSlashByTheClock)
{
    auto* effect = static_cast<Effects::DoubleAttackSlashEffect*>(Place("二連斬撃", "ignored", "立ち絵中"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->layer, 16);
    const auto& first = effect->GetStrike(0).GetGroup().GetFrames();
    const auto& second = effect->GetStrike(1).GetGroup().GetFrames();
    // The two slashes cross: 50 degrees for the first, 130 for the second.
    EXPECT_FLOAT_EQ(first[0]->board->rotationZ, 50 * 0.017453292f);
    EXPECT_FLOAT_EQ(second[0]->board->rotationZ, 130 * 0.017453292f);
    EXPECT_EQ(second[0]->board->x, 344);

    // The second slash waits for more than 250 clock units after placing: at +250 it still waits,
    // at +251 it runs with its counter at 1.
    const uint32_t started = g_catalogueNow;
    g_catalogueNow = started + 250;
    scene->GetObjectManager().Update();
    EXPECT_TRUE(first[0]->IsRunning());
    EXPECT_EQ(second[0]->state, Effects::SpriteFrameState::Waiting);
    g_catalogueNow = started + 251;
    scene->GetObjectManager().Update();
    EXPECT_TRUE(second[0]->IsRunning());
    EXPECT_EQ(effect->GetStrike(1).GetGroup().counter, 1u);

    // Slow frames: the first strike has long ended; the effect waits for
    // the second and goes in the frame of its 27th update.
    Steps(25);
    EXPECT_TRUE(OnLayer16(effect));
    const size_t boardsWhileRunning = manager->GetBoardCount();
    Step();
    EXPECT_FALSE(OnLayer16(effect));
    // Its removal frees 12 boards, six for each strike's pictures.
    EXPECT_EQ(manager->GetBoardCount(), boardsWhileRunning - 12);
}

TEST_F(SpriteEffectTest, TheSwordAddsOverTheBackgroundAtItsAlpha)
{
    // Replaces the grey sword picture with a 64 by 32 coloured one.
    Solid("Effect/刀/EffectSword03.png", 64, 32, 0xFF4080C0u);
    ASSERT_NE(Place("刀", "", "立ち絵中"), nullptr);
    DrawnFrame(0xFF202020u);
    DrawnFrame(0xFF202020u);
    // The alpha rises 50 an update, so the third drawn frame is at 150.
    const Testing::Picture third = DrawnFrame(0xFF202020u); // alpha 150
    // A point inside the picture must hold each channel added over the background at that alpha;
    // two pixels left of the anchor the background is untouched.
    const uint32_t inside = third.At(344 + 30, 70 + 10);
    EXPECT_EQ(Red(inside), Add(0x40, 0x20, 150));
    EXPECT_EQ(Green(inside), Add(0x80, 0x20, 150));
    EXPECT_EQ(Blue(inside), Add(0xC0, 0x20, 150));
    EXPECT_EQ(third.Rgb(344 - 2, 70 + 10), 0x202020u);
}

TEST_F(SpriteEffectTest, AQuarterTurnMovesTheColouredQuarterAboutTheCentre)
{
    // One red quarter, top left; the rest transparent. Only the first picture
    // is drawn in the first update.
    WritePicture("Effect/一閃/isenbig_01.png", 64, 64,
                 [](int x, int y) { return x < 32 && y < 32 ? 0xFFFF0000u : 0x00000000u; });
    ASSERT_NE(Place("一閃", "90", "立ち絵中"), nullptr);
    const Testing::Picture frame = DrawnFrame(0xFF000000u);
    // Centre (88 + 32, 70 + 32); a quarter turn takes top left to top right.
    const int cx = 120;
    const int cy = 102;
    // Full red scaled by the first picture's alpha of 250, in the red byte.
    const uint32_t red = static_cast<uint32_t>(Mul(255, 250)) << 16;
    EXPECT_EQ(frame.Rgb(cx + 16, cy - 16), red);
    EXPECT_EQ(frame.Rgb(cx - 16, cy - 16), 0u);
    EXPECT_EQ(frame.Rgb(cx - 16, cy + 16), 0u);
    EXPECT_EQ(frame.Rgb(cx + 16, cy + 16), 0u);
}

TEST_F(SpriteEffectTest, TheFairyGlowIsTintedVioletForTheCharacter)
{
    for (const char* argument : {"少女", "通常"}) {
        SCOPED_TRACE(argument);
        Solid("Effect/妖精出現/syutugen_01.png", 64, 64, 0xFFFFFFFFu);
        ASSERT_NE(Place("妖精出現", argument, "立ち絵中"), nullptr);
        const Testing::Picture frame = DrawnFrame(0xFF000000u);
        // First picture at (344, 230), scaled about its centre, alpha 192.
        const uint32_t centre = frame.At(344 + 32, 230 + 32);
        const bool violet = std::string(argument) == "少女";
        EXPECT_EQ(Red(centre), Mul(violet ? 180 : 255, 192));
        EXPECT_EQ(Green(centre), Mul(violet ? 100 : 255, 192));
        EXPECT_EQ(Blue(centre), Mul(violet ? 180 : 255, 192));
        effects.ClearAll();
    }
}

TEST_F(SpriteEffectTest, PicturesAreFoundPackedBelowJapaneseFoldersWithEitherSeparator)
{
    // The archive holds only the first discharge picture and the grille.
    IO::PackedFileWriter writer;
    const std::string png = Testing::ReadFile(TextureFolder() + "Effect/電撃/sunder01.png");
    ASSERT_FALSE(png.empty());
    // Both archive entries hold the bytes of the first discharge picture.
    writer.Add("texture/effect/電撃/sunder01.png", IO::ByteBuffer(png.begin(), png.end()));
    writer.Add("texture/effect/鉄格子/tetugousi.png", IO::ByteBuffer(png.begin(), png.end()));
    ASSERT_TRUE(writer.Write(game.Str() + "/Resource/texture.rpd"));
    // The loose copies go: what loads comes out of the archive.
    std::filesystem::remove(TextureFolder() + "Effect/電撃/sunder01.png");
    std::filesystem::remove(TextureFolder() + "Effect/鉄格子/tetugousi.png");
    // Packed mode makes loading look in the archive.
    settings->System.Pack = 1;
    IO::PackedFileManager packed;
    packed.Initialize(game.Str() + "/Resource/");
    ASSERT_EQ(packed.ArchiveCount(), 1u);

    auto* thunder = static_cast<SpriteEffect*>(Place("電撃", "", "立ち絵中")); // "\\" separators
    auto* grille = static_cast<SpriteEffect*>(Place("鉄格子", "", ""));         // "/" separators
    ASSERT_NE(thunder, nullptr);
    ASSERT_NE(grille, nullptr);
    EXPECT_TRUE(thunder->GetGroup().GetFrames()[0]->board);
    // A packed game takes nothing from loose files.
    EXPECT_FALSE(thunder->GetGroup().GetFrames()[1]->board);
    EXPECT_TRUE(grille->GetGroup().GetFrames()[0]->board);
    effects.ClearAll();
}
