#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
    GameView(const std::string& gameFolder, const std::string& homeTag)
    {
        m_home = std::filesystem::temp_directory_path() / ("qvbench-" + homeTag + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_home);
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previousHome = previous;
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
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
        if (m_previousHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previousHome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Input::InputManager> input;
    bool loaded = false;

private:
    std::filesystem::path m_home;
    std::string m_previousHome;
};

} // namespace Bench
