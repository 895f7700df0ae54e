#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/InputManager.h"

namespace Bench {

namespace fs = std::filesystem;

// The five services of the game view around the demo game, as in the
// program, with the save folder below a temporary home: what a scene
// manager needs to start the engine in-process.
class GameView {
public:
    GameView()
    {
        m_home = fs::temp_directory_path() / ("qvbench-game-" + std::to_string(::getpid()));
        fs::create_directories(m_home);
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previousHome = previous;
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        files = std::make_unique<IO::FileManager>(QV_GAME_DIR);
        settings = std::make_unique<Setting::SettingManager>();
        loaded = settings->Load(QV_GAME_DIR);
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
        if (m_previousHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previousHome.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Input::InputManager> input;
    bool loaded = false;

private:
    fs::path m_home;
    std::string m_previousHome;
};

} // namespace Bench
