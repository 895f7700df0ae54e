#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A still picture (A) with a second one (B) rising through it from y 300 to
// −300 at one pixel per update, fading out over its first 500 updates and
// starting again every 601. Dust, black smoke and steam differ only in their
// pictures. It stays until the script clears it; argument and position are
// not read.
class RisingSmokeEffect : public Effect {
public:
    static constexpr int Layer = 16;
    static constexpr int32_t StartY = 300;

    ~RisingSmokeEffect() override { RisingSmokeEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return Layer; }

    // The alpha of B at a counter: 255 − min(255, trunc(counter × 0.51)).
    static int32_t RisingAlpha(int64_t counter);

    Drawing::OwnedBoard boardA;
    Drawing::OwnedBoard boardB;
    int64_t counter = 0;

protected:
    RisingSmokeEffect(std::string_view folder, std::string_view still, std::string_view rising)
        : m_folder(folder), m_still(still), m_rising(rising)
    {
    }

private:
    std::string_view m_folder;
    std::string_view m_still;
    std::string_view m_rising;
};

// A smoke's two pictures as its Initialize opens them: the lister each smoke
// registers, so that they are decoded before its tag runs.
template <class Smoke> std::vector<std::string> SmokePictures(const std::string&)
{
    return {std::string(Smoke::Folder) + Smoke::Still, std::string(Smoke::Folder) + Smoke::Rising};
}

} // namespace Effects
