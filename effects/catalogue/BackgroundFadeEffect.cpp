/*
 * Starts a fade on every background in the position's layer of the scenario scene, then watches
 * it. Initialize picks the fade from the argument, writes its alpha, step and state into each
 * background and keeps a reference to each. Update drops references whose background has left the
 * scene, and RestPicture tells where a fading background settles. IsFinished waits until each
 * background still present is idle or faded out to zero. The effect writes no alpha after
 * Initialize.
 */
#include "effects/catalogue/BackgroundFadeEffect.h"

#include <string>

#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerBackgroundFade(BackgroundFadeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, BackgroundFadeEffect>);

// One accepted argument: the alpha a background starts at, the step it fades by and the fade state
// it is put in.
struct FadeStart {
    const char* keyword;
    int32_t alpha;
    int32_t step;
    int32_t state;
};

// The last row is also the fade for any other text.
constexpr FadeStart kFades[] = {
    {"in", 0, 5, Objects::Background::FadeIn},
    {"out", 255, 5, Objects::Background::FadeOutKept},
    {"in_fast", 0, 10, Objects::Background::FadeIn},
    {"out_fast", 255, 10, Objects::Background::FadeOutKept},
};

} // namespace

Objects::ObjectManager* BackgroundFadeEffect::ScenarioObjects()
{
    // Only the current scene or its direct parent is searched; without a scenario scene there, the
    // effect does nothing and has nothing to wait for.
    Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    Scenes::Scene* scene = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    if (scene == nullptr)
        return nullptr;
    if (!scene->PlaysScenario()) {
        scene = scene->GetParent();
        if (scene == nullptr || !scene->PlaysScenario())
            return nullptr;
    }
    return &scene->GetObjectManager();
}

void BackgroundFadeEffect::Initialize()
{
    backgrounds.clear();
    Objects::ObjectManager* objects = ScenarioObjects();
    if (objects == nullptr)
        return;
    layer = Objects::ObjectManager::LayerIndex(GetPosition());

    const std::string& argument = GetArgument();
    // "in" picks alpha 0, step 5 and FadeIn. An empty or unknown argument gets the out_fast row,
    // and only the unknown one is reported.
    const FadeStart* fade = &kFades[3];
    for (const FadeStart& row : kFades)
        if (argument == row.keyword) {
            fade = &row;
            break;
        }
    if (!argument.empty() && argument != fade->keyword)
        ReportBadArgument("in、out、in_fast、out_fastのいずれかを指定してください。(" + argument + ")");

    std::vector<Objects::Object*> inLayer;
    objects->GetLayerObjects(layer, inLayer);
    for (Objects::Object* object : inLayer) {
        auto* background = dynamic_cast<Objects::Background*>(object);
        if (background == nullptr)
            continue;
        // A background already fading out is tracked too, so IsFinished waits for it until it
        // leaves the scene or its state turns idle.
        backgrounds.emplace_back(background);
        // One already leaving the scene is left to go.
        if (background->fadeState == Objects::Background::FadeOut)
            continue;
        background->alpha = fade->alpha;
        background->fadeStep = fade->step;
        background->fadeState = fade->state;
    }
}

void BackgroundFadeEffect::Finalize()
{
    backgrounds.clear();
    Effect::Finalize();
}

void BackgroundFadeEffect::Update()
{
    // Those that left the scene (replaced or cleared) drop out.
    const Objects::ObjectManager* objects = ScenarioObjects();
    std::vector<Objects::ObjectRef<Objects::Background>> kept;
    for (const Objects::ObjectRef<Objects::Background>& background : backgrounds)
        if (background.Get(objects) != nullptr)
            kept.push_back(background);
    backgrounds.swap(kept);
}

void BackgroundFadeEffect::RestPicture(const Objects::Object& picture, PictureRest& rest) const
{
    for (const Objects::ObjectRef<Objects::Background>& reference : backgrounds) {
        const Objects::Background* background = reference.Get(picture.GetManager());
        // Matches by address, so only the very object tracked here gets a resting alpha; other
        // fade states leave rest as it was.
        if (background != &picture)
            continue;
        if (background->fadeState == Objects::Background::FadeIn)
            rest.alpha = 255;
        else if (background->fadeState == Objects::Background::FadeOutKept)
            rest.alpha = 0;
    }
}

bool BackgroundFadeEffect::IsFinished() const
{
    // Read through the references: the update pass may have deleted one
    // since the last update.
    const Objects::ObjectManager* objects = ScenarioObjects();
    // A deleted background counts as done, and an empty list, as when no scenario scene was found,
    // finishes at once.
    for (const Objects::ObjectRef<Objects::Background>& reference : backgrounds) {
        const Objects::Background* background = reference.Get(objects);
        if (background == nullptr)
            continue;
        const bool idle = background->fadeState == Objects::Background::FadeNone;
        const bool outAtZero = background->fadeState == Objects::Background::FadeOutKept && background->alpha <= 0;
        if (!idle && !outAtZero)
            return false;
    }
    return true;
}

} // namespace Effects
