#pragma once

#include "effects/ExchangeEffect.h"

namespace Objects { class BoardObject; }

namespace Demo {

// The demo's own scene transition, "デモ場面転換": a dark curtain falls over
// the screen, lets the scenario change the picture underneath once it
// covers it, and lifts again by itself, so no closing tag is needed.
class DemoCurtainEffect : public Effects::ExchangeEffect {
public:
    static constexpr const char* RegisteredName = "デモ場面転換";
    static constexpr int FallFrames = 12;
    static constexpr uint32_t Colour = 0xFF101828u;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}

private:
    Objects::BoardObject* m_curtain = nullptr;
    int m_updates = 0;
};

} // namespace Demo
