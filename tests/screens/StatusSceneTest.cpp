/*
 * Tests the status scene's two states: with a route of 0 it shows one affection gauge per nonzero
 * variable, and with any other route it shows one character and soul counters. The fixture builds
 * a fresh rig for each test, sets play variables, creates the scene through the manager, clears
 * its pending initialisation and calls Initialize itself, so each Update call is one frame counted
 * by the test. Between cases and at teardown the scene is queued for deletion and a frame is run.
 * GaugeDigit and SoulDigit give the expected source points of digit glyphs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "data/VariableManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
#include "objects/BoardObject.h"
#include "screens/StatusScene.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Scenes::CommonStatusState;
using Scenes::IndividualStatusState;
using Scenes::StatusScene;
using Testing::ScreenRig;

using Glyph = Utility::Point;

// Digits 0 to 4 sit on the first row and 5 to 9 on the row at y 48, each 56 apart; for example 7
// gives (244, 48).
Glyph GaugeDigit(int d) { return {132 + 56 * (d % 5), 48 * (d / 5)}; }
Glyph SoulDigit(int d)
{
    // 0 is placed after 9, as the tenth cell: 0 gives (672, 396) and 1 gives (448, 348).
    const int n = d == 0 ? 10 : d;
    return {448 + 56 * ((n - 1) % 5), 348 + 48 * ((n - 1) / 5)};
}

// The status screen made and initialised by hand, so that the test counts
// its frames itself.
class StatusSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig = std::make_unique<ScreenRig>();
        ASSERT_TRUE(rig->Ok());
    }
    void TearDown() override
    {
        // A case that failed before clearing screen still has its scene queued here; the frame
        // lets the manager handle the deletion before the rig is destroyed.
        if (screen != nullptr)
            rig->Manager().QueueDeletion(screen);
        rig->Frame();
        rig.reset();
    }
    void Open(const std::map<std::string, int>& values)
    {
        Variable::VariableManager& variables = *Variable::VariableManager::GetInstance();
        for (const auto& [name, value] : values)
            variables.SetValue(name, value);
        screen = dynamic_cast<StatusScene*>(rig->Manager().CreateScene("StatusScene"));
        ASSERT_NE(screen, nullptr);
        // Clearing the pending initialisation leaves Initialize to run here, before any frame is
        // counted.
        rig->Manager().ClearPendingInitialization();
        screen->Initialize();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            screen->Update();
    }

    std::unique_ptr<ScreenRig> rig;
    StatusScene* screen = nullptr;
};

TEST_F(StatusSceneTest, TheGaugesCountUpToTheirValues)
{
    struct Case {
        int value;
        int frames;       // to reach the value
        const char* shows; // the counter at the end
        int barHeight;     // of the gauge's 200
    } cases[] = {{35, 18, "035", 70}, {100, 50, "100", 200}, {150, 75, "150", 200}, {1500, 750, "999", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Open({{"ルート選択", 0}, {"葵好感度", 0}, {"澪好感度", c.value}, {"千歳好感度", 0}, {"紬好感度", 0},
              {"灯好感度", 0}, {"凛好感度", 0}});
        auto* state = dynamic_cast<CommonStatusState*>(screen->GetState());
        ASSERT_NE(state, nullptr);
        // A value of 0 makes no gauge (the demo's new run starts the others above 0).
        ASSERT_EQ(state->Gauges().size(), 1u);
        CommonStatusState::Progress& gauge = *state->Gauges()[0];
        EXPECT_EQ(gauge.current, 0);
        Frames(c.frames - 1);
        EXPECT_LT(gauge.current, c.value);
        Frames(1);
        EXPECT_EQ(gauge.current, c.value);
        for (int i = 0; i < 3; ++i) {
            const char* names[] = {"number100", "number10", "number1"};
            EXPECT_EQ(ScreenRig::SourceOf(gauge.layout, names[i]), GaugeDigit(c.shows[i] - '0')) << names[i];
        }
        auto* bar = dynamic_cast<Objects::BoardObject*>(gauge.layout.FindChild("bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetBoard()->GetHeight(), c.barHeight);
        // It grows from the gauge's bottom edge and shows the gauge's lower part.
        EXPECT_EQ(static_cast<int>(bar->y), gauge.barY + 200 - c.barHeight);
        EXPECT_EQ(ScreenRig::SourceOf(gauge.layout, "bar"), (Glyph{420, 200 - c.barHeight}));
        rig->Manager().QueueDeletion(screen);
        rig->Frame();
        // screen is reset so TearDown does not queue the deleted scene a second time.
        screen = nullptr;
    }
}

TEST_F(StatusSceneTest, ANegativeAffectionShowsAnEmptyGauge)
{
    Open({{"ルート選択", 0}, {"葵好感度", -5}, {"澪好感度", 0}, {"千歳好感度", 0}, {"紬好感度", 0}, {"灯好感度", 0},
          {"凛好感度", 0}});
    auto* state = dynamic_cast<CommonStatusState*>(screen->GetState());
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->Gauges().size(), 1u);
    Frames(10);
    // A value of -5 stays at 0, both in the count and in the digit shown.
    EXPECT_EQ(state->Gauges()[0]->current, 0);
    EXPECT_EQ(ScreenRig::SourceOf(state->Gauges()[0]->layout, "number1"), GaugeDigit(0));
}

TEST_F(StatusSceneTest, ARouteShowsItsCharacterAndTheDominantSouls)
{
    struct Case {
        int route;
        int souls[4];
        bool sorn;
        bool zelvi;
        int firstShows;
    } cases[] = {{3, {150, 0, 0, 0}, true, false, 99},
                 {3, {5, 5, 0, 0}, true, false, 5},
                 {1, {0, 0, 7, 7}, false, true, 0},
                 {6, {0, 0, 0, 0}, false, false, 0},
                 {9, {0, 3, 0, 0}, true, false, 0}};
    const char* names[] = {"荒魂値", "奇魂値", "幸魂値", "和魂値"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        std::map<std::string, int> values = {{"ルート選択", c.route}};
        for (int k = 0; k < 4; ++k)
            values[names[k]] = c.souls[k];
        Open(values);
        auto* state = dynamic_cast<IndividualStatusState*>(screen->GetState());
        ASSERT_NE(state, nullptr);
        Objects::LayoutObject& layout = screen->GetLayout();
        for (int i = 1; i <= 6; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "status_ch%02d", i);
            EXPECT_EQ(layout.FindChild(name)->visible, i == c.route ? 1 : 0) << name;
            std::snprintf(name, sizeof name, "status_name_ch%02d", i);
            EXPECT_EQ(layout.FindChild(name)->visible, i == c.route ? 1 : 0) << name;
        }
        EXPECT_EQ(layout.FindChild("status_sorn")->visible, c.sorn ? 1 : 0);
        EXPECT_EQ(layout.FindChild("status_zelvi")->visible, c.zelvi ? 1 : 0);
        // 60 frames are run before the first counter and its two digits are compared; for 150 the
        // counter has stopped at 99 by then.
        Frames(60);
        EXPECT_EQ(state->Souls()[0]->current, c.firstShows);
        EXPECT_EQ(ScreenRig::SourceOf(layout, "magatama_blue_10"), SoulDigit(c.firstShows / 10));
        EXPECT_EQ(ScreenRig::SourceOf(layout, "magatama_blue_1"), SoulDigit(c.firstShows % 10));
        rig->Manager().QueueDeletion(screen);
        rig->Frame();
        screen = nullptr;
    }
}

TEST_F(StatusSceneTest, TheAffectionTableIsReadFromThePlayVariables)
{
    const std::array<std::string, 6> table = Scenes::AffectionVariableTable();
    // The demo's two heroines; the rest of the table stays empty.
    EXPECT_EQ(table[0], "葵好感度");
    EXPECT_EQ(table[1], "澪好感度");
    // Only the first three entries are checked.
    EXPECT_EQ(table[2], "");
}

} // namespace
