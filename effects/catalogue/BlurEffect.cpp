/*
 * Starts or stops a layer blur. A normal call copies the layer's pictures at BlurOffsets through
 * LayerCopyEffect and enters the rising phase. A call with the switch off instead finds the last
 * running blur on the same layer and tells it to fall.
 */
#include "effects/catalogue/BlurEffect.h"

#include "effects/LastRunning.h"
#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerBlur(BlurEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, BlurEffect>);

} // namespace

void BlurEffect::Initialize()
{
    // Without an owning scene nothing is copied or stopped, and the layer is left unresolved.
    if (GetOwningScene() == nullptr)
        return;
    layer = ResolveLayer();
    if (IsSwitchOff()) {
        // The request itself copies nothing and goes at the end of the frame.
        auto running = [](const BlurEffect& blur) { return blur.IsRunning(); };
        if (BlurEffect* blur = LastRunning<BlurEffect>(GetOwningScene(), layer, this, running))
            blur->StartFall();
        return;
    }
    CopyLayer(BlurOffsets, Drawing::TextureBoard::BlendAlpha, true);
    phase = Rising;
}

} // namespace Effects
