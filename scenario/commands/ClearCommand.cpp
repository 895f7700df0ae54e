/*
 * Implements the "clear" tag. Execute reads target, argument and fadetime, dispatches to one
 * static helper per target, then has the object manager process pending deletions. Layer targets
 * go through ForEachLayer, which turns the argument into layer indices with CollectLayers and
 * gives each layer's objects to a lambda. Fade helpers zero the alpha at once when
 * SetCommand::PlacesAtOnce holds for the play mode; otherwise they set a per-frame step from
 * FadeStep and mark the object as fading out. Sound targets are released while skipping and
 * otherwise faded over fadetime in milliseconds.
 */
#include "scenario/commands/ClearCommand.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "controls/Accessory.h"
#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/TextureBoard.h"
#include "objects/Animation.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LoaderSupport.h"
#include "scenario/commands/SetCommand.h"
#include "util/StringUtility.h"

namespace Scenario {
namespace {

const CommandRegistrar<ClearCommand> s_registerClearCommand("clear");

// Default per-frame steps of a fade-out without a usable length.
constexpr int kBackgroundStep = 255;
// From full alpha 255, a step of 10 takes 26 frames to reach zero, and a step of 16 takes 16
// frames.
constexpr int kCharacterStep = 10;
constexpr int kEventImageStep = 16;
constexpr int kAccessoryStep = 16;
// The layer "clear" "all" keeps.
constexpr int kTopmostLayer = 24;
// These are the sound type codes handed to the SoundManager's per-type calls.
constexpr int kMusic = 0;
constexpr int kSoundEffects = 1;
constexpr int kVoices = 2;

// Layers 3 through 13, plus whatever SetCommand counts as a face layer, fade as characters.
bool IsCharacterOrFaceLayer(int layer)
{
    return (layer >= 3 && layer <= 13) || SetCommand::IsFaceLayer(layer);
}

// A negative fadetime becomes 0 milliseconds rather than wrapping to a huge unsigned length.
uint32_t Milliseconds(int fadeTime) { return static_cast<uint32_t>(std::max(fadeTime, 0)); }

// Calls `act` (layer, its objects in list order) for each layer the argument
// names on the current scene.
template <class Act>
void ForEachLayer(const std::string& argument, Act act)
{
    // CollectLayers runs, and logs a bad layer name, even when there is no manager, in which case
    // no lambda is called.
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    std::vector<int> layers;
    ClearCommand::CollectLayers(argument, layers);
    if (manager == nullptr)
        return;
    for (int layer : layers) {
        std::vector<Objects::Object*> objects;
        manager->GetLayerObjects(layer, objects);
        act(layer, objects);
    }
}

} // namespace

// For example, alpha 255 over 30 frames gives 8; 255 over 1 frame gives 255, so the fallback is
// used; 20 over 60 frames gives 0, raised to 1. Fewer than one frame always yields the fallback.
int ClearCommand::FadeStep(int alpha, int frames, int fallback)
{
    if (frames < 1)
        return fallback;
    const int step = alpha / frames;
    if (step == 255)
        return fallback;
    return std::max(step, 1);
}

ScenarioStateId ClearCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const std::string& target = element.GetAttribute("target");
    if (target.empty()) {
        Debug::DebugManager::Log("<clear>：targetの指定が必要です。");
        return 1;
    }
    const std::string& argument = element.GetAttribute("argument");
    const int fadeTime = Utility::ReadInt(element.GetAttribute("fadetime"));
    // The length is given in units of the frame rate, not in milliseconds.
    const int frames = fadeTime / GameFrameRate();
    const int playMode = owner->GetConductor().playMode;

    // Only "bgm" and "se" use the raw fadetime; the picture targets use the frame count derived
    // from it.
    if (target == "all") {
        ClearEverything(*owner);
    } else if (target == "object") {
        ClearObjects(argument, frames, playMode);
    } else if (target == "accessory") {
        FadeOutAccessories(argument, frames, playMode);
    } else if (target == "animation") {
        StopAnimations(argument);
    } else if (target == "bgm") {
        ClearBgm(playMode, fadeTime);
    } else if (target == "se") {
        ClearSe(playMode, fadeTime, argument);
    } else if (target == "textbox") {
        if (Objects::TextBox* box = owner->GetCurrentTextBox()) {
            box->HideImmediately();
            box->locked = 1;
            box->visible = 1;
        }
    } else if (target == "effect") {
        ClearEffects(argument);
    } else if (target == "history") {
        owner->ClearBacklog();
    } else {
        Debug::DebugManager::LogF("<clear>：無効なtargetが指定されました。(%s)", target.c_str());
        return 1;
    }
    // What left at once goes now, before the next tag looks at the layers.
    if (Objects::ObjectManager* objects = ManagerOrCurrent(nullptr))
        objects->ProcessDeletions();
    // Unknown targets return early above and skip the deletion pass; every handled target reaches
    // this line.
    return 1;
}

void ClearCommand::CollectLayers(const std::string& argument, std::vector<int>& layers)
{
    // "all" lists every index from 0 to LayerCount - 1 in ascending order, so layers are visited
    // bottom-up.
    if (argument == "all") {
        for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer)
            layers.push_back(layer);
        return;
    }
    const int layer = Objects::ObjectManager::LayerIndex(argument);
    if (layer == Objects::ObjectManager::NoLayer) {
        Debug::DebugManager::LogF("<clear>：無効なpositionです。(%s)", argument.c_str());
        return;
    }
    layers.push_back(layer);
}

void ClearCommand::ClearObjects(const std::string& argument, int frames, int playMode)
{
    ForEachLayer(argument, [&](int layer, const std::vector<Objects::Object*>& objects) {
        // Layers 0 and 1 hold backgrounds and layers 14 and 15 hold event images; other layers are
        // left alone by the "object" target. Within each branch, objects of the wrong type are
        // skipped by the cast.
        if (layer == 0 || layer == 1)
            FadeOutBackgrounds(playMode, objects, frames);
        else if (IsCharacterOrFaceLayer(layer))
            FadeOutCharacters(objects, playMode, frames);
        else if (layer == 14 || layer == 15)
            FadeOutEventImages(playMode, objects, frames);
    });
}

void ClearCommand::FadeOutBackgrounds(int playMode, const std::vector<Objects::Object*>& objects, int frames)
{
    for (Objects::Object* object : objects) {
        auto* background = dynamic_cast<Objects::Background*>(object);
        if (background == nullptr)
            continue;
        // The fade state is set in both modes. At once, the alpha drops to 0 and Update runs
        // immediately; otherwise the current alpha is spread over the frames.
        background->fadeState = Objects::Background::FadeOut;
        if (SetCommand::PlacesAtOnce(playMode)) {
            background->alpha = 0;
            background->Update();
        } else {
            background->fadeStep = FadeStep(background->alpha, frames, kBackgroundStep);
        }
    }
}

void ClearCommand::FadeOutCharacters(const std::vector<Objects::Object*>& objects, int playMode, int frames)
{
    for (Objects::Object* object : objects) {
        auto* character = dynamic_cast<Objects::Character*>(object);
        if (character == nullptr)
            continue;
        character->state = Objects::Character::Leaving;
        if (SetCommand::PlacesAtOnce(playMode)) {
            character->alpha = 0;
            character->Update();
        } else {
            character->fadeStep = FadeStep(character->alpha, frames, kCharacterStep);
        }
    }
}

void ClearCommand::FadeOutEventImages(int playMode, const std::vector<Objects::Object*>& objects, int frames)
{
    for (Objects::Object* object : objects) {
        auto* image = dynamic_cast<Objects::EventImage*>(object);
        if (image == nullptr)
            continue;
        // The picture fades on its board's alpha.
        Drawing::TextureBoard* board = image->GetBoard();
        // The alpha is read from the board's quad, and is 0 when there is no board or quad.
        // FadeStep then gives 1 for a fade with frames, or the fallback without.
        const int alpha = board != nullptr && board->quad ? board->quad->alpha : 0;
        if (SetCommand::PlacesAtOnce(playMode)) {
            if (board != nullptr && board->quad)
                board->quad->alpha = 0;
            // The step is set to 255 along with the zeroed quad alpha, so any remaining fade
            // finishes in one step.
            image->fadeStep = 255;
        } else {
            image->fadeStep = FadeStep(alpha, frames, kEventImageStep);
        }
        // The fade state is set after the step in both branches, so the image always ends up
        // fading out.
        image->fadeState = Objects::EventImage::FadeOut;
    }
}

void ClearCommand::FadeOutAccessories(const std::string& argument, int frames, int playMode)
{
    ForEachLayer(argument, [&](int, const std::vector<Objects::Object*>& objects) {
        for (Objects::Object* object : objects) {
            auto* accessory = dynamic_cast<Controls::Accessory*>(object);
            if (accessory == nullptr)
                continue;
            if (SetCommand::PlacesAtOnce(playMode)) {
                // As with event images, the immediate path pairs alpha 0 with a full step of 255.
                accessory->fadeStep = 255;
                accessory->alpha = 0;
            } else {
                accessory->fadeStep = FadeStep(accessory->alpha, frames, kAccessoryStep);
            }
            accessory->fadeMode = Controls::Accessory::FadeOut;
        }
    });
}

void ClearCommand::StopAnimations(const std::string& argument)
{
    ForEachLayer(argument, [](int, const std::vector<Objects::Object*>& objects) {
        for (Objects::Object* object : objects)
            StopObjectAnimations(*object);
    });
}

// Characters stop through their own method, while an accessory has every animation stopped and
// hidden. Other objects are left as they are.
void ClearCommand::StopObjectAnimations(Objects::Object& object)
{
    if (auto* character = dynamic_cast<Objects::Character*>(&object)) {
        character->StopAnimations();
    } else if (auto* accessory = dynamic_cast<Controls::Accessory*>(&object)) {
        for (auto& animation : accessory->animations) {
            animation->mode = Objects::Animation::Stopped;
            animation->visible = 0;
        }
    }
}

// While skipping, music is released outright instead of faded.
void ClearCommand::ClearBgm(int playMode, int fadeTime)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds == nullptr)
        return;
    if (IsSkipping(playMode))
        sounds->ReleaseType(kMusic);
    else
        sounds->FadeOutType(kMusic, Milliseconds(fadeTime));
}

// An empty argument acts on every sound effect; otherwise the argument is used as the name of a
// single sound.
void ClearCommand::ClearSe(int playMode, int fadeTime, const std::string& argument)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds == nullptr)
        return;
    if (IsSkipping(playMode)) {
        if (argument.empty())
            sounds->ReleaseType(kSoundEffects);
        else
            sounds->Release(argument);
    } else if (argument.empty()) {
        sounds->FadeOutType(kSoundEffects, Milliseconds(fadeTime));
    } else {
        sounds->FadeOut(argument, Milliseconds(fadeTime));
    }
}

// An empty argument clears all effects. Otherwise the object with that name is removed only if it
// is an Effect; any other object, or no match, is ignored.
void ClearCommand::ClearEffects(const std::string& argument)
{
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (effects == nullptr)
        return;
    if (argument.empty()) {
        effects->ClearAll();
        return;
    }
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    if (auto* effect = dynamic_cast<Effects::Effect*>(manager != nullptr ? manager->Find(argument) : nullptr))
        effects->RemoveEffect(effect);
}

// Voices are released at once, while music and sound effects are left playing. Layers 0 to 23 are
// emptied, and layer 24 survives.
void ClearCommand::ClearEverything(Scenes::ScenarioScene& scene)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(kVoices);
    Objects::ObjectManager& manager = scene.GetObjectManager();
    // Effects first, through their manager, so that a transition the
    // scenario waits for is forgotten with it; then the layers, through the
    // object manager, which deletes an object already marked to go only once.
    if (Effects::EffectManager* effects = Effects::EffectManager::GetInstance()) {
        for (int layer = 0; layer < kTopmostLayer; ++layer) {
            // After each removal, the layer's list is fetched again rather than walking the old
            // snapshot, because the removal may change the layer. The pass repeats until no effect
            // remains on that layer.
            for (bool removed = true; removed;) {
                removed = false;
                std::vector<Objects::Object*> objects;
                manager.GetLayerObjects(layer, objects);
                for (Objects::Object* object : objects) {
                    if (auto* effect = dynamic_cast<Effects::Effect*>(object)) {
                        effects->RemoveEffect(effect);
                        removed = true;
                        break;
                    }
                }
            }
        }
    }
    // DeleteObjects stops below kTopmostLayer, so the topmost layer is kept.
    for (int layer = 0; layer < kTopmostLayer; ++layer)
        manager.DeleteObjects(layer);
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        // A hidden window reveals no more letters: the page written so far is
        // shown whole, or its wait (in Auto mode above all) would never end.
        box->body.RevealAll();
        // RevealAll must come before hiding: the window is hidden only after its page is complete.
        box->HideImmediately();
    }
}

} // namespace Scenario
