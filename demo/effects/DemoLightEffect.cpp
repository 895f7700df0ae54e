#include "demo/effects/DemoLightEffect.h"

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ColorBoard.h"
#include "util/FactoryRegistrar.h"

namespace Demo {
namespace {

const Utility::FactoryRegistrar<Effects::Effect> s_registerDemoLight(
    DemoLightEffect::RegisteredName, &Utility::CreateInstance<Effects::Effect, DemoLightEffect>);

} // namespace

void DemoLightEffect::Initialize()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (graphics == nullptr || boards == nullptr)
        return; // no light to show: the effect still runs its course
    Drawing::TextureBoard* board = boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0);
    if (board == nullptr)
        return;
    board->SetVertexColors(Colour, Colour, Colour, Colour, false);
    if (board->quad)
        board->quad->alpha = 0;
    m_light = new Objects::ColorBoard;
    m_light->name = "DemoLight";
    m_light->SetBoard(board);
    PlaceOwned(m_light, Layer);
}

void DemoLightEffect::Finalize()
{
    m_light = nullptr; // the base deletes it with everything it placed
    Effects::Effect::Finalize();
}

void DemoLightEffect::Update()
{
    if (m_updates >= Duration)
        return;
    ++m_updates;
    if (m_light == nullptr || m_light->GetBoard() == nullptr || !m_light->GetBoard()->quad)
        return;
    // Up to full strength at half time, then back down to nothing.
    const int half = Duration / 2;
    const int step = m_updates <= half ? m_updates : Duration - m_updates;
    m_light->GetBoard()->quad->alpha = static_cast<uint8_t>(step * 255 / half);
}

} // namespace Demo
