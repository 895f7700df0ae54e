#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "graphics/MovieRenderer.h"
#include "graphics/OwnedBoard.h"

namespace Scenes {

// One movie played over the whole game screen, whatever its own frame size:
// the movie scene's and the title's. The player writes frames on its own
// thread under this object's lock; drawing takes the same lock.
class ScreenMovie {
public:
    ScreenMovie() = default;
    ~ScreenMovie() { Close(); }
    ScreenMovie(const ScreenMovie&) = delete;
    ScreenMovie& operator=(const ScreenMovie&) = delete;

    // Opens "<name>.dat" of the movie folder, paused, with its sound at full
    // volume. False, logged, when it cannot be opened (nothing is drawn then).
    bool Open(const std::string& name);
    // Stops the player and releases the board.
    void Close();
    void Run();
    void Stop();
    // True once the movie has played to its end or failed to decode, and at
    // once when none could be opened: a screen waiting for the end must not
    // wait for good.
    bool HasEnded() const;
    bool IsOpen() const { return m_board != nullptr; }
    void Draw();

    Drawing::MovieRenderer& Renderer() { return m_renderer; }
    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

private:
    std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    Drawing::MovieRenderer m_renderer;
    Drawing::OwnedBoard m_board;
};

} // namespace Scenes
