#include "effects/catalogue/YoukaiMeimetsuEffect.h"

#include <cmath>
#include <string>

#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerYoukaiMeimetsu(YoukaiMeimetsuEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, YoukaiMeimetsuEffect>);

} // namespace

int32_t YoukaiMeimetsuEffect::FlickerAlpha(int64_t degrees)
{
    // Single precision throughout the angle: with a double product, 180
    // degrees rounds to just below pi and the front picture starts at 155
    // rather than 154.
    const float angle = static_cast<float>(degrees) * 0.017453292f;
    const float sine = std::sin(angle);
    return static_cast<int32_t>(static_cast<double>(sine) * 100.0 + 155.0);
}

void YoukaiMeimetsuEffect::Initialize()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return;
    const std::string folder = Objects::TextureFolder() + "Effect/妖怪明滅/";
    front.Reset(boards->CreateBoardFromImage(folder + "zawa_front.png"));
    back.Reset(boards->CreateBoardFromImage(folder + "zawa_back.png"));
    counter = 0;
    // Drawn once before the first update: show the alphas of counter 0
    // rather than two opaque pictures.
    Place();
}

void YoukaiMeimetsuEffect::Place() const
{
    back.SetAlpha(FlickerAlpha(counter));
    front.SetAlpha(FlickerAlpha(counter + 180));
}

void YoukaiMeimetsuEffect::Finalize()
{
    back.Reset();
    front.Reset();
    Effect::Finalize();
}

void YoukaiMeimetsuEffect::Update()
{
    Place();
    ++counter;
}

void YoukaiMeimetsuEffect::Draw()
{
    back.Draw();
    front.Draw();
}

} // namespace Effects
