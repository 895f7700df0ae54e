#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSaveHome.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/InputManager.h"

namespace Bench {

// The five services of the game view around a game folder, as the program
// stands them up, with a save home of its own in the temporary folder
// (removed again with the view).
class GameView {
public:
    GameView(const std::string& gameFolder, const std::string& homeTag) : m_saveHome(homeTag)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        files = std::make_unique<IO::FileManager>(gameFolder);
        settings = std::make_unique<Setting::SettingManager>();
        loaded = settings->Load(gameFolder);
        const auto& size = settings->System.Window.Size;
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        graphics->Initialize(nullptr, size.Width, size.Height);
        input = std::make_unique<Input::InputManager>();
        input->Initialize();
    }
    ~GameView()
    {
        input.reset();
        graphics->Release();
        graphics.reset();
        settings.reset();
        files.reset();
    }
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Input::InputManager> input;
    bool loaded = false;

private:
    SaveHome m_saveHome;
};

} // namespace Bench
