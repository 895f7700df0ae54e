/*
 * Implements the base transition and the plain capture. Capture copies the last frame into an
 * object that m_captureHeld owns until PlaceCapture hands it to PlaceOwned. m_captureObject points
 * to it in both cases, and it is how subclasses reach it. ReleaseScenario clears the manager's
 * current exchange effect only for a matching family. ReleaseInputLock unlocks the text box found
 * through the locator the scenario scene installs. ActingScene and ActingObjects fall back to the
 * current scene when the effect has no owner or manager.
 */
#include "effects/transitions/ExchangeEffect.h"

#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

// Shared by every transition; null until SetTextBoxLocator is called, and while it is null
// ReleaseInputLock does nothing.
ExchangeEffect::TextBoxLocator g_textBoxLocator = nullptr;

const Utility::FactoryRegistrar<Effect> s_registerExchange(ExchangeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ExchangeEffect>);

} // namespace

void ExchangeEffect::SetTextBoxLocator(TextBoxLocator locator)
{
    g_textBoxLocator = locator;
}

ExchangeEffect::ExchangeEffect() = default;

ExchangeEffect::~ExchangeEffect() = default;

void ExchangeEffect::Initialize()
{
    Capture();
    // Covered at once: a scenario waiting on it goes on after one frame.
    phase = 1;
}

void ExchangeEffect::Finalize()
{
    m_captureObject = nullptr;
    // The plain capture is never placed, so it is still held and is deleted here.
    m_captureHeld.reset();
    Effect::Finalize(); // deletes the capture when it was placed
}

void ExchangeEffect::Update()
{
    // The flag makes the release happen only on the first update.
    if (m_released)
        return;
    m_released = true;
    ReleaseScenario();
    ReleaseInputLock();
}

void ExchangeEffect::Draw()
{
    if (m_captureObject != nullptr)
        m_captureObject->Draw();
}

void ExchangeEffect::Capture()
{
    // Idempotent: a second call keeps the frame captured first.
    if (m_captureObject != nullptr)
        return;
    auto capture = std::make_unique<Objects::BoardObject>();
    capture->name = "BackBufferBoard";
    capture->alpha = 255;
    if (auto* boards = Drawing::TextureBoardManager::GetInstance())
        capture->AdoptBoard(boards->CreateScreenCapture(true));
    m_captureObject = capture.get();
    m_captureHeld = std::move(capture);
}

std::unique_ptr<Objects::BoardObject> ExchangeEffect::MakeColorObject(uint32_t colour, int32_t alpha)
{
    auto object = std::make_unique<Objects::BoardObject>();
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    const auto* graphics = Drawing::DirectXGraphics::GetInstance();
    if (boards != nullptr && graphics != nullptr)
        object->AdoptBoard(boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0));
    // The board's colours are the object's: it copies them at every draw.
    object->colorLeftTop = object->colorLeftBottom = object->colorRightTop = object->colorRightBottom = colour;
    object->alpha = alpha;
    return object;
}

void ExchangeEffect::PlaceCapture()
{
    // The release empties m_captureHeld, so a second call places nothing; m_captureObject still
    // points at the placed object.
    if (m_captureHeld != nullptr)
        PlaceOwned(m_captureHeld.release(), Layer);
}

Drawing::TextureBoard* ExchangeEffect::GetCaptureBoard() const
{
    return m_captureObject != nullptr ? m_captureObject->GetBoard() : nullptr;
}

void ExchangeEffect::ReleaseScenario() const
{
    EffectManager* manager = EffectManager::GetInstance();
    if (manager == nullptr)
        return;
    // The current exchange effect is alive whenever it is set: deleting an
    // effect clears it.
    const auto* current = dynamic_cast<const ExchangeEffect*>(manager->GetCurrentExchangeEffect());
    // A main has no family set and uses its serial; its partners take that serial through
    // SetFamily. Example: when main 42 releases, a current partner of family 42 is cleared, but a
    // transition of family 57 is left waiting.
    if (current != nullptr && current->GetFamily() == GetFamily())
        manager->SetCurrentExchangeEffect(nullptr);
}

void ExchangeEffect::ReleaseInputLock() const
{
    if (g_textBoxLocator == nullptr)
        return;
    if (Scenes::Scene* scene = ActingScene()) {
        if (Objects::TextBox* box = g_textBoxLocator(scene))
            box->locked = 0;
    }
}

Scenes::Scene* ExchangeEffect::ActingScene() const
{
    // The owning scene wins; the scene manager's current scene is only the fallback.
    if (GetOwningScene() != nullptr)
        return GetOwningScene();
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    return scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
}

Objects::ObjectManager* ExchangeEffect::ActingObjects() const
{
    if (GetManager() != nullptr)
        return GetManager();
    Scenes::Scene* scene = ActingScene();
    return scene != nullptr ? &scene->GetObjectManager() : nullptr;
}

} // namespace Effects
