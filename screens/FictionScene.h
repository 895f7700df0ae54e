#pragma once

#include <cstdint>

#include "graphics/OwnedBoard.h"
#include "screens/SkippableScene.h"

namespace Scenes {

// The notice shown before the opening movie: fades in over 26 frames, holds
// a little over two seconds, fades out over 26 frames, then hands over to
// "MovieScene" with the opening movie and "TitleScene" after it. A left
// release or Enter starts the fade-out from the alpha reached.
class FictionScene : public SkippableScene {
public:
    static constexpr const char* PictureName = "UI\\fiction.png";
    static constexpr uint32_t HoldMs = 2000;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    int GetPhase() const { return m_phase; }
    int GetAlpha() const;
    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

protected:
    // The fade-out starts from the alpha reached.
    void Skip() override;

private:
    void HandOver();

    int m_phase = 0;
    int m_alpha = 0;
    uint32_t m_holdStart = 0;
    Drawing::OwnedBoard m_board;
};

} // namespace Scenes
