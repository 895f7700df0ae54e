/*
 * Three mists share one base. Start builds ten bands, each with a random speed and x, its row
 * taken from RowHeights or set to 400, and a board drawn at double size. Drift moves each band
 * right by trunc(speed) + 1 and wraps it from 1536 back to -1024. Dark mist adds a full-screen
 * veil drawn under the bands. Dream mist uses a smaller picture and slower bands. Sand lies in one
 * row, and a later "off" fades it out by finding the running mist among the scene's layer objects.
 */
#include "effects/catalogue/FogEffect.h"

#include <string>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectPictures.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "scene/Scene.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

// Each of the three names makes its own class.
const Utility::FactoryRegistrar<Effect> s_fog(FogEffect::RegisteredName,
                                              &Utility::CreateInstance<Effect, FogEffect>);
const Utility::FactoryRegistrar<Effect> s_dream(DreamFogEffect::RegisteredName,
                                                &Utility::CreateInstance<Effect, DreamFogEffect>);
const Utility::FactoryRegistrar<Effect> s_sand(SandFogEffect::RegisteredName,
                                               &Utility::CreateInstance<Effect, SandFogEffect>);

// Every band of a mist shows its one picture.
template <class Fog> std::vector<std::string> BandPicture(const std::string&) { return {Fog::PicturePath}; }
const EffectPictures::Registrar s_fogPicture(FogEffect::RegisteredName, &BandPicture<FogEffect>);
const EffectPictures::Registrar s_dreamPicture(DreamFogEffect::RegisteredName, &BandPicture<DreamFogEffect>);
const EffectPictures::Registrar s_sandPicture(SandFogEffect::RegisteredName, &BandPicture<SandFogEffect>);

// The veil's vertex colour and its board alpha, set once at the start.
constexpr uint32_t kVeilColour = 0x80000000;
constexpr int32_t kVeilAlpha = 128;

} // namespace

void FogBase::Start(const Look& look)
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string path = Objects::TextureFolder() + look.path;
    m_layers.reserve(LayerCount);
    for (int i = 0; i < LayerCount; ++i) {
        FogLayer& layer = m_layers.emplace_back();
        // With slowest 1.0 the speed is 1.0 or 2.0, so a band steps 2 or 3 pixels. With 0.5 it is
        // 0.5 or 1.5, so the step is 1 or 2.
        layer.speed = static_cast<float>(Utility::RandomBelow(2)) + look.slowest;
        layer.x = Utility::RandomBelow(2048) - 1024;
        // Band i takes row i % 5, so the ten bands fill the five rows twice; band 7, for example,
        // gets row 2 at y 72.
        layer.y = look.oneRow ? 400 : RowHeights[i % 5];
        // A band without board drifts unseen.
        if (boards != nullptr)
            layer.board.Reset(boards->CreateBoardFromFile(look.width, look.height, path));
        if (layer.board) {
            layer.board->x = layer.x;
            layer.board->y = layer.y;
            layer.board->scale = 2.0f;
        }
    }
}

void FogBase::Drift()
{
    for (FogLayer& layer : m_layers) {
        layer.x += static_cast<int32_t>(layer.speed) + 1;
        // The overshoot is dropped: a band at 1535 moving 3 reaches 1538 and restarts at exactly
        // -1024.
        if (layer.x >= 1536)
            layer.x = -1024;
        if (layer.board) {
            layer.board->x = layer.x;
            layer.board->y = layer.y;
        }
    }
}

void FogBase::Update()
{
    Drift();
}

void FogBase::Draw()
{
    for (const FogLayer& layer : m_layers)
        layer.board.Draw();
}

void FogBase::Finalize()
{
    m_layers.clear(); // each band gives its board back
    Effect::Finalize();
}

void FogEffect::Initialize()
{
    Start({PicturePath, 512, 256, 1.0f, false});
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // The veil covers the whole game screen, but it is only made when both the graphics and the
    // board manager exist.
    if (graphics != nullptr && boards != nullptr)
        m_veil.Reset(boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0));
    m_veil.SetAlpha(kVeilAlpha);
    m_veil.SetVertexColors(kVeilColour, kVeilColour, kVeilColour, kVeilColour, false);
}

void FogEffect::Finalize()
{
    m_veil.Reset();
    FogBase::Finalize();
}

void FogEffect::Draw()
{
    // The veil is drawn first, so it lies under the bands.
    m_veil.Draw();
    FogBase::Draw();
}

void DreamFogEffect::Initialize()
{
    Start({PicturePath, 256, 256, 0.5f, false});
}

void SandFogEffect::Initialize()
{
    // The empty word selects 0 and "off" selects 1; any other word is reported and falls through
    // to an ordinary start.
    switch (MatchWord(GetArgument(), {"", "off"})) {
    case 1:
        // An "off" request never calls Start, so it has no bands; this is also why other "off"
        // scans pass over it.
        SwitchOff();
        return;
    case 0:
        break;
    default:
        // It starts all the same: a saved row restores it alike.
        ReportBadArgument("「off」か空で指定してください。砂煙を始めます。");
        break;
    }
    Start({PicturePath, 256, 256, 1.0f, true});
}

void SandFogEffect::SwitchOff()
{
    // The request goes at the end of this frame whether it finds a mist or
    // not. It fades the last mist of the layer that is running and not yet
    // fading, so two "off" in one frame fade two mists.
    m_finished = 1;
    if (GetOwningScene() == nullptr)
        return;
    std::vector<Objects::Object*> objects;
    GetOwningScene()->GetObjectManager().GetLayerObjects(Layer, objects);
    // The layer's objects are scanned from the end, so the one found is the last in the layer's
    // order.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto* sand = dynamic_cast<SandFogEffect*>(*it);
        // Requiring bands excludes other "off" requests, and requiring not fading lets a second
        // "off" move on to the next mist.
        if (sand != nullptr && sand != this && sand->name == RegisteredName && !sand->m_layers.empty() &&
            sand->m_fading == 0) {
            sand->m_fading = 1;
            return;
        }
    }
}

void SandFogEffect::Update()
{
    // From 255, falling by 5 an update reaches 0 on the 51st update, and the mist finishes then.
    if (m_fading != 0) {
        // A fading mist with no bands has nothing to fade and finishes at once.
        if (m_layers.empty()) {
            m_finished = 1;
        } else {
            // An alpha of its own, so the fade ends on time whatever boards
            // are missing.
            m_alpha -= FadeStep;
            if (m_alpha <= 0)
                m_alpha = 0;
            for (const FogLayer& layer : m_layers)
                layer.board.SetAlpha(m_alpha);
            if (m_alpha == 0)
                m_finished = 1;
        }
    }
    // The bands keep drifting during the fade; an "off" request has no bands, so nothing moves for
    // it.
    Drift();
}

} // namespace Effects
