#include "graphics/DirectXGraphics.h"

#include <algorithm>
#include <cstring>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "graphics/PictureCache.h"
#include "graphics/Screen.h"
#include "graphics/Texture.h"
#include "platform/RasterThreadPool.h"
#include "util/TransitionCalculator.h"

namespace Drawing {

DirectXGraphics::DirectXGraphics() = default;

DirectXGraphics::~DirectXGraphics() { Release(); }

Platform::DisplayMode DirectXGraphics::Desktop() const
{
    if (m_hasDesktopOverride)
        return m_desktopOverride;
    Platform::DisplayMode mode = Platform::RasterDevice::DesktopMode(m_window);
    if (mode.width <= 0 || mode.height <= 0) {
        mode.width = m_gameWidth;
        mode.height = m_gameHeight;
    }
    return mode;
}

void DirectXGraphics::ClearDeviceReady()
{
    if (m_clearDeviceReady)
        m_clearDeviceReady();
}

bool DirectXGraphics::Initialize(SDL_Window* window, int gameWidth, int gameHeight)
{
    m_gameWidth = gameWidth;
    m_gameHeight = gameHeight;
    m_window = window;
    // On Windows the device came from one of four creation attempts (hardware
    // or software device, hardware or software vertex processing) on a 32-bit
    // desktop. Here there is one device, the software rasterizer, and every
    // surface is 32-bit whatever the desktop.
    m_params = {};
    m_params.backBufferWidth = gameWidth;
    m_params.backBufferHeight = gameHeight;
    m_params.windowed = true;
    m_backBufferWidth = gameWidth;
    m_backBufferHeight = gameHeight;
    if (gameWidth <= 0 || gameHeight <= 0)
        return false;
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
        m_backgroundColor = static_cast<uint32_t>(settings->System.BackgroundColor);
    m_device = std::make_unique<Platform::RasterDevice>(window, m_params);
    // Large passes are shared among the machine's threads (QV_DRAW_THREADS
    // overrides); the picture is the same bytes whatever the count.
    m_device->SetThreadCount(Platform::RasterThreadPool::ChooseThreadCount());
    m_screen = std::make_unique<Screen>();
    m_screen->Create(m_device.get());
    m_movies = std::make_unique<Platform::MoviePrefetch>();
    m_pictures.reset();
    m_pictures = std::make_unique<PictureCache>(PictureCache::BoundFromEnvironment(),
                                                PictureCache::DeviceDecoder(m_device.get()));
    // The rule-image wipe loads its rule pictures through the texture loader,
    // which knows the folders and the archives.
    Utility::TransitionCalculator::SetRuleLoader([](const std::string& name) -> Platform::TexturePtr {
        const IO::FileManager* files = IO::FileManager::GetInstance();
        const std::string path = files != nullptr ? files->GetPath(IO::FolderKind::Texture) + name : name;
        Texture rule;
        if (!rule.Load(path))
            return nullptr;
        return rule.GetDeviceTexture();
    });
    return true;
}

void DirectXGraphics::SetWindowedParameters()
{
    m_params.backBufferWidth = m_gameWidth;
    m_params.backBufferHeight = m_gameHeight;
    m_params.windowed = true;
    m_backBufferWidth = m_gameWidth;
    m_backBufferHeight = m_gameHeight;
    ClearDeviceReady();
}

bool DirectXGraphics::SetFullscreenParameters()
{
    const Platform::DisplayMode desktop = Desktop();
    // Full screen runs only at the desktop resolution, and only when the
    // desktop is at least the game size both ways; the mode is never changed.
    if (desktop.width >= m_gameWidth && desktop.height >= m_gameHeight) {
        m_params.backBufferWidth = desktop.width;
        m_params.backBufferHeight = desktop.height;
        m_params.windowed = false;
        m_backBufferWidth = desktop.width;
        m_backBufferHeight = desktop.height;
        ClearDeviceReady();
        return true;
    }
    Debug::DebugManager::Log("フルスクリーン化できません");
    SetWindowedParameters();
    return false;
}

bool DirectXGraphics::Reset()
{
    if (m_device == nullptr)
        return false;
    const Platform::GfxResult level = m_device->TestCooperativeLevel();
    if (level == Platform::GfxResult::DeviceLost) {
        Debug::DebugManager::Log("reset:D3DERR_DEVICELOST\n");
        return false;
    }
    if (level != Platform::GfxResult::Ok && level != Platform::GfxResult::DeviceNotReset) {
        Debug::DebugManager::Log("reset:other result\n");
        return false;
    }
    if (level == Platform::GfxResult::DeviceNotReset)
        Debug::DebugManager::Log("reset:D3DERR_DEVICENOTRESET\n");
    if (m_screen != nullptr)
        m_screen->ReleaseRenderTarget();
    if (m_fullscreenPreference)
        SetFullscreenParameters();
    else
        SetWindowedParameters();
    const Platform::GfxResult reset = m_device->Reset(m_params);
    if (reset == Platform::GfxResult::Ok) {
        // The back buffer is whatever the display gave (a full-screen window
        // may differ from the desktop mode we asked for).
        int w = 0, h = 0;
        if (m_device->GetOutputSize(w, h) && w > 0 && h > 0) {
            m_backBufferWidth = w;
            m_backBufferHeight = h;
        }
    }
    const bool created = m_screen != nullptr && m_screen->CreateRenderTarget(m_device.get());
    // Ready only when both the reset and the new render target succeeded.
    return reset == Platform::GfxResult::Ok && created;
}

Platform::TexturePtr DirectXGraphics::CaptureScreen(bool withAlpha)
{
    if (m_device == nullptr || m_screen == nullptr || m_screen->GetRenderTarget() == nullptr)
        return nullptr;
    const Platform::TexturePtr& target = m_screen->GetRenderTarget();
    Platform::TexturePtr result;
    if (m_device->CreateTexture(m_gameWidth, m_gameHeight, Platform::UsageNone,
                                withAlpha ? Platform::PixelFormat::A8R8G8B8 : Platform::PixelFormat::X8R8G8B8,
                                Platform::Pool::Managed, result) != Platform::GfxResult::Ok)
        return nullptr;
    // The render target is already in memory: it is read in place (its
    // pending draws flushed by the lock) where a graphics card needed a copy
    // into system memory first, which would cost a second screen-sized
    // picture and copy on the frame that starts a transition.
    Platform::LockedRect in;
    Platform::LockedRect out;
    if (!target->IsRenderTarget() ||
        target->LockRect(in, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok)
        return nullptr;
    // Every pixel is written: its pages come at once.
    result->PrepareWholeWrite();
    if (result->LockRect(out) != Platform::GfxResult::Ok) {
        target->UnlockRect();
        return nullptr;
    }
    // Row by row with both pitches, over the area both surfaces have.
    const int w = std::min(target->Width(), result->Width());
    const int h = std::min(target->Height(), result->Height());
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in.bits) +
                                                          static_cast<size_t>(y) * static_cast<size_t>(in.pitch));
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out.bits) +
                                              static_cast<size_t>(y) * static_cast<size_t>(out.pitch));
        for (int x = 0; x < w; ++x)
            d[x] = s[x] | 0xFF000000u;
    }
    result->UnlockRect();
    target->UnlockRect();
    return result;
}

void DirectXGraphics::StopWorkers()
{
    if (m_pictures != nullptr)
        m_pictures->StopWorker();
    if (m_movies != nullptr)
        m_movies->Stop();
}

void DirectXGraphics::Release()
{
    // The worker stops before the device it creates textures on goes.
    m_pictures.reset();
    m_movies.reset();
    if (m_screen != nullptr) {
        m_screen->ReleaseRenderTarget();
        m_screen.reset();
    }
    m_device.reset();
}

} // namespace Drawing
