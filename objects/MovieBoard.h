#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "graphics/MovieRenderer.h"
#include "objects/Object.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// A movie on a layer: the logo and opening movies, looping backgrounds and
// the transparent overlays of some effects. Always silent; the movie scenes
// that want its sound drive a renderer of their own.
class MovieBoard : public Object {
public:
    // How long WaitFirstFrame waits for a movie that never shows a frame.
    static constexpr int kFirstFrameTimeoutMs = 2000;

    MovieBoard();
    ~MovieBoard() override;

    int GetWidth() const override;
    int GetHeight() const override;
    void Initialize() override {}
    void Finalize() override;
    // Restarts a looping movie once it has reached its end.
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override { (void)parent; }
    void Draw() override;

    // Opens path + ".dat" and makes the board; the caller then sets the loop
    // flag and runs the movie. An empty path does nothing.
    void Open(const std::string& pathWithoutExtension, bool alphaMovie);
    // Returns once the first frame is in the texture, or after
    // kFirstFrameTimeoutMs with a logged error; at once when no movie is open.
    bool WaitFirstFrame();

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }
    Drawing::MovieRenderer& Renderer() { return m_renderer; }

    int32_t loop = 0;

private:
    void Close();

    Drawing::OwnedBoard m_board;
    std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    Drawing::MovieRenderer m_renderer;
};

} // namespace Objects
