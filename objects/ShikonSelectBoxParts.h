#pragma once

#include <cstdint>

#include "objects/SelectBoxParts.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

class BoardObject;

// One box of the four-soul choice list: a jewel picture whose frame follows
// the pointer and the choice, tied to one of the four souls or to none. The
// box is hit where its layout's "collision_dummy" picture lies, and a click
// raises Click on the box itself (the list listens to it). A chosen box
// flashes its jewel with an additive copy.
class ShikonSelectBoxParts : public SelectBoxParts {
public:
    static const char* const BoxLayoutName;   // "ADV_magatamaselect_Box"
    static const char* const JewelChildName;  // "adv_magatamaselect"
    static const char* const HitChildName;    // "collision_dummy"

    enum Mode : int { Normal = 0, Hovered = 1, Chosen = 2 };
    // Souls, in the order the texture tables use.
    enum Soul : int { NoSoul = -1, Sachi = 0, Nigi = 1, Ara = 2, Kushi = 3 };
    static constexpr int JewelFrameHeight = 68;
    // Alpha per update of the chosen jewel's flash.
    static constexpr int FlashStep = 8;

    ShikonSelectBoxParts();
    ~ShikonSelectBoxParts() override;

    // The plain box's layout and text over the four-soul box layout, then
    // the normal jewel.
    void Initialize() override;
    // Releases the layout, the text's letters and the flash board.
    void Finalize() override;
    // While visible: the layout, the text, then the chosen jewel's flash.
    void Update() override;
    // While visible: the layout and the text as the plain box, then the flash.
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    // Inside the "collision_dummy" picture's rectangle (right and bottom
    // edges outside); never without that picture.
    int HitTest(const Utility::Point* cursor) const override;

    // A release over an enabled box chooses it.
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    // An enabled box is hovered while the pointer is over it.
    void OnMouseMove(const Utility::Point* cursor) override;

    // Chosen by the player: the chosen jewel, then Click.
    void Choose();
    // The mode and the jewel frame that shows it.
    void SetMode(int newMode);
    // Shows the jewel frame of the mode; the first time the box is chosen it
    // also makes the flash board.
    void RefreshPicture();
    BoardObject* GetJewel() const;
    Drawing::TextureBoard* GetFlashBoard() const { return flashBoard.Get(); }

    // The chosen jewel frame of a soul (NoSoul: the hovered frame's place).
    static void ChosenFramePosition(int soul, int& u, int& v);

    // Set before Initialize.
    int32_t soul = NoSoul;
    int32_t mode = Normal;
    int32_t enabled = 1;
    int32_t flashStep = 0;

private:
    void ReleaseFlash();

    Drawing::OwnedBoard flashBoard;
};

} // namespace Objects
