#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/MoviePrefetch.h"
#include "platform/RasterDevice.h"
#include "util/Singleton.h"

struct SDL_Window;

namespace Drawing {

class PictureCache;
class Screen;

// The single owner of the drawing device. Chooses the presentation for a
// window of the game size or for full screen at the desktop size, resets the
// device when the scene manager asks, captures the off-screen screen, and owns
// that screen.
class DirectXGraphics : public Utility::Singleton<DirectXGraphics> {
public:
    DirectXGraphics();
    ~DirectXGraphics() override;

    // window may be null: the engine then draws off screen (tests, headless).
    bool Initialize(SDL_Window* window, int gameWidth, int gameHeight);
    void SetWindowedParameters();
    bool SetFullscreenParameters();
    bool Reset();
    // A new texture with the off-screen screen's current picture, alpha 255
    // in every pixel; null on failure.
    Platform::TexturePtr CaptureScreen(bool withAlpha);
    void Release();

    Platform::RasterDevice* GetDevice() const { return m_device.get(); }
    const Platform::PresentParameters& GetPresentParameters() const { return m_params; }
    bool IsWindowed() const { return m_params.windowed; }
    int GetBackBufferWidth() const { return m_backBufferWidth; }
    int GetBackBufferHeight() const { return m_backBufferHeight; }
    int GetGameWidth() const { return m_gameWidth; }
    int GetGameHeight() const { return m_gameHeight; }
    Screen* GetScreen() const { return m_screen.get(); }
    // Every picture file's decoded picture, and the worker that decodes
    // ahead; lives with the device.
    PictureCache* GetPictureCache() const { return m_pictures.get(); }
    // Movies opened ahead of their showing.
    Platform::MoviePrefetch* GetMoviePrefetch() const { return m_movies.get(); }
    // Stops the picture decode worker and the movie opener: the engine's
    // shutdown does, before the archives and files they read go.
    void StopWorkers();

    // The player's full-screen preference, read by Reset and Screen::Present.
    // The preference service sets it when it loads or applies the options.
    void SetFullscreenPreference(bool fullscreen) { m_fullscreenPreference = fullscreen; }
    bool GetFullscreenPreference() const { return m_fullscreenPreference; }
    // Clears the scene manager's device-ready flag; the scene manager installs
    // it, since the device knows nothing of scenes.
    void SetDeviceReadyClearer(std::function<void()> clear) { m_clearDeviceReady = std::move(clear); }
    // Asks the next frame to reset the device (applying a window or full-screen change).
    void ClearDeviceReady();
    // The colour the screen is cleared to each frame (System/BackgroundColor;
    // the top byte never matters).
    void SetBackgroundColor(uint32_t color) { m_backgroundColor = color; }
    uint32_t GetBackgroundColor() const { return m_backgroundColor; }
    // Overrides the desktop mode (tests of the full-screen rules).
    void SetDesktopModeForTesting(const Platform::DisplayMode& mode) { m_desktopOverride = mode; m_hasDesktopOverride = true; }

private:
    Platform::DisplayMode Desktop() const;

    std::unique_ptr<Platform::RasterDevice> m_device;
    Platform::PresentParameters m_params;
    int m_backBufferWidth = 0;
    int m_backBufferHeight = 0;
    int m_gameWidth = 0;
    int m_gameHeight = 0;
    std::unique_ptr<Screen> m_screen;
    std::unique_ptr<PictureCache> m_pictures;
    std::unique_ptr<Platform::MoviePrefetch> m_movies;
    SDL_Window* m_window = nullptr;
    bool m_fullscreenPreference = false;
    uint32_t m_backgroundColor = 0;
    std::function<void()> m_clearDeviceReady;
    Platform::DisplayMode m_desktopOverride;
    bool m_hasDesktopOverride = false;
};

} // namespace Drawing
