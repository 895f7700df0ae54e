#include "effects/transitions/PanelExchangeEffect.h"

#include <numeric>
#include <utility>

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "util/Random.h"

namespace Effects {
namespace {

const FamilyRegistrar<PanelExchangeEffect, PanelExchangeStartEffect, PanelExchangeEndEffect>
    s_registerPanelExchange("パネル場面転換開始", "パネル場面転換終了");

constexpr uint32_t kPanelBlack = 0xFF000000u;

} // namespace

void PanelExchangeEffect::Initialize()
{
    Capture(); // made as every transition makes it, never shown
    // The grid covers the game picture, whatever size the window shows it at.
    const auto* graphics = Drawing::DirectXGraphics::GetInstance();
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    m_columns = graphics != nullptr ? graphics->GetGameWidth() / PanelSize + 1 : 0;
    m_rows = graphics != nullptr ? graphics->GetGameHeight() / PanelSize + 1 : 0;
    m_panels.clear();
    m_panels.reserve(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            // A panel that cannot be made still counts in the timing.
            Drawing::OwnedBoard& panel = m_panels.emplace_back(boards != nullptr ? boards->CreateBoard(PanelSize, PanelSize, 0) : nullptr);
            if (panel) {
                panel->x = PanelSize * c;
                panel->y = PanelSize * r;
            }
            panel.SetVertexColors(kPanelBlack, kPanelBlack, kPanelBlack, kPanelBlack, false);
            panel.SetAlpha(255);
        }
    }
    phase = 0;
}

std::vector<int> PanelExchangeEffect::ShuffledOrder(int count)
{
    std::vector<int> order(static_cast<size_t>(count > 0 ? count : 0));
    std::iota(order.begin(), order.end(), 0);
    for (size_t i = 1; i < order.size(); ++i) {
        // 15 bits a draw; more are appended as low bits while the bound
        // exceeds the range drawn so far.
        uint64_t value = static_cast<uint64_t>(Utility::Random());
        uint64_t range = Utility::RandomMax;
        while (range < i) {
            value = (value << 15) | static_cast<uint64_t>(Utility::Random());
            range = (range << 15) | Utility::RandomMax;
        }
        std::swap(order[i], order[value % (i + 1)]);
    }
    return order;
}

void PanelExchangeEffect::Prepare()
{
    phase = 0;
    m_shown.clear();
    const std::vector<int> order = ShuffledOrder(static_cast<int>(m_panels.size()));
    m_queue.assign(order.begin(), order.end());
}

void PanelExchangeEffect::Update()
{
    if (finished != 0 || phase == 1)
        return;
    // Five panels an update; the update that finds nothing left to move
    // completes the step, so n panels take n / 5 + 1 updates.
    if (phase != 0 && phase != 2)
        return;
    std::deque<int>& from = phase == 0 ? m_queue : m_shown;
    bool complete = false;
    for (int n = 0; n < PanelsPerUpdate; ++n) {
        if (from.empty()) {
            complete = true;
            break;
        }
        if (phase == 0)
            m_shown.push_back(from.front());
        from.pop_front();
    }
    if (!complete)
        return;
    if (phase == 0) {
        phase = 1;
        ReleaseScenario();
    } else {
        finished = 1;
        ReleaseScenario();
        phase = 1;
    }
}

void PanelExchangeEffect::Draw()
{
    for (const int index : m_shown)
        m_panels[static_cast<size_t>(index)].Draw();
}

void PanelExchangeEffect::Finalize()
{
    m_panels.clear(); // each board goes back once
    m_shown.clear();
    m_queue.clear();
    ExchangeEffect::Finalize();
}

} // namespace Effects
