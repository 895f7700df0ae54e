#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "objects/Animation.h"
#include "objects/Board.h"
#include "objects/IAnimationOwner.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Controls {

// A decorative picture with frame animations of its own. It fades in and
// out, drifts at a constant speed (the object's moveX, moveY) and wraps
// around to where it came in, and reports a click when it carries a jump
// target.
class Accessory : public Control, public Objects::IAnimationOwner {
public:
    enum FadeMode { NoFade = 0, FadeIn = 1, FadeOut = 2 };

    Accessory();
    ~Accessory() override;

    int GetWidth() const override { return board.w; }
    int GetHeight() const override { return board.h; }
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void RestartAnimations() override;

    Objects::Animation* GetAnimation(int index) const;
    Objects::Animation* FindAnimation(const std::string& animationName) const;
    // Computes where a moving accessory leaves and comes back, from the start
    // point, the motion, its size and the game screen. Call after placing it.
    void SetupMotion();
    // The accessory's own click test: only with a jump block, without the offset.
    bool InsideClickArea(const Utility::Point* cursor) const;

    int fadeMode = NoFade;
    // Alpha change per frame; 0 means all at once.
    int fadeStep = 0;
    // Below the texture folder's "Accessory/".
    std::string imageFile;
    Objects::Board board;
    std::vector<std::unique_ptr<Objects::Animation>> animations;
    float startX = 0.0f;
    float startY = 0.0f;
    std::string jumpFile;
    std::string jumpBlock;
    float reentryX = 0.0f;
    float reentryY = 0.0f;
    float exitX = 0.0f;
    float exitY = 0.0f;

    Drawing::TextureBoard* GetPicture() const { return m_picture.Get(); }

private:
    void ReleasePicture();

    Drawing::OwnedBoard m_picture;
};

} // namespace Controls
