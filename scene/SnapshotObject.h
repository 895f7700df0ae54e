#pragma once

#include "objects/Object.h"
#include "graphics/OwnedBoard.h"

namespace Drawing { class TextureBoard; }

namespace Scenes {

// The cross-fade snapshot: the last drawn frame on a board of the game size,
// drawn over the new scene with a falling alpha.
class SnapshotObject : public Objects::Object {
public:
    // Takes the board over; it goes back to the board manager at Finalize.
    explicit SnapshotObject(Drawing::TextureBoard* board);
    ~SnapshotObject() override;

    // A snapshot of the off-screen screen; null when the capture fails.
    static SnapshotObject* Capture();

    int GetWidth() const override;
    int GetHeight() const override;
    void Finalize() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

private:
    Drawing::OwnedBoard m_board;
};

} // namespace Scenes
