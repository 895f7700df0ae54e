#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/catalogue/WaveEffect.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::WaveEffect;

namespace {

// A colour that tells its column: the background's stripes.
uint32_t Column(int x, int)
{
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t((x * 7) & 0xFF) << 8 | 0x40u;
}

// Strip i in update u: phase u - i; faded from its phase 0 on, strip 0 from
// the first update (its phase starts at 0 and is 1 when first read).
int ExpectedAlpha(int i, int u)
{
    const int fades = std::max(0, u - std::max(i, 1) + 1);
    return std::min(255, 1 + 5 * fades);
}
int ExpectedSway(int i, int u)
{
    if (u - i < 0)
        return 0;
    return static_cast<int>(25.0f * std::sin(static_cast<float>((u - i) / 30.0)));
}

class WaveEffectTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        WritePicture("wave.png", kGameWidth, kGameHeight, Column);
        Solid("small.png", 40, 23, 0xFF808080u);
        Solid("Character/body.png", 16, 16, 0xFF306090u);
    }

    Objects::Background* AddBackground(const char* layerName, const char* picture = "wave.png", int w = kGameWidth,
                                       int h = kGameHeight)
    {
        auto* b = new Objects::Background();
        b->pictureFile = picture;
        b->rect = {0, 0, w, h};
        b->alpha = 255;
        b->Initialize();
        scene->GetObjectManager().Add(b, Objects::ObjectManager::LayerIndex(layerName));
        return b;
    }

    WaveEffect* Wave(const std::string& argument = "", const std::string& position = "背景下")
    {
        return static_cast<WaveEffect*>(Place(WaveEffect::RegisteredName, argument, position));
    }

    static int Alpha(const WaveEffect::Strip& strip) { return strip.board->quad->alpha; }

    bool OnLayer1(const Objects::Object* object) const
    {
        std::vector<Objects::Object*> layer;
        scene->GetObjectManager().GetLayerObjects(1, layer);
        return std::find(layer.begin(), layer.end(), object) != layer.end();
    }
};

} // namespace

TEST_F(WaveEffectTest, StripsFadeInSwayDownThePictureAndHideItWhenAllAreOpaque)
{
    Objects::Background* bg = AddBackground("背景下");
    const size_t withPicture = manager->GetBoardCount();
    WaveEffect* wave = Wave();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->layer, 1);
    // 576 / 5: the last pixel row gets no strip.
    ASSERT_EQ(wave->GetStrips().size(), 115u);
    EXPECT_EQ(manager->GetBoardCount(), withPicture + 115);
    EXPECT_EQ(wave->GetStrips()[114].y, 570);
    EXPECT_EQ(wave->GetStrips()[114].phase, -114);
    EXPECT_FALSE(wave->IsEnding());

    const std::vector<int> checked = {0, 1, 2, 60, 114};
    for (int u = 1; u <= 164; ++u) {
        Step();
        if (u != 1 && u != 50 && u != 51 && u != 100 && u != 163 && u != 164)
            continue;
        for (int i : checked) {
            SCOPED_TRACE("strip " + std::to_string(i) + " update " + std::to_string(u));
            const WaveEffect::Strip& strip = wave->GetStrips()[i];
            EXPECT_EQ(strip.phase, u - i);
            EXPECT_EQ(Alpha(strip), ExpectedAlpha(i, u));
            EXPECT_EQ(strip.board->x, ExpectedSway(i, u));
            EXPECT_EQ(strip.board->y, 5 * i);
        }
        EXPECT_EQ(bg->visible, u < 164 ? 1 : 0) << u;
    }
    EXPECT_FALSE(wave->IsEnding());
    Steps(30);
    EXPECT_EQ(bg->visible, 0);

    // "off": the picture is back at once, the strips fade out from 255.
    WaveEffect* off = Wave("off");
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->GetStrips().empty());
    EXPECT_TRUE(wave->IsEnding());
    const int swayed = wave->GetStrips()[10].board->x;
    Step();
    EXPECT_FALSE(OnLayer1(off));
    EXPECT_EQ(bg->visible, 1);
    EXPECT_EQ(Alpha(wave->GetStrips()[0]), 250);
    EXPECT_EQ(wave->GetStrips()[10].board->x, swayed);
    // 255 down by 5 to 15, then 10, then 0.
    Steps(47);
    EXPECT_EQ(Alpha(wave->GetStrips()[0]), 15);
    Step();
    EXPECT_EQ(Alpha(wave->GetStrips()[0]), 10);
    EXPECT_TRUE(OnLayer1(wave));
    Step();
    EXPECT_FALSE(OnLayer1(wave));
    EXPECT_EQ(manager->GetBoardCount(), withPicture);
    EXPECT_EQ(bg->visible, 1);
}

TEST_F(WaveEffectTest, AStripShowsTheSwayedColumnOverThePictureAtItsAlpha)
{
    AddBackground("背景下");
    Wave();
    const int u = 40;
    Steps(u - 1);
    const Testing::Picture frame = DrawnFrame(0xFF000000u);
    for (int i : {0, 3, 20, 39}) {
        const int alpha = ExpectedAlpha(i, u);
        const int sway = ExpectedSway(i, u);
        for (int X : {100, 500, 900}) {
            SCOPED_TRACE("strip " + std::to_string(i) + " column " + std::to_string(X));
            const uint32_t strip = Column(X - sway, 0);
            const uint32_t under = Column(X, 0);
            const uint32_t got = frame.At(X, 5 * i + 2);
            EXPECT_EQ(Red(got), Over(Red(strip), Red(under), alpha));
            EXPECT_EQ(Green(got), Over(Green(strip), Green(under), alpha));
            EXPECT_EQ(Blue(got), Over(Blue(strip), Blue(under), alpha));
        }
    }
}

TEST_F(WaveEffectTest, EachPictureIsCutWhereItIsDrawnAndAPictureWithoutBoardIsSkipped)
{
    // A small picture drawn at (200, 100), then one whose file is missing.
    Objects::Background* small = AddBackground("背景上", "small.png", 40, 23);
    small->x = 200;
    small->y = 100;
    small->offsetX = 0.5f;
    small->rect.v = 0;
    Objects::Background* missing = AddBackground("背景上", "nothing.png", 64, 64);
    ASSERT_EQ(missing->GetBoard(), nullptr);
    // A character of the layer is not a board picture.
    auto* c = new Objects::Character();
    c->sheetFile = "body.png";
    c->body = {0, 0, 16, 16};
    c->Initialize();
    scene->GetObjectManager().Add(c, 1);

    WaveEffect* wave = Wave("", "背景上");
    ASSERT_EQ(wave->GetStrips().size(), 4u); // 23 / 5
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wave->GetStrips()[i].x, 200);
        EXPECT_EQ(wave->GetStrips()[i].y, 100 + 5 * static_cast<int>(i));
        EXPECT_EQ(wave->GetStrips()[i].board->GetWidth(), 40);
    }
    // The picture without board is not the target: the small one is hidden.
    EXPECT_EQ(wave->GetTarget(), small);
    Steps(4 + 49);
    EXPECT_EQ(small->visible, 0);
    EXPECT_EQ(missing->visible, 1);

    // Any other word starts a wave, quietly: "OFF" is not "off".
    {
        Testing::LogCapture log;
        WaveEffect* shouted = Wave("OFF", "背景上");
        EXPECT_EQ(shouted->GetStrips().size(), 4u);
        EXPECT_FALSE(wave->IsStopping());
        EXPECT_TRUE(log.Messages().empty()) << log.All();
    }

    // Only pictures without board, or an empty or unknown layer: no strips,
    // gone at the first check.
    for (const char* position : {"", "どこか", "立ち絵左"}) {
        WaveEffect* none = Wave("", position);
        EXPECT_TRUE(none->GetStrips().empty());
        EXPECT_TRUE(none->IsFinished());
    }
}

TEST_F(WaveEffectTest, OffStopsTheLastWaveStillWavingAndAClearShowsTheHiddenPicture)
{
    Objects::Background* bg = AddBackground("背景下");
    WaveEffect* first = Wave();
    WaveEffect* second = Wave();
    Steps(3);
    Wave("off");
    EXPECT_TRUE(second->IsStopping());
    EXPECT_FALSE(first->IsStopping());
    Wave("off");
    EXPECT_TRUE(first->IsStopping());
    // A third "off" finds no wave and does nothing.
    Wave("off");
    Steps(3);
    EXPECT_FALSE(OnLayer1(first));
    EXPECT_FALSE(OnLayer1(second));

    // Cleared while the picture is hidden: it shows again, and every strip
    // goes back.
    const size_t boards = manager->GetBoardCount();
    Wave();
    Steps(170);
    EXPECT_EQ(bg->visible, 0);
    effects.ClearAll();
    EXPECT_EQ(bg->visible, 1);
    EXPECT_EQ(manager->GetBoardCount(), boards);

    // A picture deleted under the wave is not written again; its strips wave
    // on over the texture they share.
    WaveEffect* orphaned = Wave();
    scene->GetObjectManager().Remove(bg, 0);
    delete bg;
    Steps(170);
    EXPECT_EQ(orphaned->GetTarget(), nullptr);
    EXPECT_EQ(Alpha(orphaned->GetStrips()[0]), 255);
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), boards - 1);
}
