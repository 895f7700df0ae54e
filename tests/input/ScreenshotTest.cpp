/*
 * Checks that pressing F10 saves a PNG capture under the game folder's Module/Capture only when
 * the debug-window setting is on, while keyboard listeners get the key release either way. The
 * fixture builds a temporary game directory, a 64 x 36 main window marked as focused, a graphics
 * device reset to that size, and an input manager with a counting listener. PressF10 pushes an SDL
 * key-down and then a key-up event, draining the platform queue and calling input.Update after
 * each, so each call produces exactly one release.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "input/IKeyboardListener.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "platform/Events.h"
#include "platform/InputDevice.h"
#include "platform/Window.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts only F10 releases, so any other key that reaches the listener leaves the count unchanged.
struct KeyCount : Input::IKeyboardListener {
    int ups = 0;
    void OnKeyUp(int key) override { ups += key == Input::DIK_F10 ? 1 : 0; }
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("shot", {64, 36}, Platform::Window::Kind::Main));
        // Registers the window as the main one and as focused before any key event is pushed;
        // PressF10 tags its events with this same window id.
        Platform::InputDevice::Get().SetMainWindowId(window.GetId());
        Platform::InputDevice::Get().SetFocused(true);
        graphics.Initialize(nullptr, 64, 36);
        ASSERT_TRUE(graphics.Reset());
        input.AddKeyboardListener(&keys);
    }
    void TearDown() override { graphics.Release(); }

    void PressF10()
    {
        // One pass per edge, down first and then up, with the queue drained and input updated in
        // between so the two edges land in separate updates.
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = window.GetId();
            e.key.keysym.scancode = SDL_SCANCODE_F10;
            SDL_PushEvent(&e);
            Platform::Event event;
            while (Platform::PollEvent(event)) {
            }
            input.Update();
        }
    }
    std::vector<std::filesystem::path> Captures() const
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        // The error_code overload yields no entries instead of throwing when the capture folder
        // does not exist yet, as in the first half of the test.
        for (const auto& entry : std::filesystem::directory_iterator(game.Path() / "Module/Capture", error))
            files.push_back(entry.path());
        return files;
    }

    Testing::TempDir game;
    Platform::VideoSystem video;
    Platform::Window window;
    IO::FileManager files{game.Str()};
    Setting::SettingManager settings;
    Drawing::DirectXGraphics graphics;
    Drawing::TextureBoardManager boards;
    Input::InputManager input;
    KeyCount keys;
};

} // namespace

TEST_F(ScreenshotTest, F10SavesThePictureOnlyWithTheDebugWindowSetting)
{
    settings.System.DebugWindow = 0;
    PressF10();
    EXPECT_EQ(keys.ups, 1); // the listeners get the key either way
    EXPECT_TRUE(Captures().empty());

    settings.System.DebugWindow = 1;
    PressF10();
    EXPECT_EQ(keys.ups, 2);
    const auto captured = Captures();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].extension(), ".png");
    EXPECT_EQ(captured[0].stem().string().size(), 14u); // %Y%m%d%H%M%S
    const std::string bytes = Testing::ReadFile(captured[0]);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one signature byte followed by the letters PNG.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}
