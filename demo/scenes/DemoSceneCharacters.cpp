// The characters' part of the demo's start scene: a standing character built
// from its definition file fades in, blinks, and moves her lips with a voice
// that is replayed every few seconds.
#include "audio/SoundManager.h"
#include "debug/DebugManager.h"
#include "demo/scenes/DemoScene.h"
#include "objects/Character.h"
#include "objects/ObjectLoader.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"

namespace Demo {
namespace {

constexpr const char* kLayer = "立ち絵中";
constexpr const char* kVoice = "A0001";

// Speaks the voice on a cycle and links the character layer to it, as the
// scenario does for a line with a voice.
class VoiceCycle : public Objects::Object {
public:
    static constexpr int Period = 360;

    void Update() override
    {
        Objects::ObjectManager* layers = GetManager();
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        if (layers == nullptr || sounds == nullptr || m_frames++ % Period != 120)
            return;
        if (!sounds->Load(kVoice, Audio::Voice, false, true))
            return;
        layers->LinkLayerToSound(kLayer, kVoice);
        sounds->Play(kVoice, false);
    }

private:
    int m_frames = 0;
};

} // namespace

void DemoScene::AddCharacterShowcase()
{
    Objects::ObjectManager& layers = GetObjectManager();
    Objects::ObjectLoader loader;
    auto* character = dynamic_cast<Objects::Character*>(loader.Load(Objects::ObjectFolder() + "Character/girl.qvobj"));
    if (character == nullptr) {
        Debug::DebugManager::Log("DemoScene: girl.qvobj could not be loaded.\n");
        return;
    }
    const int layer = Objects::ObjectManager::LayerIndex(kLayer);
    const Objects::LayerPosition origin = Objects::ObjectManager::GetLayerPosition(layer);
    // The layer's point is the middle of the stage, where the anchor puts the
    // body's centre line; the showcase stands her at the right edge instead,
    // clear of the panels on the left.
    character->x = static_cast<float>(origin.x) + 312.0f;
    character->y = static_cast<float>(origin.y) + 40.0f;
    character->state = Objects::Character::FadingIn;
    character->fadeStep = 8;
    layers.Add(character, layer);
    layers.Add(new VoiceCycle, layer);
}

} // namespace Demo
