#pragma once

#include <cstdint>

#include "effects/EffectKeyframeTable.h"

namespace Effects {

// One speed line: a sprite moved by a velocity rather than a table.
struct SpeedLine : KeyframeSprite {
    float vx = 45.0f;
    float vy = 0.0f;
    float rotation = 0.0f;
};

// Fifty horizontal speed lines racing left to right behind the characters
// ("エフェクト下"), until the script clears the effect.
class RunEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "疾走";
    static constexpr int Layer = 2;
    static constexpr int LineCount = 50;
    static constexpr int LineWidth = 256;
    static constexpr int LineHeight = 32;
    static constexpr int32_t LineAlpha = 200;

    enum LineState { Starting = 0, Moving = 1 };

    ~RunEffect() override { RunEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override { list.Draw(); }
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return Layer; }

    SpeedLine& Line(size_t i) const { return static_cast<SpeedLine&>(*list.sprites[i]); }

    // Every sprite of the list is a SpeedLine.
    KeyframeSpriteList list;

private:
    static void Place(SpeedLine& line);
};

} // namespace Effects
