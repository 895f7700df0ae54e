#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/FPSManager.h"

namespace IO { class FileManager; }
namespace Setting { class SettingManager; }
namespace Input { class InputManager; }
namespace Drawing { class DirectXGraphics; }
namespace Scenes { class SceneManager; }

class CMainFrame;

// The game view inside the main frame. It creates and destroys the core
// services in a fixed order and runs one frame per due tick of the pacer:
// input, update, draw. Everything runs on the main thread.
class CChildView {
public:
    CChildView();
    ~CChildView();
    CChildView(const CChildView&) = delete;
    CChildView& operator=(const CChildView&) = delete;

    // The game folder; empty means the executable's folder. Set before start-up.
    void SetGameFolder(std::string folder) { m_gameFolder = std::move(folder); }
    // Runs on the new scene manager before its start-up: tests register
    // their scenes there, ahead of the game's (the first creator of a name
    // wins).
    void SetSceneManagerHook(std::function<void(Scenes::SceneManager&)> hook) { m_sceneManagerHook = std::move(hook); }

    // Creation of the view: StartUp. False when the game cannot run (its
    // settings cannot be read); the caller then ends the program cleanly.
    bool OnCreate(CMainFrame* frame);
    // Destruction of the view: ShutDown.
    void OnDestroy();

    // Creates the file manager, the settings, the drawing device, the input
    // manager and the scene manager (which creates everything else), then
    // arms the pacer. `frame` may be null (tests run the view without a window).
    bool StartUp(CMainFrame* frame);
    // Stores the player's state and deletes every service, in reverse order.
    void ShutDown();
    // One idle pass: runs a frame when the pacer says one is due. Anything
    // thrown out of a frame is caught and discarded; the next frame runs.
    void Tick();

    Scenes::SceneManager* GetSceneManager() const { return m_sceneManager.get(); }
    Times::FPSManager& GetPacer() { return m_pacer; }
    bool IsStarted() const { return m_started; }
    // Frames run since start-up.
    long GetFrameCount() const { return m_frameCount; }

private:
    std::string m_gameFolder;
    std::function<void(Scenes::SceneManager&)> m_sceneManagerHook;
    bool m_started = false;
    std::unique_ptr<IO::FileManager> m_fileManager;
    std::unique_ptr<Setting::SettingManager> m_settings;
    std::unique_ptr<Drawing::DirectXGraphics> m_graphics;
    std::unique_ptr<Input::InputManager> m_input;
    std::unique_ptr<Scenes::SceneManager> m_sceneManager;
    Times::FPSManager m_pacer;
    long m_frameCount = 0;
};
