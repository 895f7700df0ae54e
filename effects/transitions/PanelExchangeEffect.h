#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "effects/transitions/ExchangePartners.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Black 50 x 50 panels appear in random order, five an update, over the live
// scene, and vanish again in the order they appeared after the End tag.
class PanelExchangeEffect final : public ExchangeEffect {
public:
    static constexpr const char* RegisteredName = "パネル場面転換エフェクト";
    static constexpr int PanelSize = 50;
    static constexpr int PanelsPerUpdate = 5;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;

    // Fills the queue with every panel in an order drawn from the engine's
    // generator; called by the Start partner.
    void Prepare();

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // Panel indices (row-major) on screen, in the order they appeared.
    std::vector<int> GetShown() const { return {m_shown.begin(), m_shown.end()}; }
    // The order in which a shuffle of `count` panels lets them appear.
    static std::vector<int> ShuffledOrder(int count);

private:
    std::vector<Drawing::OwnedBoard> m_panels;
    std::deque<int> m_shown;
    std::deque<int> m_queue;
    int m_columns = 0;
    int m_rows = 0;
};

class PanelExchangeStartEffect final : public ExchangeStartEffect<PanelExchangeEffect> {
public:
    PanelExchangeStartEffect() { phase = 0; }

private:
    void Prepare(PanelExchangeEffect& main) override { main.Prepare(); }
};

class PanelExchangeEndEffect final : public ExchangeEndEffect<PanelExchangeEffect> {
    void Request(PanelExchangeEffect& main) override { main.phase = 2; }
};

} // namespace Effects
