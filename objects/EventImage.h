#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/Object.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// One row of the event-picture unlock table: showing the picture sets the
// system variable that unlocks it in the gallery.
struct EventPictureUnlock {
    std::string_view picture;
    std::string_view variable;
};

// The full-screen event picture, fading in and out on its board's alpha.
class EventImage : public Object {
public:
    enum FadeState { FadeNone = 0, FadeIn = 1, FadeOut = 2 };

    // The size every event picture is shown at.
    static constexpr int Width = 1024;
    static constexpr int Height = 576;

    EventImage();
    ~EventImage() override;

    // Loads the picture (a full path) onto a new board at alpha 0 with fade
    // step 16; an empty path is ignored. The state is left for the caller,
    // who starts the fade by setting FadeIn.
    void SetImage(const std::string& path);
    void Update() override;
    void Finalize() override;
    // Drawn at its own position only: a parent's transform is not applied,
    // and the board's alpha (not the object's) carries the fade.
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // Sets the unlock variable of the first table row naming the picture file.
    static void MarkSeen(std::string_view pictureFile);
    // The unlock variable of a picture file; empty when the table has none.
    static std::string_view UnlockVariable(std::string_view pictureFile);
    // The table, ended by a row of two empty names.
    static const EventPictureUnlock* UnlockTable();

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

    int32_t fadeState = FadeNone;
    int32_t fadeStep = 0;

private:
    Drawing::OwnedBoard m_board;
};

} // namespace Objects
