#pragma once

#include "effects/Effect.h"

namespace Objects { class ColorBoard; }

namespace Demo {

// The demo's own screen effect, "デモ光": a warm light over the whole screen
// on the layer in front of the characters, fading in and out over 40
// updates; then it reports itself finished. Its light is a colour board that
// it places on its layer and owns.
class DemoLightEffect : public Effects::Effect {
public:
    static constexpr const char* RegisteredName = "デモ光";
    static constexpr int Layer = 16;
    static constexpr int Duration = 40;
    static constexpr uint32_t Colour = 0xFFFFE0A0u;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}
    bool IsFinished() const override { return m_updates >= Duration; }
    int GetLayer() const override { return Layer; }

private:
    Objects::ColorBoard* m_light = nullptr;
    int m_updates = 0;
};

} // namespace Demo
