#pragma once

#include <cstdint>
#include <string>

#include "objects/Object.h"
#include "objects/Text.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// The name of the current place on a plate at the top-left corner of the
// screen: fading in, holding for three seconds, fading out. The scenario's
// place command makes a fresh plate for every name.
class Place : public Object {
public:
    enum State { Hidden = 0, Holding = 1, FadingIn = 2, FadingOut = 3 };
    // The sheet the plate is cut from, below the texture folder.
    static constexpr const char* PlatePicture = "UI/adv_00.png";

    Place();
    ~Place() override;

    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    // The plate and its text stand at fixed screen places; neither the parent
    // nor the object's own position moves them.
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override;

    void Show(const std::string& placeName);

    int state = Hidden;
    Drawing::OwnedBoard plate;
    Text text;
    uint32_t holdClock = 0;
    // The plate's own alpha, given to the board and every letter.
    int plateAlpha = 0;

private:
    void ApplyAlpha(int a);
};

} // namespace Objects
