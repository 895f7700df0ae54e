#include "effects/catalogue/DreamFogExEffect.h"

#include <string>

#include "effects/EffectBoards.h"
#include "effects/LastRunning.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerDreamFogEx(DreamFogExEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, DreamFogExEffect>);

DreamFogExEffect* RunningFog(Scenes::Scene* scene, int layer, const Effect* request)
{
    auto running = [](const DreamFogExEffect& fog) { return fog.IsRunning(); };
    return LastRunning<DreamFogExEffect>(scene, layer, request, running);
}

} // namespace

void DreamFogExEffect::Initialize()
{
    if (GetOwningScene() == nullptr)
        return;
    if (IsSwitchOff()) {
        // The request sits on the lowest layer, where fogs are usually laid;
        // a fog laid on another layer is found through the layer it names.
        layer = 0;
        DreamFogExEffect* fog = RunningFog(GetOwningScene(), 0, this);
        const int named = Objects::ObjectManager::LayerIndex(GetPosition());
        if (fog == nullptr && named != 0)
            fog = RunningFog(GetOwningScene(), named, this);
        if (fog != nullptr)
            fog->StartFall();
        return;
    }
    layer = ResolveLayer();
    CopyLayer(BlurOffsets, Drawing::TextureBoard::BlendAlpha, true);
    m_overlay.Reset(PictureBoard(std::string("Effect/") + RegisteredName + "/" + OverlayPicture));
    m_overlay.SetAlpha(0);
    phase = Rising;
}

void DreamFogExEffect::Finalize()
{
    m_overlay.Reset();
    LayerCopyEffect::Finalize();
}

void DreamFogExEffect::Update()
{
    const int32_t before = phase;
    UpdateBlur();
    // The update that ends a rise or a fall resets the counter and leaves
    // the haze where the step before put it.
    if (counter == 0)
        return;
    if (before == Rising)
        m_overlay.SetAlpha(counter * 255 / BlurAlpha);
    else if (before == Falling)
        m_overlay.SetAlpha(255 - counter * 255 / BlurAlpha);
}

void DreamFogExEffect::SkipRunUp()
{
    if (phase != Rising)
        return;
    LayerCopyEffect::SkipRunUp();
    // Where the last update of a rise leaves the haze.
    m_overlay.SetAlpha((BlurAlpha - 1) * 255 / BlurAlpha);
}

void DreamFogExEffect::Draw()
{
    LayerCopyEffect::Draw();
    m_overlay.Draw();
}

} // namespace Effects
