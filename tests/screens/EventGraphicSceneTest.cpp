/*
 * Tests for the event graphic viewer scene. Each test builds a ScreenRig and opens the viewer
 * through the scene manager, by name and over the current scene. It then drives the viewer with
 * clicks, rendered frames and direct Update calls. The tests check scroll stops and eased offsets,
 * the switch between browsing and click-region mode, and which region voice plays. They also check
 * when the viewer hands control back to its opener, and that bad event data is logged and left out
 * rather than shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "scenario/ScenarioScene.h"
#include "screens/EventGraphicScene.h"
#include "tests/screens/ExtrasRig.h"

namespace {

using Scenes::EventGraphicScene;
using Testing::ScreenRig;

// The demo's pages: "ev10" page 0 is two 1024-wide pictures side by side
// (regions at x 600 and 1200), page 1 two stacked ones; "ev01" a single
// picture a page.
EventGraphicScene* OpenViewer(ScreenRig& rig, const std::string& event, int page, bool fromScenario = false)
{
    // A null result from dynamic_cast means the manager made something other than this viewer;
    // every caller asserts on the pointer.
    auto* viewer = dynamic_cast<EventGraphicScene*>(rig.Manager().CreateScene("EventGraphicScene"));
    if (viewer == nullptr)
        return nullptr;
    // Event, page, the story flag and the mode are all set before CallScene. The last test shows
    // that a viewer called without Open goes straight back.
    viewer->Open(event, page);
    if (fromScenario) {
        viewer->SetOpenedFromScenario();
        viewer->SetMode(EventGraphicScene::ClickRegions);
    }
    rig.Manager().CallScene(viewer, rig.Current());
    // Settle lets the scene switch finish, so the viewer is current before any check.
    rig.Settle();
    return viewer;
}

bool ViewerShows(EventGraphicScene* viewer, const char* name)
{
    // A missing child counts as not shown, the same as one whose visible flag is zero.
    const Objects::Object* child = viewer->GetLayout().FindChild(name);
    return child != nullptr && child->visible != 0;
}

TEST(EventGraphicScene, PagesScrollBetweenTheirStops)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    // Each case holds the expected scroll kind, the three stops along the scroll axis, and which
    // of the four arrow buttons should be visible.
    struct Case {
        const char* event;
        int page;
        int kind;
        int stops[3];
        bool up, down, left, right;
    } cases[] = {
        {"ev10", 0, EventGraphicScene::Horizontal, {0, -512, -1024}, false, false, true, true},
        {"ev10", 1, EventGraphicScene::Vertical, {0, -32, -64}, true, true, false, false},
        {"ev01", 0, EventGraphicScene::NoScroll, {0, 0, 0}, false, false, false, false},
    };
    for (const Case& c : cases) {
        EventGraphicScene* viewer = OpenViewer(rig, c.event, c.page);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->GetScrollKind(), c.kind) << c.event << c.page;
        // Vertical pages compare the y of each stop; horizontal and non-scrolling pages compare x.
        const bool vertical = c.kind == EventGraphicScene::Vertical;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(vertical ? viewer->GetStop(i).y : viewer->GetStop(i).x, c.stops[i]) << c.event << c.page << i;
        // A scrollable page opens on its middle stop.
        EXPECT_EQ(vertical ? viewer->GetScrollOffsetY() : viewer->GetScrollOffsetX(), c.stops[1]);
        EXPECT_EQ(ViewerShows(viewer, "sp_graphic_click_up"), c.up);
        EXPECT_EQ(ViewerShows(viewer, "sp_graphic_click_down"), c.down);
        EXPECT_EQ(ViewerShows(viewer, "sp_graphic_click_left"), c.left);
        EXPECT_EQ(ViewerShows(viewer, "sp_graphic_click_right"), c.right);
        // When opened without the story flag, the viewer starts in browse mode with its close
        // button hidden.
        EXPECT_FALSE(ViewerShows(viewer, "sp_graphic_click_x"));
        // Returning and settling puts the rig back on the same current scene before the next case
        // opens.
        rig.Manager().ReturnScene(viewer);
        rig.Settle();
    }
}

TEST(EventGraphicScene, AScrollEasesOverThirtyOneUpdatesAndIgnoresClicks)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    EventGraphicScene* viewer = OpenViewer(rig, "ev10", 0);
    ASSERT_NE(viewer, nullptr);
    // Scrolling left from the middle stop (-512) heads for stop 0.
    viewer->ScrollLeft(nullptr);
    ASSERT_EQ(viewer->GetMode(), EventGraphicScene::Scrolling);
    // The ease-out of 512 pixels: 512 * (1 - ((30 - step) / 30)^2).
    viewer->Update();
    // Step 0 of the ease adds nothing, so the first update leaves the offset at -512.
    EXPECT_EQ(viewer->GetScrollOffsetX(), -512);
    // After step 15 the offset is -512 + 512 * (1 - (15/30)^2) = -512 + 384 = -128.
    for (int step = 1; step <= 15; ++step)
        viewer->Update();
    EXPECT_EQ(viewer->GetScrollOffsetX(), -128);
    // A click on the picture and one on a button are both ignored.
    rig.Click(500, 300);
    rig.Frame(2);
    ASSERT_TRUE(rig.ClickChild("sp_graphic_click_right"));
    // In browse mode a picture click would turn the page, so page 0 shows both clicks were
    // dropped.
    EXPECT_EQ(viewer->GetCurrentPage(), 0);
    // FrameUntil runs at most 40 frames while waiting for the scroll to end.
    rig.FrameUntil([&] { return viewer->GetMode() != EventGraphicScene::Scrolling; }, 40);
    EXPECT_EQ(viewer->GetScrollOffsetX(), 0);
    EXPECT_EQ(viewer->GetCurrentStop(), 0);
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    // If the right button's click had been taken, the mode would be Scrolling again.
    EXPECT_EQ(viewer->GetMode(), EventGraphicScene::Browse) << "the right button's click was dropped";
    // At stop 0 the left button does nothing.
    viewer->ScrollLeft(nullptr);
    EXPECT_EQ(viewer->GetMode(), EventGraphicScene::Browse);

    // Two stops to the right: the second picture fills the screen.
    for (int i = 0; i < 2; ++i) {
        viewer->ScrollRight(nullptr);
        // ScrollSteps + 1 updates run one scroll to its end, covering step 0 as well.
        for (int u = 0; u <= EventGraphicScene::ScrollSteps; ++u)
            viewer->Update();
    }
    EXPECT_EQ(viewer->GetScrollOffsetX(), -1024);
    ASSERT_EQ(viewer->GetPictures().size(), 2u);
    rig.DrawFrame();
    const Testing::Picture screen = Testing::ScreenPicture();
    const Testing::Picture second = Testing::ReadPicture(viewer->GetPictures()[1].board->texture->GetDeviceTexture());
    ASSERT_GT(screen.width, 0);
    ASSERT_GT(second.width, 0);
    // Screen and texture pixels are compared at the same coordinates, so the second picture must
    // be drawn at the screen origin without scaling.
    for (const auto& [x, y] : {std::pair{500, 300}, std::pair{200, 100}, std::pair{700, 450}})
        EXPECT_EQ(screen.Rgb(x, y), second.Rgb(x, y)) << x << "," << y;
}

TEST(EventGraphicScene, ClickModePlaysOneRegionVoiceAtATime)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    EventGraphicScene* viewer = OpenViewer(rig, "ev10", 0);
    ASSERT_NE(viewer, nullptr);
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    // Browse mode: a click on a shown navigation button only runs the button.
    EXPECT_TRUE(ViewerShows(viewer, "sp_graphic_click_icon"));
    // Clicking the icon switches to click mode and does not turn the page.
    ASSERT_TRUE(rig.ClickChild("sp_graphic_click_icon"));
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    ASSERT_EQ(viewer->GetMode(), EventGraphicScene::ClickRegions);
    EXPECT_EQ(viewer->GetCurrentPage(), 0);
    EXPECT_TRUE(ViewerShows(viewer, "sp_graphic_click_x"));

    // At the middle stop (-512) the first region spans x 88 to 288.
    rig.Click(288, 250);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetRegionVoice(), "") << "the right edge lies outside";
    rig.Click(88, 200);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetRegionVoice(), "A0001");
    EXPECT_TRUE(sounds->Exists("A0001"));
    // Screen x 700 is page x 1212, inside the second region at 1200. Starting its voice stops the
    // first one.
    rig.Click(700, 250);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetRegionVoice(), "A0002");
    EXPECT_FALSE(sounds->Exists("A0001"));
    EXPECT_TRUE(sounds->Exists("A0002"));

    // Not opened from the story: the right button goes back to browsing and
    // stops the voice; the viewer stays.
    rig.Click(500, 300, SDL_BUTTON_RIGHT);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetMode(), EventGraphicScene::Browse);
    EXPECT_FALSE(sounds->Exists("A0002"));
    EXPECT_EQ(rig.Current(), viewer);

    // Browsing: a click on the picture turns the page, one past the last returns.
    Scenes::Scene* opener = viewer->GetParent();
    rig.Click(500, 300);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetCurrentPage(), 1);
    rig.Click(500, 300);
    rig.Frame(2);
    // The extra Settle completes the return to the opener.
    rig.Settle();
    EXPECT_EQ(rig.Current(), opener);
}

TEST(EventGraphicScene, TheStoryOpensItInClickModeAndItsCloseButtonReturns)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::ScenarioScene& story = rig.Scene();
    rig.Manager().SetCurrentScene(&story);
    // The story reads the event name from the play data and the page from its own field before
    // opening the viewer.
    Testing::Play().eventGraphic = "ev01";
    story.eventGraphicPage = 0;
    story.OpenEventGraphicScreen();
    rig.Settle();
    auto* viewer = rig.CurrentAs<EventGraphicScene>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetParent(), &story);
    EXPECT_EQ(viewer->GetMode(), EventGraphicScene::ClickRegions);
    // The right button does not leave click mode when opened from the story.
    rig.Click(500, 300, SDL_BUTTON_RIGHT);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetMode(), EventGraphicScene::ClickRegions);
    // In click mode the close button is the way back to the story.
    ASSERT_TRUE(rig.ClickChild("sp_graphic_click_x"));
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    rig.Settle();
    EXPECT_EQ(rig.Current(), &story);
}

TEST(EventGraphicScene, BadPagesGiveAnEmptyViewerThatCloses)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    // Both an unknown event and page 7 of the one-page-per-picture event "ev01" are missing pages.
    for (const auto& [event, page] : {std::pair{"no_such_event", 0}, std::pair{"ev01", 7}}) {
        Scenes::Scene* story = rig.Current();
        // Opening with the story flag puts the viewer in click mode, where the close button shown
        // in an empty viewer can be clicked.
        EventGraphicScene* viewer = OpenViewer(rig, event, page, true);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->GetPictures().empty()) << event;
        EXPECT_TRUE(rig.log.Contains("EventGraphicScene: no page " + std::to_string(page) + " of " + event));
        ASSERT_TRUE(rig.ClickChild("sp_graphic_click_x"));
        rig.Frame(Controls::Button::ZoomUpdates + 2);
        rig.Settle();
        EXPECT_EQ(rig.Current(), story) << event;
    }
}

// Rows with gaps, sizes of 0 or less, a missing table, names reaching out of
// their folder, and a viewer made by name without its opener.
TEST(EventGraphicScene, BadRowsAreLoggedAndLeftOut)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    // Page 0's rows all fail: one has a zero width, one a negative height, and one a name that
    // climbs out of its folder. Page 1 has no rows, and page 2 has one good row and one missing
    // file.
    ASSERT_TRUE(Testing::UseGameDataBase(
        "CREATE TABLE eventgraphicclick_info (id INTEGER, eventname TEXT, imagefile TEXT, display_order INTEGER,"
        " x INTEGER, y INTEGER, width INTEGER, height INTEGER);"
        "INSERT INTO eventgraphicclick_info VALUES (1, 'gap', 'ev10_left.png', 0, 0, 0, 0, 576),"
        " (2, 'gap', 'ev10_right.png', 0, 0, 0, 1024, -5), (3, 'gap', '../../gamedata.db', 0, 0, 0, 64, 64),"
        " (4, 'gap', 'ev10_top.png', 2, 0, 0, 1024, 320), (5, 'gap', 'ev10_top.png', -1, 0, 0, 1024, 320),"
        " (6, 'gap', 'missing.png', 2, 0, 0, 1024, 320);"));
    EventGraphicScene* viewer = OpenViewer(rig, "gap", 0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetPageCount(), 3);
    // None of page 0's three rows survive, so it opens with no pictures.
    EXPECT_TRUE(viewer->GetPictures().empty());
    EXPECT_TRUE(rig.log.Contains("EventGraphicScene: the display orders of gap have gaps"));
    EXPECT_TRUE(rig.log.Contains("has no size (0 x 576)"));
    EXPECT_TRUE(rig.log.Contains("has no size (1024 x -5)"));
    // No eventgraphicclick_rect table is created, so the region table cannot be read.
    EXPECT_TRUE(rig.log.Contains("EventGraphicScene: table eventgraphicclick_rect not readable"));
    viewer->ShowPage(2);
    // Only the missing file on page 2 is dropped; its one remaining picture does not scroll.
    EXPECT_EQ(viewer->GetPictures().size(), 1u) << "the missing picture is left out";
    EXPECT_EQ(viewer->GetScrollKind(), EventGraphicScene::NoScroll);

    // Made by name with no opener's set-up: back at its first update.
    Scenes::Scene* opener = rig.Current();
    // Created by name without Open, the viewer has no event. It logs this and returns at its first
    // update.
    Scenes::Scene* bare = rig.Manager().CreateScene("EventGraphicScene");
    rig.Manager().CallScene(bare, opener);
    rig.Settle();
    EXPECT_EQ(rig.Current(), opener);
    EXPECT_TRUE(rig.log.Contains("EventGraphicScene: opened without an event"));
}

} // namespace
