/*
 * Plays a movie into a texture board. Open closes any earlier movie and opens path + ".dat" with
 * the graphics device and the mixer. It then wraps the player's texture in a board at the object's
 * position and mutes the player. Update rewinds a looping movie at its end, and Draw draws the
 * board under the mutex the renderer was given. Close runs from Finalize and from the destructor,
 * and it shuts down both the renderer and the board.
 */
#include "objects/MovieBoard.h"

#include <chrono>
#include <thread>

#include "audio/SoundManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"

namespace Objects {

MovieBoard::MovieBoard() = default;

MovieBoard::~MovieBoard() { Close(); }

int MovieBoard::GetWidth() const { return m_board != nullptr ? m_board->GetWidth() : 0; }

int MovieBoard::GetHeight() const { return m_board != nullptr ? m_board->GetHeight() : 0; }

void MovieBoard::Open(const std::string& pathWithoutExtension, bool alphaMovie)
{
    if (pathWithoutExtension.empty())
        return;
    Close();
    auto* graphics = Drawing::DirectXGraphics::GetInstance();
    auto* sounds = Audio::SoundManager::GetInstance();
    // The renderer gets the same mutex that Draw takes, and it gets it before Open.
    m_renderer.SetLock(m_lock);
    if (!m_renderer.Open(graphics != nullptr ? graphics->GetDevice() : nullptr, pathWithoutExtension + ".dat",
                         alphaMovie, sounds != nullptr ? sounds->GetMixer() : nullptr))
        return;
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return;
    // The frame size is passed both as the board's size and as its texture size.
    m_board.Reset(boards->CreateBoardFromD3DTexture(m_renderer.frameWidth, m_renderer.frameHeight, m_renderer.frameWidth,
                                                m_renderer.frameHeight, m_renderer.Player().GetTexture()));
    if (m_board == nullptr)
        return; // the player stays open until the object is finalised
    m_board->quad->alpha = 255;
    // The position is copied once, at open, with the fractions truncated.
    m_board->x = static_cast<int32_t>(x);
    m_board->y = static_cast<int32_t>(y);
    // The player's volume is set to -10000, which keeps the layer silent.
    m_renderer.Player().SetVolume(-10000);
}

bool MovieBoard::WaitFirstFrame()
{
    if (!m_renderer.IsOpen())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstFrameTimeoutMs);
    // Polls every 5 ms, and gives up early when the player ends without rendering a frame.
    while (m_renderer.Player().GetFramesRendered() == 0) {
        if (m_renderer.Player().IsEnded() || std::chrono::steady_clock::now() >= deadline) {
            Debug::DebugManager::Log("MovieBoard: wait first frame failed.\n");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void MovieBoard::Update()
{
    // When loop is 0, the movie plays once and is never rewound.
    if (m_board == nullptr || loop == 0)
        return;
    Platform::MoviePlayer& player = m_renderer.Player();
    // A movie of unknown length (stop time 0) would otherwise restart on
    // every update and never get past its first frame: it restarts once the
    // player has reached its end.
    const double stop = player.GetStopTime();
    // With a stop time of 12.5 s and a position of 12.6 s, the movie rewinds to 0.
    if (stop > 0.0 ? stop <= player.GetCurrentPosition() : player.IsEnded())
        player.PutCurrentPosition(0.0);
}

void MovieBoard::Draw()
{
    if (m_board == nullptr)
        return;
    std::lock_guard<std::mutex> g(*m_lock);
    m_board->Draw(nullptr);
}

void MovieBoard::Finalize() { Close(); }

void MovieBoard::Close()
{
    // When nothing is open there is nothing to close, so repeated calls cost nothing.
    if (m_board == nullptr && !m_renderer.IsOpen())
        return;
    m_renderer.Close();
    m_board.Reset();
}

} // namespace Objects
