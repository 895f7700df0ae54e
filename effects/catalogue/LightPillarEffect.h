#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A pillar of light: thirteen pictures, one per frame, then the last held
// until the script clears the effect. Argument and position are not read.
class LightPillarEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "光の柱";
    static constexpr int Layer = 16;
    static constexpr int32_t PictureCount = 13;

    ~LightPillarEffect() override { LightPillarEffect::Finalize(); }

    void Initialize() override { LoadNext(); }
    void Finalize() override;
    void Update() override;
    void Draw() override { board.Draw(); }
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return Layer; }
    // Brought back by a load, it shows the picture it holds at once.
    void SkipRunUp() override;

    Drawing::OwnedBoard board;
    int32_t finished = 0;
    int32_t nextPicture = 0;

private:
    void LoadNext();
};

} // namespace Effects
