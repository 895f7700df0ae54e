#include "effects/catalogue/DimEffect.h"

#include <string>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/LastRunning.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerDim(DimEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, DimEffect>);

constexpr uint32_t Black(uint32_t alpha)
{
    return alpha << 24;
}

struct Corners {
    uint32_t topLeft, bottomLeft, topRight, bottomRight;
};

} // namespace

void DimEffect::Initialize()
{
    // Without the scene that asked for it there is nothing to darken; the
    // effect stays in phase 0 and is removed at the end of the frame.
    if (GetOwningScene() == nullptr)
        return;
    if (GetArgument() == "off") {
        SwitchOff();
        return;
    }
    Start();
}

void DimEffect::SwitchOff()
{
    // An "off" that came earlier in this frame is still listed (not started)
    // and must not catch this one, which is meant for a dimming.
    const auto dimming = [](const DimEffect& dim) { return dim.name == RegisteredName && dim.m_phase != NotStarted; };
    if (DimEffect* dim = LastRunning<DimEffect>(GetOwningScene(), Layer, this, dimming))
        dim->FadeOut();
}

void DimEffect::FadeOut()
{
    m_counter = 0;
    m_phase = FadingOut;
}

void DimEffect::Start()
{
    const std::string& argument = GetArgument();
    const uint32_t dark = Black(255);
    const uint32_t light = Black(100);
    Corners corners{dark, dark, dark, dark};
    switch (MatchWord(argument, {"", "上下", "下上", "左右", "右左"})) {
    case 1:
        corners = {dark, light, dark, light};
        break;
    case 2:
        corners = {light, dark, light, dark};
        break;
    case 3:
        corners = {dark, dark, light, light};
        break;
    case 4:
        corners = {light, light, dark, dark};
        break;
    case 0:
        break;
    default:
        // Still an even dimming, so that a saved row restores the same way;
        // the log shows a misspelt direction (or "OFF", which is not "off").
        ReportBadArgument("方向の指定が不正です。");
        break;
    }
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance())
        m_board.Reset(boards->CreateBoard(BoardWidth, BoardHeight, 0));
    m_board.SetAlpha(0);
    // The corner alphas are scaled by the board alpha.
    m_board.SetVertexColors(corners.topLeft, corners.bottomLeft, corners.topRight, corners.bottomRight, true);
    m_phase = FadingIn;
}

void DimEffect::Finalize()
{
    m_board.Reset();
    Effect::Finalize();
}

void DimEffect::Update()
{
    switch (m_phase) {
    case FadingIn:
        if (++m_counter >= FadeUpdates) {
            m_counter = 0;
            m_phase = Holding;
        }
        // The 40th update writes nothing: the overlay stays at 195.
        if (m_counter != 0)
            m_board.SetAlpha(m_counter * 200 / FadeUpdates);
        break;
    case Holding:
        ++m_counter;
        break;
    case FadingOut:
        if (++m_counter >= FadeUpdates) {
            m_counter = 0;
            m_phase = Done;
        }
        if (m_counter != 0)
            m_board.SetAlpha(200 - m_counter * 200 / FadeUpdates);
        break;
    case Done:
        m_finished = true;
        break;
    default:
        break;
    }
}

} // namespace Effects
