/*
 * Plays one movie file onto a texture board the size of the game window. Open resolves the file,
 * opens the renderer with the graphics device, the sound mixer and a shared lock, then wraps the
 * renderer's texture in a board. Run and Stop drive the player, and Draw draws the board while
 * holding the same lock.
 */
#include "screens/ScreenMovie.h"

#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "screens/ScreenSupport.h"

namespace Scenes {

bool ScreenMovie::Open(const std::string& name)
{
    // Closing first allows Open to be called again on a movie that is already open.
    Close();
    const std::string path = MovieFilePath(name);
    if (path.empty()) {
        Debug::DebugManager::Log("ムービーファイルの読み込みに失敗しました。(" + name + ".dat)\n");
        return false;
    }
    auto* graphics = Drawing::DirectXGraphics::GetInstance();
    auto* sounds = Audio::SoundManager::GetInstance();
    // The lock is given to the renderer before it opens, so the renderer's frame writes and Draw
    // share it from the first frame.
    m_renderer.SetLock(m_lock);
    if (!m_renderer.Open(graphics != nullptr ? graphics->GetDevice() : nullptr, path, false,
                         sounds != nullptr ? sounds->GetMixer() : nullptr))
        return false;
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (boards == nullptr || settings == nullptr) {
        // Whenever no board can be made, the renderer is closed again, so IsOpen and HasEnded both
        // report the failure.
        m_renderer.Close();
        return false;
    }
    // Board and texture sizes alike: the frame is stretched over the screen.
    const int width = settings->System.Window.Size.Width;
    const int height = settings->System.Window.Size.Height;
    m_board.Reset(boards->CreateBoardFromD3DTexture(width, height, width, height, m_renderer.Player().GetTexture()));
    if (m_board == nullptr) {
        m_renderer.Close();
        return false;
    }
    m_board.SetAlpha(255);
    return true;
}

void ScreenMovie::Close()
{
    m_renderer.Close();
    m_board.Reset();
}

void ScreenMovie::Run()
{
    if (m_renderer.IsOpen())
        m_renderer.Player().Run();
}

void ScreenMovie::Stop()
{
    if (m_renderer.IsOpen())
        m_renderer.Player().Stop();
}

bool ScreenMovie::HasEnded() const
{
    return m_board == nullptr || !m_renderer.IsOpen() || m_renderer.Player().IsEnded();
}

void ScreenMovie::Draw()
{
    if (m_board == nullptr)
        return;
    std::lock_guard<std::mutex> guard(*m_lock);
    m_board.Draw();
}

} // namespace Scenes
