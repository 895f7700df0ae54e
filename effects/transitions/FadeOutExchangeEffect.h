#pragma once

#include <cstdint>

#include "effects/transitions/ExchangePartners.h"

namespace Objects { class BoardObject; }

namespace Effects {

// The slow black-out: the frozen picture fades away over a black board in
// 52 updates; after the End tag the black fades away over the new scene.
class FadeOutExchangeEffect final : public ExchangeEffect {
public:
    static constexpr const char* RegisteredName = "ゆっくり暗転エフェクト";

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}

    Objects::BoardObject* GetBlackObject() const { return m_blackObject; }

    int32_t step = 5;
    int32_t reveal = 0;

private:
    Objects::BoardObject* m_blackObject = nullptr;
};

class FadeOutExchangeStartEffect final : public ExchangeStartEffect<FadeOutExchangeEffect> {};

// The reveal can only start on a screen that is black. An End tag that comes
// while the picture still darkens (the Start name not waited for) is kept
// and made in the first update that finds the cover complete.
class FadeOutExchangeEndEffect final : public ExchangeEndEffect<FadeOutExchangeEffect> {
    void Request(FadeOutExchangeEffect& main) override
    {
        m_pending = true;
        FollowUp(main);
    }
    void FollowUp(FadeOutExchangeEffect& main) override
    {
        if (m_pending && main.phase == 1 && main.finished == 0 && main.GetBlackObject() != nullptr) {
            main.reveal = 1;
            m_pending = false;
        }
    }
    bool m_pending = false;
};

} // namespace Effects
