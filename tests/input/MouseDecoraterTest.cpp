#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "input/MouseDecorater.h"
#include "platform/SystemCursor.h"
#include "tests/objects/ObjectFixture.h"

namespace {

using Input::MouseDecorater;

// The decorator over SDL's video subsystem (the dummy driver): the system
// cursor's visibility is SDL's; the pointer is placed through the platform
// layer, since the headless driver never gives a window the mouse focus.
class MouseDecoraterTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        settings = std::make_unique<Setting::SettingManager>();
        settings->System.CursorArrow = "arrow.png";
        settings->System.CursorHand = "hand.png";
        settings->System.CursorIBeam = "missing.png";
        WritePicture("UI/arrow.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
        WritePicture("UI/hand.png", 6, 6, [](int, int) { return 0xFF00FF00u; });
        preference = std::make_unique<Variable::Preference>();
        decorater = std::make_unique<MouseDecorater>();
    }

    void TearDown() override
    {
        decorater.reset();
        preference.reset();
        settings.reset();
        Platform::SystemCursor::ClearPointerForTesting();
        SDL_ShowCursor(SDL_ENABLE);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ObjectFixture::TearDown();
    }

    // The pointer at a pixel of a 320 x 200 window.
    static void PointAt(int x, int y)
    {
        Platform::SystemCursor::SetPointerForTesting(x >= 0 && y >= 0 && x < 320 && y < 200, x, y);
    }

    static bool SystemCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Variable::Preference> preference;
    std::unique_ptr<MouseDecorater> decorater;
};

TEST_F(MouseDecoraterTest, RequestsWithinAFrame)
{
    struct Case {
        const char* what;
        std::vector<int> requests;
        int want;
    };
    const Case cases[] = {
        {"nothing asked: the arrow", {}, MouseDecorater::Arrow},
        {"a hand survives a later arrow", {1, 0}, MouseDecorater::Hand},
        {"an I-beam survives a later arrow", {2, 0, 0}, MouseDecorater::IBeam},
        {"the last of hand and I-beam wins", {2, 1}, MouseDecorater::Hand},
        {"kinds past the I-beam are ignored", {3, 7}, MouseDecorater::Arrow},
        {"negative kinds are ignored", {1, -1}, MouseDecorater::Hand},
    };
    for (const int designed : {0, 1}) {
        preference->designcursor = designed;
        for (const Case& c : cases) {
            decorater->Update();
            for (int kind : c.requests)
                decorater->SetCursorKind(kind);
            EXPECT_EQ(decorater->GetRequestedKind(), c.want) << c.what << " designed " << designed;
            const bool asked = std::find(c.requests.begin(), c.requests.end(), c.want) != c.requests.end();
            if (designed == 1 && asked) {
                EXPECT_EQ(decorater->GetCurrentImageKind(), c.want) << c.what;
            } else if (designed == 0 && asked) {
                EXPECT_EQ(decorater->GetSystemKind(), c.want) << c.what;
                EXPECT_EQ(decorater->GetCurrentImageKind(), -1) << c.what;
            }
        }
    }
}

TEST_F(MouseDecoraterTest, DesignedPicturesFollowThePointerAndHideTheSystemCursorOverTheWindow)
{
    ASSERT_NE(decorater->GetImage(0), nullptr);
    ASSERT_NE(decorater->GetImage(1), nullptr);
    EXPECT_EQ(decorater->GetImage(2), nullptr); // a missing picture: the kind draws nothing
    preference->designcursor = 1;

    PointAt(40, 30);
    decorater->Update();
    EXPECT_EQ(decorater->GetCurrentImageKind(), MouseDecorater::Arrow);
    EXPECT_FALSE(SystemCursorShown());
    EXPECT_EQ(decorater->GetImage(0)->x, 40);
    EXPECT_EQ(decorater->GetImage(0)->y, 30);
    EXPECT_EQ(decorater->GetImage(1)->x, 40);

    // Out of the window the player gets the system arrow; the picture keeps
    // following the pointer, and coming back hides the system cursor again.
    decorater->SetCursorKind(MouseDecorater::Hand);
    PointAt(-10, 500);
    decorater->Update();
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_EQ(decorater->GetSystemKind(), MouseDecorater::Arrow);
    EXPECT_EQ(decorater->GetCurrentImageKind(), MouseDecorater::Hand);
    PointAt(100, 50);
    decorater->Update();
    EXPECT_FALSE(SystemCursorShown());
    EXPECT_EQ(decorater->GetImage(1)->x, 100);
    EXPECT_EQ(decorater->GetImage(1)->y, 50);

    // The I-beam has no picture: nothing is drawn and the system cursor stays hidden.
    decorater->SetCursorKind(MouseDecorater::IBeam);
    EXPECT_FALSE(SystemCursorShown());
    decorater->Draw();
}

TEST_F(MouseDecoraterTest, SwitchingTheDesignedCursorTakesEffectAtTheNextUpdate)
{
    PointAt(20, 20);
    preference->designcursor = 0;
    decorater->Update();
    decorater->SetCursorKind(MouseDecorater::Hand);
    EXPECT_EQ(decorater->GetCurrentImageKind(), -1);
    EXPECT_TRUE(SystemCursorShown());

    // On: the arrow picture appears and the system cursor goes at the next update.
    preference->designcursor = 1;
    decorater->Update();
    EXPECT_EQ(decorater->GetCurrentImageKind(), MouseDecorater::Arrow);
    EXPECT_FALSE(SystemCursorShown());

    // Off: the system cursor is back at the next update; the picture stays
    // until the next request.
    preference->designcursor = 0;
    decorater->Update();
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_EQ(decorater->GetCurrentImageKind(), MouseDecorater::Arrow);
    decorater->SetCursorKind(MouseDecorater::Arrow);
    EXPECT_EQ(decorater->GetCurrentImageKind(), -1);
}

TEST_F(MouseDecoraterTest, ReleaseDropsThePicturesAndLoadBringsThemBack)
{
    preference->designcursor = 1;
    decorater->SetCursorKind(MouseDecorater::Hand);
    decorater->Release();
    EXPECT_EQ(decorater->GetCurrentImageKind(), -1);
    EXPECT_EQ(decorater->GetImage(0), nullptr);
    decorater->Draw(); // nothing to draw, nothing read
    decorater->Update();
    decorater->Draw();
    decorater->Load();
    EXPECT_NE(decorater->GetImage(1), nullptr);
}

} // namespace
