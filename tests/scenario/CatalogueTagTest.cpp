#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/SaveManager.h"
#include "effects/catalogue/DimEffect.h"
#include "effects/catalogue/FlameEffect.h"
#include "effects/catalogue/FogEffect.h"
#include "effects/catalogue/OpeningEyeEffect.h"
#include "effects/catalogue/PeepingEffect.h"
#include "effects/catalogue/YoukiEffect.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "graphics/Vertex.h"
#include "tests/scenario/PictureCommandFixture.h"
#include "tests/scenario/ScenarioTestSupport.h"
#include "tests/support/Blend.h"

// Catalogue effects as a script plays them on the demo game: the effect tag
// makes them with the scenario scene as their owner, their "off" requests
// come as tags of their own, and saves go to the real save database.
namespace {

using Effects::DimEffect;
using Effects::OpeningEyeEffect;

class CatalogueTagTest : public Testing::PictureCommandFixture {
protected:
    static std::string Tag(const std::string& name, const std::string& argument = "",
                           const std::string& position = "")
    {
        std::string tag = "<effect name=\"" + name + "\"";
        if (!argument.empty())
            tag += " argument=\"" + argument + "\"";
        if (!position.empty())
            tag += " position=\"" + position + "\"";
        return tag + ">";
    }
    // The last effect of the class on the layer.
    template <class T> T* Last(int layer)
    {
        const std::vector<Objects::Object*> objects = Layer(layer);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (auto* effect = dynamic_cast<T*>(*it))
                return effect;
        return nullptr;
    }
    // Two of the effect made by one frame's tags, in their order on the layer.
    template <class T> std::pair<T*, T*> TwoOf(const std::string& name, int layer)
    {
        Run({Tag(name), Tag(name)});
        const std::vector<Objects::Object*> objects = Layer(layer);
        EXPECT_EQ(objects.size(), 2u);
        if (objects.size() != 2)
            return {nullptr, nullptr};
        return {dynamic_cast<T*>(objects[0]), dynamic_cast<T*>(objects[1])};
    }
    size_t Boards() { return Drawing::TextureBoardManager::GetInstance()->GetBoardCount(); }
    Testing::Picture Drawn()
    {
        rig.DrawFrame();
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    }
    // The demo's street behind the effects, drawn once.
    Testing::Picture SetScene()
    {
        Run({"<set position=\"背景下\" object=\"bg_demo.png\">"});
        return Drawn();
    }
    // The effects' rows of a slot save. Nothing was logged before it; the
    // save's own word on the thumbnail a headless frame lacks is dropped.
    std::vector<std::string> SaveRows(int slot)
    {
        EXPECT_EQ(rig.log.All(), "");
        const bool saved = IO::SaveManager::GetInstance()->SaveToSlot(slot);
        rig.log.Clear();
        if (!saved)
            return {"(not saved)"};
        return Testing::SavedEffectRows(slot);
    }
    // Each channel of `over` against `colour` laid at `alpha` over `under`,
    // within `tolerance` levels.
    static void ExpectBlend(uint32_t over, uint32_t colour, uint32_t under, int alpha, int tolerance)
    {
        EXPECT_LE(std::abs(Testing::Red(over) - Testing::Over(Testing::Red(colour), Testing::Red(under), alpha)),
                  tolerance);
        EXPECT_LE(std::abs(Testing::Green(over) -
                           Testing::Over(Testing::Green(colour), Testing::Green(under), alpha)),
                  tolerance);
        EXPECT_LE(std::abs(Testing::Blue(over) - Testing::Over(Testing::Blue(colour), Testing::Blue(under), alpha)),
                  tolerance);
    }
    // Frames until `update` effect updates ran since the tag's frame.
    void FramesTo(int& update, int target)
    {
        rig.Frame(target - update);
        update = target;
    }
};

TEST_F(CatalogueTagTest, ADimmingFadesInHoldsAndFadesOutAfterItsOffTag)
{
    const Testing::Picture street = SetScene();
    const size_t boardsBefore = Boards();
    Run({Tag("薄暗く", "上下")});
    DimEffect* dim = Last<DimEffect>(16);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->GetOwningScene(), &rig.Scene());
    EXPECT_EQ(dim->GetPhase(), DimEffect::FadingIn);

    struct Row {
        int update, phase, alpha;
    };
    int update = 0;
    for (const Row& row : std::vector<Row>{{1, 1, 5}, {10, 1, 50}, {39, 1, 195}, {40, 2, 195}, {60, 2, 195}}) {
        FramesTo(update, row.update);
        SCOPED_TRACE(row.update);
        EXPECT_EQ(dim->GetPhase(), row.phase);
        EXPECT_EQ(dim->GetBoard()->quad->alpha, row.alpha);
    }

    // Held: the street darkened along the corners' interpolated alphas.
    const Testing::Picture dimmed = Drawn();
    auto& quad = *dim->GetBoard()->quad;
    quad.ApplyColors();
    const double top = quad.GetVertices()[Drawing::Vertex::TopLeft].diffuse >> 24;
    const double bottom = quad.GetVertices()[Drawing::Vertex::BottomLeft].diffuse >> 24;
    EXPECT_EQ(top, 195);
    EXPECT_EQ(bottom, 76);
    for (const auto& [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 575}, {1023, 575}, {512, 288}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const double alpha = top + (bottom - top) * (y + 0.5) / DimEffect::BoardHeight;
        ExpectBlend(dimmed.Rgb(x, y), 0, street.Rgb(x, y), static_cast<int>(std::lround(alpha)), 1);
    }
    EXPECT_EQ(SaveRows(31), std::vector<std::string>{"|薄暗く|上下"});

    // The request goes at the end of its own frame; the dimming fades.
    Run({Tag("薄暗く", "off")});
    EXPECT_EQ(Layer(16).size(), 1u);
    EXPECT_EQ(dim->GetPhase(), DimEffect::FadingOut);
    EXPECT_TRUE(dim->IsEnding());
    EXPECT_TRUE(SaveRows(32).empty());
    update = 0;
    for (const Row& row : std::vector<Row>{{1, 3, 195}, {2, 3, 190}, {39, 3, 5}, {40, 4, 5}}) {
        FramesTo(update, row.update);
        SCOPED_TRACE(row.update);
        EXPECT_EQ(dim->GetPhase(), row.phase);
        EXPECT_EQ(dim->GetBoard()->quad->alpha, row.alpha);
    }
    rig.Frame();
    EXPECT_TRUE(Layer(16).empty());
    EXPECT_EQ(Boards(), boardsBefore);
    EXPECT_EQ(rig.log.All(), "");
}

TEST_F(CatalogueTagTest, TwoOffTagsInOneFrameReachOneDimmingEachAndNeverEachOther)
{
    auto [first, second] = TwoOf<DimEffect>("薄暗く", 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    rig.Frame(45);

    // One "off": the later dimming fades, the earlier holds.
    Run({Tag("薄暗く", "off")});
    EXPECT_EQ(second->GetPhase(), DimEffect::FadingOut);
    EXPECT_EQ(first->GetPhase(), DimEffect::Holding);
    rig.Frame(41);
    ASSERT_EQ(Layer(16).size(), 1u);
    Run({Tag("薄暗く", "off")});
    EXPECT_EQ(first->GetPhase(), DimEffect::FadingOut);
    rig.Frame(41);
    EXPECT_TRUE(Layer(16).empty());

    // Two in one frame: the later fades, the requests go with their frame,
    // and a third "off" still reaches the earlier dimming.
    std::tie(first, second) = TwoOf<DimEffect>("薄暗く", 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    rig.Frame(45);
    Run({Tag("薄暗く", "off"), Tag("薄暗く", "off")});
    EXPECT_EQ(Layer(16).size(), 2u);
    EXPECT_EQ(second->GetPhase(), DimEffect::FadingOut);
    EXPECT_EQ(first->GetPhase(), DimEffect::Holding);
    rig.Frame(41);
    Run({Tag("薄暗く", "off")});
    EXPECT_EQ(first->GetPhase(), DimEffect::FadingOut);
    rig.Frame(41);
    EXPECT_TRUE(Layer(16).empty());

    // With nothing running an "off" changes nothing and says nothing.
    Run({Tag("薄暗く", "off")});
    EXPECT_TRUE(Layer(16).empty());
    EXPECT_EQ(rig.log.All(), "");
}

TEST_F(CatalogueTagTest, TheEyesOpenOverTheStreetAndGoOnUpdate313)
{
    const Testing::Picture street = SetScene();
    const size_t boardsBefore = Boards();
    Run({Tag("目を開く")});
    OpeningEyeEffect* eyes = Last<OpeningEyeEffect>(16);
    ASSERT_NE(eyes, nullptr);
    ASSERT_NE(eyes->GetUpperLid(), nullptr);
    ASSERT_NE(eyes->GetLowerLid(), nullptr);
    struct Row {
        int update, phase, alpha, upper, lower;
    };
    int update = 0;
    const std::vector<Row> rows = {{1, 1, 6, 0, 0},          {40, 2, 248, 0, 0},     {41, 2, 248, -3, 3},
                                   {134, 2, 248, -199, 199}, {251, 3, 248, -28, 28}, {311, 3, 248, -576, 576},
                                   {312, 4, 248, -576, 576}};
    for (const Row& row : rows) {
        FramesTo(update, row.update);
        SCOPED_TRACE(row.update);
        EXPECT_EQ(eyes->GetPhase(), row.phase);
        EXPECT_EQ(eyes->GetUpperLid()->quad->alpha, row.alpha);
        EXPECT_EQ(eyes->GetLowerLid()->quad->alpha, row.alpha);
        EXPECT_EQ(eyes->GetUpperLid()->y, row.upper);
        EXPECT_EQ(eyes->GetLowerLid()->y, row.lower);
        if (row.update == 134) {
            // The demo's lids are opaque beyond a curve 40 pixels short of
            // the middle: at their widest the middle row is the street's.
            const Testing::Picture frame = Drawn();
            const uint32_t lid = 0x140C10u;
            ExpectBlend(frame.Rgb(512, 0), lid, street.Rgb(512, 0), 248, 1);
            ExpectBlend(frame.Rgb(512, 575), lid, street.Rgb(512, 575), 248, 1);
            EXPECT_EQ(frame.Rgb(512, 288), street.Rgb(512, 288));
        }
    }
    EXPECT_FALSE(Layer(16).empty());
    rig.Frame(); // 313
    EXPECT_TRUE(Layer(16).empty());
    EXPECT_EQ(Boards(), boardsBefore);
}

// Effects that run until an "off" tag: a save while they run keeps their row,
// one after the "off" leaves it out (a row keeps no phase, so a load would
// bring back for good what the script switched off), and they go by
// themselves, giving every board back.
TEST_F(CatalogueTagTest, ASaveKeepsWhatRunsAndLeavesOutWhatAnOffTagEnds)
{
    SetScene();
    struct Case {
        const char* name;
        const char* position;
        int layer; // when the position names none
        int fadeUpdates; // at most, from the "off" to the removal
    };
    const std::vector<Case> cases = {
        {"薄暗く", "", 16, 41}, {"砂煙", "", 2, 51}, {"覗き", "", 16, 26}, {"下火", "立ち絵左", 0, 52}};
    int slot = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t boardsBefore = Boards();
        const int layer = *c.position != '\0' ? Objects::ObjectManager::LayerIndex(c.position) : c.layer;
        Run({Tag(c.name, "", c.position)});
        ASSERT_EQ(Layer(layer).size(), 1u);
        auto* effect = dynamic_cast<Effects::Effect*>(Layer(layer)[0]);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetOwningScene(), &rig.Scene());
        rig.Frame(60);
        EXPECT_FALSE(effect->IsEnding());
        EXPECT_EQ(SaveRows(++slot), std::vector<std::string>{std::string(c.position) + "|" + c.name + "|"});

        Run({Tag(c.name, "off", c.position)});
        EXPECT_TRUE(effect->IsEnding());
        EXPECT_EQ(Layer(layer).size(), 1u); // the request went with its frame
        EXPECT_TRUE(SaveRows(++slot).empty());
        EXPECT_TRUE(rig.FrameUntil([&] { return Layer(layer).empty(); }, c.fadeUpdates));
        EXPECT_EQ(Boards(), boardsBefore);
    }
    EXPECT_EQ(rig.log.All(), "");
}

TEST_F(CatalogueTagTest, TwoSandOffTagsInOneFrameFadeBothMists)
{
    const auto [first, second] = TwoOf<Effects::SandFogEffect>("砂煙", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    rig.Frame(5);
    EXPECT_FALSE(first->IsEnding());

    Run({Tag("砂煙", "off"), Tag("砂煙", "off")});
    EXPECT_TRUE(first->IsFading());
    EXPECT_TRUE(second->IsFading());
    EXPECT_EQ(Layer(2).size(), 2u);
    rig.Frame(50);
    EXPECT_EQ(Layer(2).size(), 2u);
    EXPECT_EQ(first->GetAlpha(), 5);
    rig.Frame(); // the 51st fading update
    EXPECT_TRUE(Layer(2).empty());

    // An "off" without a mist finishes in its own frame.
    Run({Tag("砂煙", "off")});
    EXPECT_TRUE(Layer(2).empty());
    EXPECT_EQ(rig.log.All(), "");
}

TEST_F(CatalogueTagTest, TwoPeepholesAndTwoOffTagsFadeEachIn26Updates)
{
    const auto [first, second] = TwoOf<Effects::PeepingEffect>("覗き", 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->board);
    rig.Frame(10);
    EXPECT_EQ(second->board->quad->alpha, 255);

    // "off" reaches the later peephole; a second one in a later frame passes
    // over the fading one to the earlier.
    Run({Tag("覗き", "off")});
    EXPECT_TRUE(second->IsEnding());
    EXPECT_FALSE(first->IsEnding());
    rig.Frame(5);
    Run({Tag("覗き", "off")});
    EXPECT_TRUE(first->IsEnding());
    for (int update = 1; update <= 25; ++update) {
        rig.Frame();
        SCOPED_TRACE(update);
        EXPECT_EQ(first->board->quad->alpha, 255 - 10 * update);
    }
    EXPECT_NEAR(first->board->scale, 1.25f, 1e-4f);
    EXPECT_EQ(Layer(16).size(), 1u); // the later one went first
    rig.Frame();
    EXPECT_TRUE(Layer(16).empty());
}

TEST_F(CatalogueTagTest, TheAuraOwnedByTheSceneWavesItsStripsFromTheTopRow)
{
    const size_t boardsBefore = Boards();
    Run({Tag("妖気", "", "立ち絵中")});
    auto* aura = Last<Effects::YoukiEffect>(16);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->GetOwningScene(), &rig.Scene());
    // The demo's pictures are 576 rows high: 115 strips a side.
    ASSERT_EQ(aura->left.size(), 115u);
    ASSERT_EQ(aura->right.size(), 115u);
    const std::vector<int> leftX = {-99, -99, -100, -100, -100, -100, -100};
    for (size_t k = 0; k < leftX.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(aura->left[k]->x, leftX[k]);
        EXPECT_EQ(aura->right[k]->x, 512 + (leftX[k] + 100));
        EXPECT_EQ(aura->left[k]->y, static_cast<int>(5 * k));
    }
    rig.Frame(100);
    EXPECT_EQ(aura->left[0]->x, -100 + Effects::YoukiEffect::Shift(105));
    EXPECT_FALSE(aura->IsFinished());
    EXPECT_EQ(SaveRows(60), std::vector<std::string>{"立ち絵中|妖気|"});
    Run({"<clear target=\"effect\" argument=\"妖気\">"});
    EXPECT_TRUE(Layer(16).empty());
    EXPECT_EQ(Boards(), boardsBefore);
}

} // namespace
