#include "input/InputManager.h"

#include <algorithm>
#include <cstring>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "input/KeyCode.h"
#include <ctime>
#include <filesystem>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/OwnedBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/ImageCodec.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "platform/InputDevice.h"

namespace Input {
namespace {

bool DebugWindowEnabled()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return settings != nullptr && settings->System.DebugWindow != 0;
}

} // namespace

InputManager::InputManager() = default;

InputManager::~InputManager() = default;

bool InputManager::Initialize()
{
    // The window layer's keyboard and mouse always exist; they can only be
    // unreadable for a while (no focus), which the poll handles.
    m_initialized = true;
    return true;
}

void InputManager::Update()
{
    Poll();
    DispatchKeyEvents();
    DispatchMouseEvents();
}

namespace {

// Moves the reported state of one key or button one change towards what the
// device saw. Changes the device counted since the last poll queue up, and
// each poll reports at most one of them, so that a press and a release
// inside one frame come out as a press in this frame and a release in the
// next. `actual` is null when the device could not be read: the queue still
// drains, but nothing new is learnt.
void Advance(uint8_t& reported, int& pending, const uint8_t* actual, uint8_t changes)
{
    if (actual != nullptr) {
        pending += changes;
        // Whatever the count, the reported state must end where the device
        // is (a key released while the window had no focus, a saturated count).
        const bool differs = ((reported ^ *actual) & 0x80) != 0;
        if (((pending & 1) != 0) != differs)
            ++pending;
        if (pending > InputManager::MaxPendingChanges)
            pending -= 2;
    }
    if (pending > 0) {
        reported = (reported & 0x80) != 0 ? 0 : 0x80;
        --pending;
    }
}

} // namespace

void InputManager::Poll()
{
    Platform::InputDevice& device = Platform::InputDevice::Get();

    // Without focus the device is not read; previous := current, so an edge
    // found in the last successful poll is never delivered twice.
    uint8_t keys[256] = {};
    uint8_t keyChanges[256] = {};
    std::memcpy(m_previousKeys, m_currentKeys, sizeof m_currentKeys);
    const bool keyboardRead = device.ReadKeyboard(keys, keyChanges);
    for (int key = 0; key < 256; ++key)
        Advance(m_currentKeys[key], m_pendingKeyChanges[key], keyboardRead ? &keys[key] : nullptr, keyChanges[key]);

    uint8_t buttons[3] = {};
    uint8_t buttonChanges[3] = {};
    int wheel = 0;
    std::memcpy(m_previousButtons, m_currentButtons, sizeof m_currentButtons);
    m_previousCursor = m_currentCursor;
    const bool mouseRead = device.ReadMouse(buttons, buttonChanges, wheel);
    for (int button = 0; button < 3; ++button)
        Advance(m_currentButtons[button], m_pendingButtonChanges[button], mouseRead ? &buttons[button] : nullptr,
                buttonChanges[button]);
    if (mouseRead) {
        m_wheelDelta = wheel;
        m_currentCursor = GetCursorPosition();
    } else {
        m_wheelDelta = 0;
    }
}

void InputManager::DispatchKeyEvents()
{
    ++m_walking;
    for (int key = 0; key < 256; ++key) {
        const bool before = (m_previousKeys[key] & 0x80) != 0;
        const bool now = (m_currentKeys[key] & 0x80) != 0;
        if (!before && now) {
            for (size_t i = 0; i < m_keyboardListeners.size(); ++i)
                if (IKeyboardListener* listener = m_keyboardListeners[i])
                    listener->OnKeyDown(key);
        } else if (before && !now) {
            for (size_t i = 0; i < m_keyboardListeners.size(); ++i)
                if (IKeyboardListener* listener = m_keyboardListeners[i])
                    listener->OnKeyUp(key);
            if (key == DIK_F10 && DebugWindowEnabled())
                SaveScreenshot();
        }
    }
    --m_walking;
    CompactListeners();
}

void InputManager::DispatchMouseEvents()
{
    const Utility::Point point = m_currentCursor;
    auto each = [this](auto&& call) {
        for (size_t i = 0; i < m_mouseListeners.size(); ++i)
            if (IMouseListener* listener = m_mouseListeners[i])
                call(listener);
    };
    auto down = [](const uint8_t* state, int button) { return (state[button] & 0x80) != 0; };

    ++m_walking;
    if (!down(m_previousButtons, 0) && down(m_currentButtons, 0))
        each([&](IMouseListener* l) { l->OnLeftButtonDown(&point); });
    if (down(m_previousButtons, 0) && !down(m_currentButtons, 0))
        each([&](IMouseListener* l) { l->OnLeftButtonUp(&point); });
    if (!down(m_previousButtons, 1) && down(m_currentButtons, 1))
        each([&](IMouseListener* l) { l->OnRightButtonDown(&point); });
    if (down(m_previousButtons, 1) && !down(m_currentButtons, 1))
        each([&](IMouseListener* l) { l->OnRightButtonUp(&point); });
    if (!(m_previousCursor == m_currentCursor))
        each([&](IMouseListener* l) { l->OnMouseMove(&point); });
    if (m_wheelDelta != 0) {
        const int delta = m_wheelDelta;
        each([&](IMouseListener* l) { l->OnWheel(delta); });
    }
    --m_walking;
    CompactListeners();
}

void InputManager::CompactListeners()
{
    if (m_walking != 0)
        return;
    std::erase(m_mouseListeners, nullptr);
    std::erase(m_keyboardListeners, nullptr);
}

void InputManager::AddMouseListener(IMouseListener* listener)
{
    if (listener == nullptr)
        return;
    if (std::find(m_mouseListeners.begin(), m_mouseListeners.end(), listener) == m_mouseListeners.end())
        m_mouseListeners.push_back(listener);
}

size_t InputManager::MouseListenerCount(const IMouseListener* listener) const
{
    return static_cast<size_t>(std::count(m_mouseListeners.begin(), m_mouseListeners.end(), listener));
}

size_t InputManager::KeyboardListenerCount(const IKeyboardListener* listener) const
{
    return static_cast<size_t>(std::count(m_keyboardListeners.begin(), m_keyboardListeners.end(), listener));
}

void InputManager::AddKeyboardListener(IKeyboardListener* listener)
{
    if (listener == nullptr)
        return;
    if (std::find(m_keyboardListeners.begin(), m_keyboardListeners.end(), listener) == m_keyboardListeners.end())
        m_keyboardListeners.push_back(listener);
}

void InputManager::RemoveMouseListener(IMouseListener* listener)
{
    std::replace(m_mouseListeners.begin(), m_mouseListeners.end(), listener, static_cast<IMouseListener*>(nullptr));
    CompactListeners();
}

void InputManager::RemoveKeyboardListener(IKeyboardListener* listener)
{
    std::replace(m_keyboardListeners.begin(), m_keyboardListeners.end(), listener,
                 static_cast<IKeyboardListener*>(nullptr));
    CompactListeners();
}

void InputManager::CurrentView(bool& fullscreen, Utility::Size& backBuffer, Utility::Size& game) const
{
    // The drawing device knows the presentation; without one (tests, a
    // failed device) the state given by SetViewState stands.
    if (const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
        graphics != nullptr && graphics->GetDevice() != nullptr) {
        fullscreen = !graphics->IsWindowed();
        backBuffer = {graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight()};
        game = {graphics->GetGameWidth(), graphics->GetGameHeight()};
        return;
    }
    fullscreen = m_fullscreen;
    backBuffer = m_backBuffer;
    game = m_game;
}

Utility::Point InputManager::GetCursorPosition() const
{
    int x = 0;
    int y = 0;
    const Platform::InputDevice& device = Platform::InputDevice::Get();
    device.GetPointer(x, y);
    bool fullscreen = false;
    Utility::Size backBuffer, game;
    CurrentView(fullscreen, backBuffer, game);
    // The back buffer is in pixels, the pointer in logical units: on a HiDPI
    // screen a window of the game size has a back buffer twice as large.
    const float ratio = device.GetPixelRatio();
    const Utility::Point pixels{static_cast<int32_t>(static_cast<float>(x) * ratio),
                                static_cast<int32_t>(static_cast<float>(y) * ratio)};
    return Drawing::ScreenPlacement::Compute(backBuffer, game).ToGame(pixels);
}

void InputManager::SetCursorPosition(Utility::Point game)
{
    const Utility::Point window = ToWindow(game);
    Platform::InputDevice::Get().WarpPointer(window.x, window.y);
}

Utility::Point InputManager::ToWindow(Utility::Point game) const
{
    bool fullscreen = false;
    Utility::Size backBuffer, gameSize;
    CurrentView(fullscreen, backBuffer, gameSize);
    const Platform::InputDevice& device = Platform::InputDevice::Get();
    const Utility::Point pixels = Drawing::ScreenPlacement::Compute(backBuffer, gameSize).ToScreen(game);
    const float ratio = device.GetPixelRatio();
    return Utility::Point{static_cast<int32_t>(static_cast<float>(pixels.x) / ratio),
                          static_cast<int32_t>(static_cast<float>(pixels.y) / ratio)};
}

void InputManager::SetViewState(bool fullscreen, Utility::Size backBuffer, Utility::Size game)
{
    m_fullscreen = fullscreen;
    m_backBuffer = backBuffer;
    m_game = game;
}

bool InputManager::IsKeyDown(int key) const
{
    return key >= 0 && key < 256 && (m_currentKeys[key] & 0x80) != 0;
}

bool InputManager::IsButtonDown(int button) const
{
    return button >= 0 && button < 3 && (m_currentButtons[button] & 0x80) != 0;
}

void InputManager::SaveScreenshot()
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (files == nullptr || boards == nullptr)
        return;
    const std::string folder = files->GetPath(IO::FolderKind::Module) + "Capture/";
    std::error_code error;
    // The game folder need not ship a "Module" folder: make both levels.
    std::filesystem::create_directories(folder, error);

    char name[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S.png", &local);

    const Drawing::OwnedBoard board(boards->CreateScreenCapture(true));
    if (board == nullptr)
        return;
    if (board->texture != nullptr && board->texture->GetDeviceTexture() != nullptr) {
        const Platform::TexturePtr& texture = board->texture->GetDeviceTexture();
        Platform::LockedRect rect;
        if (texture->LockRect(rect, nullptr, Platform::RasterTexture::LockReadOnly) == Platform::GfxResult::Ok) {
            if (!Platform::ImageCodec::SavePng(folder + name, static_cast<const uint32_t*>(rect.bits),
                                               texture->Width(), texture->Height(), rect.pitch))
                Debug::DebugManager::LogF("InputManager: save screenshot failed.(%s)\n", name);
            texture->UnlockRect();
        }
    }
}

} // namespace Input
