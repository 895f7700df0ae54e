#include <gtest/gtest.h>

#include "graphics/OwnedBoard.h"
#include "platform/Clock.h"
#include "tests/effects/EffectTestKit.h"
#include "tests/graphics/GraphicsFixture.h"

// The demo's effect is linked into the program only: the test compiles it in
// to run it exactly as the demo registers it.
#include "demo/effects/DemoLightEffect.cpp"

using namespace EffectTests;

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

// Holds one board that Finalize gives back, as the catalogue's effects do.
class BoardEffect : public TestEffect {
public:
    void Start() override { board.Reset(Drawing::TextureBoardManager::GetInstance()->CreateBoard(8, 8, 0)); }
    void Finalize() override
    {
        board.Reset();
        TestEffect::Finalize();
    }
    Drawing::OwnedBoard board;
};

const Utility::FactoryRegistrar<Effects::Effect> kBoard("テスト板", [] () -> Effects::Effect* { return new BoardEffect(); });

class DemoEffectTest : public Testing::GraphicsFixture, public EffectFixtureBase {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        Platform::SetClockSource(&FakeClock);
    }
    void TearDown() override
    {
        Platform::SetClockSource(nullptr);
        // Scenes and their effects go while the board manager still exists.
        scenes.Finalize();
        GraphicsFixture::TearDown();
    }
    // One frame: the scene manager's update, then the scene drawn into the screen.
    std::vector<uint32_t> DrawnFrame()
    {
        g_now += 16;
        scenes.Update();
        BeginFrame(0xFF000000u);
        scenes.GetCurrentScene()->GetObjectManager().Draw();
        return EndFrame();
    }
};

} // namespace

TEST_F(DemoEffectTest, TheDemoLightFadesInAndOutThenGoes)
{
    ASSERT_TRUE(effects.HasFactory(Demo::DemoLightEffect::RegisteredName));
    FrameScene* scene = Start();
    const size_t boardsBefore = manager->GetBoardCount();
    Effects::Effect* light = Place(Demo::DemoLightEffect::RegisteredName);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->layer, 16);
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore + 1);

    std::vector<uint32_t> brightest;
    for (int frame = 1; frame <= 20; ++frame)
        brightest = DrawnFrame();
    // Full strength at half time: the light's colour over the black screen.
    EXPECT_EQ(brightest[0] & 0x00FFFFFFu, Demo::DemoLightEffect::Colour & 0x00FFFFFFu);
    EXPECT_EQ(brightest[brightest.size() - 1] & 0x00FFFFFFu, Demo::DemoLightEffect::Colour & 0x00FFFFFFu);
    const auto dimmer = DrawnFrame();
    EXPECT_LT(dimmer[0] & 0xFFu, brightest[0] & 0xFFu);
    EXPECT_TRUE(scene->GetObjectManager().Contains(light));

    std::vector<uint32_t> last;
    for (int frame = 22; frame <= 40; ++frame)
        last = DrawnFrame();
    // Gone in the frame of its 40th update, its light with it.
    EXPECT_EQ(last[0] & 0x00FFFFFFu, 0u);
    std::vector<Objects::Object*> layer16;
    scene->GetObjectManager().GetLayerObjects(16, layer16);
    EXPECT_TRUE(layer16.empty());
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
}

TEST_F(DemoEffectTest, AnOwnedBoardIsReleasedOnceWhenFinalizeRunsTwice)
{
    Start();
    const size_t before = manager->GetBoardCount();
    auto* effect = static_cast<BoardEffect*>(effects.CreateEffect("テスト板", "", "", nullptr));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(manager->GetBoardCount(), before + 1);
    effect->Finalize();
    effect->Finalize();
    EXPECT_EQ(manager->GetBoardCount(), before);
    // Without its board the effect draws and sets nothing.
    effect->board.Draw();
    effect->board.SetAlpha(10);
    EXPECT_EQ(effect->board.GetWidth(), 0);
    delete effect;
    EXPECT_EQ(manager->GetBoardCount(), before);
}
