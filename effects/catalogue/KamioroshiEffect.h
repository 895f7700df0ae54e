#pragma once

#include <array>
#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A descending light over a character's place: twelve additive pictures
// shown in turn for 5 updates each, until cleared. The position names the
// layer whose point centres them.
class KamioroshiEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "神降し";
    static constexpr int32_t PictureCount = 12;
    static constexpr int32_t UpdatesPerPicture = 5;

    ~KamioroshiEffect() override { KamioroshiEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override { ++count; }
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 16; }

    // The picture drawn at the count (0-based).
    int32_t ShownPicture() const { return static_cast<int32_t>((count / UpdatesPerPicture) % PictureCount); }

    // A picture that does not load leaves its slot empty; the others keep
    // their turns.
    std::array<Drawing::OwnedBoard, PictureCount> boards;
    // Grows for as long as the effect lives.
    int64_t count = 0;
};

} // namespace Effects
