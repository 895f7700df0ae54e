#include "effects/catalogue/WaveEffect.h"

#include <cmath>

#include "effects/LastRunning.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerWave(WaveEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, WaveEffect>);

constexpr float kAmplitude = 25.0f;
constexpr double kPhaseDivisor = 30.0;

int32_t AlphaOf(const Drawing::OwnedBoard& board) { return board && board->quad ? board->quad->alpha : 0; }

} // namespace

int32_t WaveEffect::Sway(int64_t phase)
{
    const auto angle = static_cast<float>(static_cast<double>(phase) / kPhaseDivisor);
    return static_cast<int32_t>(kAmplitude * std::sin(angle));
}

void WaveEffect::Initialize()
{
    Scenes::Scene* scene = GetOwningScene();
    if (scene == nullptr)
        return;
    if (GetArgument() == "off") {
        // The last wave of the layer still waving: one already stopping, or
        // an "off" of the same frame (which has no strips), would take the
        // request and leave another waving for good.
        auto waving = [](const WaveEffect& wave) { return !wave.m_stopping && !wave.m_strips.empty(); };
        if (WaveEffect* running = LastRunning<WaveEffect>(scene, Layer, this, waving))
            running->m_stopping = true;
        return;
    }
    if (GetPosition().empty())
        return;
    std::vector<Objects::Object*> objects;
    scene->GetObjectManager().GetLayerObjects(Objects::ObjectManager::LayerIndex(GetPosition()), objects);
    for (Objects::Object* object : objects) {
        if (auto* picture = dynamic_cast<Objects::BoardObject*>(object))
            Cut(*picture);
    }
}

void WaveEffect::Cut(Objects::BoardObject& picture)
{
    // A picture that did not load has nothing to cut: no strips, and it is
    // not the picture to hide.
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const Drawing::TextureBoard* board = picture.GetBoard();
    if (boards == nullptr || board == nullptr || board->texture == nullptr ||
        board->texture->GetDeviceTexture() == nullptr)
        return;
    m_target = Objects::ObjectRef<Objects::BoardObject>(&picture);
    // Each strip shows the band of what the picture shows (its rectangle on
    // the texture) where the picture is drawn.
    const int w = board->GetWidth();
    const int rows = board->GetHeight() / StripHeight;
    const auto x = static_cast<int32_t>(picture.x + picture.offsetX);
    const auto y = static_cast<int32_t>(picture.y + picture.offsetY);
    for (int i = 0; i < rows; ++i) {
        Drawing::TextureBoard* strip =
            boards->CreateBoardFromD3DTexture(w, StripHeight, board->texture->GetWidth(), board->texture->GetHeight(),
                                              board->texture->GetDeviceTexture());
        if (strip == nullptr)
            continue;
        Strip& added = m_strips.emplace_back();
        added.board.Reset(strip);
        added.board.SetAlpha(StartAlpha);
        added.board.SetSourcePosition(picture.rect.u, picture.rect.v + StripHeight * i);
        added.phase = -i;
        added.x = x;
        added.y = y + StripHeight * i;
        strip->x = added.x;
        strip->y = added.y;
    }
}

Objects::BoardObject* WaveEffect::GetTarget() const
{
    Scenes::Scene* scene = GetOwningScene();
    return scene != nullptr ? m_target.Get(&scene->GetObjectManager()) : nullptr;
}

void WaveEffect::Update()
{
    if (m_stopping)
        FadeOut();
    else
        Wave();
}

void WaveEffect::Wave()
{
    bool opaque = true;
    for (Strip& strip : m_strips) {
        if (++strip.phase < 0)
            continue;
        if (!strip.board)
            continue;
        strip.board->x = strip.x + Sway(strip.phase);
        const int32_t alpha = AlphaOf(strip.board) + AlphaStep;
        if (alpha >= 255) {
            strip.board.SetAlpha(255);
        } else {
            strip.board.SetAlpha(alpha);
            opaque = false;
        }
    }
    if (opaque && !m_strips.empty()) {
        if (Objects::BoardObject* target = GetTarget()) {
            target->visible = 0;
            m_hidTarget = true;
        }
    }
}

void WaveEffect::FadeOut()
{
    if (Objects::BoardObject* target = GetTarget()) {
        target->visible = 1;
        m_hidTarget = false;
    }
    for (Strip& strip : m_strips) {
        const int32_t alpha = AlphaOf(strip.board);
        strip.board.SetAlpha(alpha > FadeOutFloor ? alpha - AlphaStep : 0);
    }
}

void WaveEffect::Draw()
{
    for (const Strip& strip : m_strips)
        strip.board.Draw();
}

bool WaveEffect::IsFinished() const
{
    for (const Strip& strip : m_strips) {
        if (AlphaOf(strip.board) != 0)
            return false;
    }
    return true;
}

void WaveEffect::Finalize()
{
    // A wave cleared while its picture was hidden shows it again: nothing
    // else would, and the picture would stay hidden for the rest of the scene.
    if (m_hidTarget) {
        if (Objects::BoardObject* target = GetTarget())
            target->visible = 1;
        m_hidTarget = false;
    }
    m_target.Reset();
    m_strips.clear();
    Effect::Finalize();
}

} // namespace Effects
