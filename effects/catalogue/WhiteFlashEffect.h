#pragma once

#include "effects/catalogue/ColorFlashEffect.h"

namespace Effects {

// A white flash over the backgrounds only, under the standing characters.
// The argument is not read.
class WhiteFlashEffect : public ColorFlashEffect {
public:
    static constexpr const char* RegisteredName = "画面フラッシュ白";

    void Initialize() override { MakeBoard(0xFFFFFFFFu); }
    int GetLayer() const override { return 2; }
};

} // namespace Effects
