#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/catalogue/BlurEffect.h"
#include "effects/catalogue/DreamFogExEffect.h"
#include "effects/catalogue/ExplosionEffect.h"
#include "objects/BoardObject.h"
#include "scenario/commands/SetCommand.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::BlurEffect;
using Effects::DreamFogExEffect;
using Effects::ExplosionEffect;
using Effects::LayerCopyEffect;

namespace {

constexpr int kLower = 0; // "背景下"
constexpr int kUpper = 1; // "背景上"
constexpr uint32_t kLeft = 0xFF301008u;
constexpr uint32_t kRight = 0xFF083010u;

class LayerCopyTest : public CatalogueFixture {
protected:
    // A picture, kLeft on its left half and kRight on its right; full-screen
    // where the pixels are compared.
    Objects::BoardObject* AddPicture(int layer, const std::string& file = "Background/edge.png", int w = 64,
                                     int h = 32)
    {
        const std::string path = WritePicture(file, w, h, [w](int x, int) { return x < w / 2 ? kLeft : kRight; });
        auto* picture = new Objects::BoardObject();
        picture->AttachPicture(path);
        picture->alpha = 255;
        scene->GetObjectManager().Add(picture, layer);
        return picture;
    }
    template <class T> T* Start(const char* name, const std::string& argument, const std::string& position)
    {
        return dynamic_cast<T*>(Place(name, argument, position));
    }
    static int CopyAlpha(const LayerCopyEffect* effect) { return effect->GetCopies().front()->quad->alpha; }
    bool Holds(const Objects::Object* object) const { return scene->GetObjectManager().Contains(object); }
};

} // namespace

TEST_F(LayerCopyTest, TheBlurRisesHoldsAndFallsAfterItsOff)
{
    AddPicture(kLower);
    // (update of the "off", rows of (update after it, alpha, phase)); the
    // second "off" at 10 falls from the top as the first did.
    struct Row {
        int update;
        int alpha;
        int phase;
    };
    for (int offAt : {60, 10}) {
        SCOPED_TRACE(offAt);
        const size_t boardsBefore = manager->GetBoardCount();
        auto* blur = Start<BlurEffect>(BlurEffect::RegisteredName, "", "背景下");
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(blur->layer, kLower);
        ASSERT_EQ(blur->GetCopies().size(), 8u);
        // Each copy shows the picture two pixels away in its direction, as
        // far as the picture goes: a window reaching past an edge is cut
        // there and the copy stands in by as much.
        for (size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const int dx = 2 * LayerCopyEffect::BlurOffsets[i].x, dy = 2 * LayerCopyEffect::BlurOffsets[i].y;
            const Drawing::TextureBoard& copy = *blur->GetCopies()[i].Get();
            const auto* v = copy.quad->GetVertices();
            EXPECT_FLOAT_EQ(v[Drawing::Vertex::TopLeft].u, std::max(dx, 0) / 64.0f);
            EXPECT_FLOAT_EQ(v[Drawing::Vertex::TopLeft].v, std::max(dy, 0) / 32.0f);
            EXPECT_FLOAT_EQ(v[Drawing::Vertex::BottomRight].u, std::min(64 + dx, 64) / 64.0f);
            EXPECT_FLOAT_EQ(v[Drawing::Vertex::BottomRight].v, std::min(32 + dy, 32) / 32.0f);
            EXPECT_EQ(copy.x, std::max(-dx, 0));
            EXPECT_EQ(copy.y, std::max(-dy, 0));
            EXPECT_EQ(copy.GetWidth(), 64 - std::abs(dx));
            EXPECT_EQ(copy.GetHeight(), 32 - std::abs(dy));
            EXPECT_EQ(copy.blendMode, 0);
        }
        const std::vector<Row> rise = {{1, 1, 1}, {39, 39, 1}, {40, 40, 2}, {59, 40, 2}};
        for (int update = 1; update < offAt; ++update) {
            Step();
            for (const Row& row : rise) {
                if (row.update == update) {
                    EXPECT_EQ(CopyAlpha(blur), row.alpha) << update;
                    EXPECT_EQ(blur->phase, row.phase) << update;
                }
            }
        }
        EXPECT_FALSE(blur->IsEnding());
        auto* off = Start<BlurEffect>(BlurEffect::RegisteredName, "off", "背景下");
        ASSERT_NE(off, nullptr);
        EXPECT_TRUE(off->GetCopies().empty());
        EXPECT_EQ(blur->phase, LayerCopyEffect::Falling);
        EXPECT_TRUE(blur->IsEnding());
        Step();
        EXPECT_FALSE(Holds(off));
        EXPECT_EQ(CopyAlpha(blur), 39);
        Steps(38);
        EXPECT_EQ(CopyAlpha(blur), 1);
        Step(); // the 40th: done next time
        EXPECT_EQ(blur->phase, LayerCopyEffect::Done);
        EXPECT_EQ(CopyAlpha(blur), 1);
        EXPECT_TRUE(Holds(blur));
        Step();
        EXPECT_FALSE(Holds(blur));
        EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
    }
}

TEST_F(LayerCopyTest, AnOffDuringTheFallStartsItAgainAndAnOffLooksOnlyOnItsLayer)
{
    AddPicture(kLower);
    auto* blur = Start<BlurEffect>(BlurEffect::RegisteredName, "", "背景下");
    Steps(45);
    Start<BlurEffect>(BlurEffect::RegisteredName, "off", "背景下");
    Steps(20);
    EXPECT_EQ(CopyAlpha(blur), 20);
    Start<BlurEffect>(BlurEffect::RegisteredName, "off", "背景下");
    Step();
    EXPECT_EQ(CopyAlpha(blur), 39);

    auto* first = Start<BlurEffect>(BlurEffect::RegisteredName, "", "背景下");
    auto* second = Start<BlurEffect>(BlurEffect::RegisteredName, "", "背景下");
    Steps(45);
    // Two in one frame: the second finds the blur the first set falling and
    // starts its fall again, as a second "off" during a fall does.
    Start<BlurEffect>(BlurEffect::RegisteredName, "off", "背景下");
    Start<BlurEffect>(BlurEffect::RegisteredName, "off", "背景下");
    EXPECT_EQ(second->phase, LayerCopyEffect::Falling);
    EXPECT_EQ(first->phase, LayerCopyEffect::Holding);
    // An "off" on another layer finds nothing there.
    AddPicture(kUpper, "Background/upper.png");
    auto* upper = Start<BlurEffect>(BlurEffect::RegisteredName, "", "背景上");
    Steps(45);
    Start<BlurEffect>(BlurEffect::RegisteredName, "off", "背景下");
    EXPECT_EQ(upper->phase, LayerCopyEffect::Holding);
    effects.ClearAll();
}

TEST_F(LayerCopyTest, TheDreamHazeFadesWithTheBlurAndItsOffLooksOnTheLowestLayerFirst)
{
    Solid("Effect/夢世界改/yumesekai.png", 512, 288, 0xFFE0D0FFu);
    AddPicture(kLower);
    auto* fog = Start<DreamFogExEffect>(DreamFogExEffect::RegisteredName, "", "背景下");
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(fog->GetOverlay(), nullptr);
    EXPECT_EQ(fog->GetOverlay()->quad->alpha, 0);
    EXPECT_EQ(fog->GetCopies().size(), 8u);
    for (int update = 1; update <= 40; ++update) {
        Step();
        EXPECT_EQ(CopyAlpha(fog), update) << update;
        EXPECT_EQ(fog->GetOverlay()->quad->alpha, update < 40 ? update * 255 / 40 : 248) << update;
    }
    EXPECT_EQ(fog->GetOverlay()->quad->alpha, 248);
    // The request sits on the lowest layer whatever it names.
    auto* off = Start<DreamFogExEffect>(DreamFogExEffect::RegisteredName, "off", "イベント上");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->layer, kLower);
    EXPECT_TRUE(fog->IsEnding());
    for (int update = 1; update <= 39; ++update) {
        Step();
        EXPECT_EQ(fog->GetOverlay()->quad->alpha, 255 - update * 255 / 40) << update;
    }
    EXPECT_EQ(fog->GetOverlay()->quad->alpha, 7);
    Steps(2);
    EXPECT_FALSE(Holds(fog));

    // A haze laid on the upper background: found through the layer its
    // "off" names, not by an "off" that names none.
    AddPicture(kUpper, "Background/upper.png");
    fog = Start<DreamFogExEffect>(DreamFogExEffect::RegisteredName, "", "背景上");
    Steps(45);
    Start<DreamFogExEffect>(DreamFogExEffect::RegisteredName, "off", "");
    EXPECT_EQ(fog->phase, LayerCopyEffect::Holding);
    Start<DreamFogExEffect>(DreamFogExEffect::RegisteredName, "off", "背景上");
    EXPECT_EQ(fog->phase, LayerCopyEffect::Falling);
    effects.ClearAll();
}

TEST_F(LayerCopyTest, TheExplosionRisesJoltsTheLastPictureByItsOffsetsAndFadesFrom68)
{
    Objects::BoardObject* first = AddPicture(kUpper);
    Objects::BoardObject* last = AddPicture(kUpper, "Background/second.png");
    last->x = 30.0f;
    last->y = 40.0f;
    last->offsetX = 3.0f;
    last->offsetY = -2.0f;
    Utility::SeedRandom(31);
    Lcg g(31);
    const size_t boardsBefore = manager->GetBoardCount();
    auto* burst = Start<ExplosionEffect>(ExplosionEffect::RegisteredName, "無視", "背景上");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->layer, kUpper);
    ASSERT_EQ(burst->GetCopies().size(), 16u);
    EXPECT_EQ(burst->GetTarget(), last);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(burst->GetCopies()[i]->x, static_cast<int32_t>(i % 8 + 1));
        EXPECT_EQ(burst->GetCopies()[i]->y, 0);
        EXPECT_EQ(burst->GetCopies()[i]->blendMode, 1);
    }
    int joltX = 0;
    int joltY = 0;
    for (int update = 1; update <= 71; ++update) {
        SCOPED_TRACE(update);
        Step();
        float expectX = 3.0f;
        float expectY = -2.0f;
        if (update >= 21 && update <= 34) {
            const int ty = g.R(11) - 5;
            const int tx = g.R(11) - 5;
            expectX += static_cast<float>(tx);
            expectY += static_cast<float>(ty);
            joltX = tx;
            joltY = ty;
        } else if (update == 35) {
            // The jolt of update 34 stays until the fall starts.
            expectX += static_cast<float>(joltX);
            expectY += static_cast<float>(joltY);
        }
        if (update == 71) {
            EXPECT_FALSE(Holds(burst));
            break;
        }
        const int alpha = update < 20 ? 5 * update : update <= 35 ? 100 : 2 * (50 - (update - 20));
        EXPECT_EQ(CopyAlpha(burst), update <= 69 ? alpha : 2);
        EXPECT_EQ(last->offsetX, expectX);
        EXPECT_EQ(last->offsetY, expectY);
        EXPECT_EQ(last->x, 30.0f);
        EXPECT_EQ(last->y, 40.0f);
        EXPECT_EQ(first->offsetX, 0.0f);
        if (update == 36) {
            EXPECT_EQ(CopyAlpha(burst), 68);
        }
    }
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
}

TEST_F(LayerCopyTest, TwoExplosionsComposeAndAGoneTargetIsNeverTouched)
{
    Objects::BoardObject* picture = AddPicture(kUpper);
    picture->offsetX = 7.0f;
    // Overlapping jolts, run out, then cleared mid-jolt: each explosion
    // takes off only what it added.
    for (int lifetime : {90, 30}) {
        SCOPED_TRACE(lifetime);
        Start<ExplosionEffect>(ExplosionEffect::RegisteredName, "", "背景上");
        Steps(8);
        Start<ExplosionEffect>(ExplosionEffect::RegisteredName, "", "背景上");
        Steps(lifetime - 8);
        effects.ClearAll();
        EXPECT_EQ(picture->offsetX, 7.0f);
        EXPECT_EQ(picture->offsetY, 0.0f);
        EXPECT_EQ(picture->x, 0.0f);
    }
    picture->offsetX = 0.0f;

    const size_t boardsBefore = manager->GetBoardCount();
    auto* burst = Start<ExplosionEffect>(ExplosionEffect::RegisteredName, "", "背景上");
    Steps(25);
    ASSERT_EQ(burst->GetTarget(), picture);
    // The picture goes mid-jolt and a new one may take its address.
    delete picture;
    auto* other = new Objects::BoardObject();
    scene->GetObjectManager().Add(other, kUpper);
    EXPECT_EQ(burst->GetTarget(), nullptr);
    Steps(45);
    EXPECT_TRUE(Holds(burst));
    Step(); // the 71st update
    EXPECT_FALSE(Holds(burst));
    EXPECT_EQ(other->offsetX, 0.0f);
    EXPECT_EQ(other->offsetY, 0.0f);
    // The copies shared the texture, so they ran on; all went back.
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore - 1);
}

TEST_F(LayerCopyTest, TheCopiesBlendOverTheirPicturesAsTheRasterizerBlends)
{
    // A background flat along each of its sides but of another colour across
    // the screen: a copy whose window wrapped round to the far edge would
    // bring that colour in.
    constexpr uint32_t kLowLeft = 0xFFF0E0C8u;
    constexpr uint32_t kLowRight = 0xFF604020u;
    auto colourAt = [&](int x, int y) {
        const bool right = x >= kGameWidth / 2;
        return y < kGameHeight / 2 ? (right ? kRight : kLeft) : (right ? kLowRight : kLowLeft);
    };
    auto* quarters = new Objects::BoardObject();
    quarters->AttachPicture(WritePicture("Background/quarters.png", kGameWidth, kGameHeight, colourAt));
    quarters->alpha = 255;
    scene->GetObjectManager().Add(quarters, kLower);
    Place(BlurEffect::RegisteredName, "", "背景下");
    Steps(40);
    Testing::Picture frame = DrawnFrame(0xFF000000u);
    // Eight copies at alpha 40 in order, each showing the picture two pixels
    // away; a copy whose window would leave the picture stops at its edge.
    struct Point {
        int x, y;
    };
    const Point points[] = {{0, 0},   {1, 1},    {1023, 575}, {0, 575},   {1023, 0}, {511, 0}, {512, 1},
                            {0, 287}, {1, 288},  {300, 1},    {300, 574}, {1, 100},  {1022, 400},
                            {511, 300}, {512, 287}, {100, 100}, {700, 500}};
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        int channel[3] = {Red(colourAt(p.x, p.y)), Green(colourAt(p.x, p.y)), Blue(colourAt(p.x, p.y))};
        for (const auto& offset : LayerCopyEffect::BlurOffsets) {
            const int sx = p.x + 2 * offset.x, sy = p.y + 2 * offset.y;
            if (sx < 0 || sx >= kGameWidth || sy < 0 || sy >= kGameHeight)
                continue;
            const uint32_t s = colourAt(sx, sy);
            channel[0] = Over(Red(s), channel[0], 40);
            channel[1] = Over(Green(s), channel[1], 40);
            channel[2] = Over(Blue(s), channel[2], 40);
        }
        const uint32_t c = frame.At(p.x, p.y);
        EXPECT_EQ(Red(c), channel[0]);
        EXPECT_EQ(Green(c), channel[1]);
        EXPECT_EQ(Blue(c), channel[2]);
    }
    // So a flat side comes out flat: the two outer rows and columns of every
    // side in the colour of the picture eight pixels in.
    auto rgb = [&](int x, int y) { return frame.At(x, y) & 0x00FFFFFFu; };
    for (int along : {100, 200}) {
        SCOPED_TRACE(along);
        for (int d : {0, 1}) {
            EXPECT_EQ(rgb(along, d), rgb(along, 8)) << "top";
            EXPECT_EQ(rgb(along, kGameHeight - 1 - d), rgb(along, kGameHeight - 9)) << "bottom";
            EXPECT_EQ(rgb(d, along), rgb(8, along)) << "left";
            EXPECT_EQ(rgb(kGameWidth - 1 - d, along), rgb(kGameWidth - 9, along)) << "right";
        }
    }
    effects.ClearAll();
    scene->GetObjectManager().Remove(quarters, kLower);
    quarters->Finalize();
    delete quarters;

    AddPicture(kLower, "Background/edge.png", kGameWidth, kGameHeight);
    auto colourOf = [](int x) { return x < 512 ? kLeft : kRight; };
    Place(ExplosionEffect::RegisteredName, "", "背景下");
    Steps(19);
    frame = DrawnFrame(0xFF000000u);
    // Additive copies at alpha 100, the k-th standing k pixels right.
    for (int x : {0, 4, 512, 515, 520, 1023}) {
        SCOPED_TRACE(x);
        int r = Red(colourOf(x));
        int gr = Green(colourOf(x));
        for (int k = 1; k <= 8; ++k) {
            if (x - k < 0)
                continue;
            r = Add(Red(colourOf(x - k)), r, 100);
            gr = Add(Green(colourOf(x - k)), gr, 100);
        }
        const uint32_t c = frame.At(x, 300);
        EXPECT_EQ(Red(c), r);
        EXPECT_EQ(Green(c), gr);
    }
    effects.ClearAll();
}

// The rasterizer blends the eight copies of a picture a pixel at a time, in
// one pass over the screen; each pixel must still come out as it did from
// eight passes, each copy drawn over the whole screen before the next. A picture whose colour and
// alpha change at every pixel shows any copy out of place or out of turn.
TEST_F(LayerCopyTest, TheCopiesInOnePassGiveTheBytesOfEachCopyDrawnOverTheWholeScreenInTurn)
{
    const std::string path = WritePicture("Background/noise.png", kGameWidth, kGameHeight, [](int x, int y) {
        const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
        return h * 2654435761u;
    });
    auto* picture = new Objects::BoardObject();
    picture->AttachPicture(path);
    picture->alpha = 255;
    scene->GetObjectManager().Add(picture, kLower);
    for (const char* name : {BlurEffect::RegisteredName, DreamFogExEffect::RegisteredName}) {
        SCOPED_TRACE(name);
        auto* effect = Start<LayerCopyEffect>(name, "", "背景下");
        ASSERT_NE(effect, nullptr);
        Steps(25);
        const Testing::Picture onePass = DrawOnly(0xFF102030u);

        Device()->ForgetFrames();
        BeginFrame(0xFF102030u);
        picture->Draw();
        Device()->Flush();
        for (const Drawing::OwnedBoard& copy : effect->GetCopies()) {
            copy.Draw();
            Device()->Flush();
        }
        if (auto* haze = dynamic_cast<DreamFogExEffect*>(effect); haze != nullptr && haze->GetOverlay() != nullptr)
            haze->GetOverlay()->Draw();
        const std::vector<uint32_t> inTurn = EndFrame();
        ASSERT_EQ(onePass.argb.size(), inTurn.size());
        EXPECT_TRUE(onePass.argb == inTurn);
        BeginFrame(0xFF102030u);
        picture->Draw();
        EXPECT_NE(onePass.argb, EndFrame()) << "the copies show";
        effects.ClearAll();
    }
}

struct RefusedCase {
    const char* name;
    const char* argument;
    const char* position;
    const char* logged; // null: nothing
    bool placed;
    size_t copies;
};

TEST_F(LayerCopyTest, PositionsArgumentsAndMissingPiecesAreHandledAndLogged)
{
    AddPicture(kLower);
    const RefusedCase cases[] = {
        {"ぼかし", "", "どこか", "ぼかし：位置にはレイヤー名を指定してください。(どこか)", false, 0},
        {"夢世界改", "", "", nullptr, false, 0},
        {"爆発", "", "背景", "爆発：位置にはレイヤー名を指定してください。(背景)", false, 0},
        // Starts as an empty argument would.
        {"ぼかし", "Off", "背景下", "ぼかし：引数は空か「off」で指定してください。(Off)", true, 8},
        {"夢世界改", " off", "背景下", "夢世界改：引数は空か「off」で指定してください。( off)", true, 8},
        // Nothing running there: changes nothing and goes.
        {"ぼかし", "off", "立ち絵左", nullptr, true, 0},
        // A layer without pictures: nothing to copy, finished at once.
        {"爆発", "", "イベント上", nullptr, true, 0},
    };
    const size_t boardsBefore = manager->GetBoardCount();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.argument + "/" + c.position);
        Testing::LogCapture log;
        auto* effect = dynamic_cast<LayerCopyEffect*>(Place(c.name, c.argument, c.position));
        ASSERT_EQ(effect != nullptr, c.placed);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        } else {
            EXPECT_FALSE(log.Contains("：")) << log.All();
        }
        if (effect != nullptr) {
            EXPECT_EQ(effect->GetCopies().size(), c.copies);
            Step();
            EXPECT_EQ(Holds(effect), c.copies > 0);
        }
        effects.ClearAll();
        EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
    }

    // Without its scene nothing is looked up and nothing is copied.
    for (const char* name : {"ぼかし", "夢世界改", "爆発"}) {
        Effects::Effect* orphan = effects.CreateEffect(name, "背景下", "", nullptr);
        ASSERT_NE(orphan, nullptr);
        EXPECT_TRUE(orphan->IsFinished());
        EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
        delete orphan;
    }

    // A picture that did not load gives no copies; a missing haze picture
    // leaves the blur of the fog as it is.
    auto* empty = new Objects::BoardObject();
    empty->AttachPicture(TextureFolder() + "Background/none.png");
    scene->GetObjectManager().Add(empty, kUpper);
    auto* burst = Start<ExplosionEffect>(ExplosionEffect::RegisteredName, "", "背景上");
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->GetCopies().empty());
    auto* fog = Start<DreamFogExEffect>(DreamFogExEffect::RegisteredName, "", "背景下");
    EXPECT_EQ(fog->GetOverlay(), nullptr);
    Steps(40);
    EXPECT_EQ(CopyAlpha(fog), 40);
    effects.ClearAll();
}

// A save keeps the blur while it holds and leaves it out once its "off" came:
// rows keep no phase, and the load would bring it back for good.
TEST_F(LayerCopyTest, ASaveDuringTheFallWritesNoRow)
{
    SQLite::Connection game;
    LoadDemoEffectFlags(game);
    AddPicture(kLower);
    SQLite::Connection save;
    ASSERT_TRUE(save.Open(":memory:"));
    ASSERT_TRUE(save.Execute(
        "CREATE TABLE effectdata (playdata_id integer, position text, classname text, argument text);"));
    auto rows = [&] {
        auto count = save.Prepare("SELECT count(*) FROM effectdata");
        EXPECT_TRUE(count && count->Step().IsRow());
        return count->GetColumnInt(0);
    };
    for (const char* name : {"ぼかし", "夢世界改"}) {
        SCOPED_TRACE(name);
        Effects::Effect* effect = Place(name, "", "背景下");
        Steps(50);
        ASSERT_TRUE(Scenario::SetCommand::SerializeEffect(save, 1, *effect));
        EXPECT_EQ(rows(), 1);
        Place(name, "off", "背景下");
        Steps(5);
        ASSERT_TRUE(Scenario::SetCommand::SerializeEffect(save, 2, *effect));
        EXPECT_EQ(rows(), 1);
        ASSERT_TRUE(save.Execute("DELETE FROM effectdata;"));
        effects.ClearAll();
    }
}
