/*
 * Checks that linking a layer to a loaded sound subscribes only that layer's objects that
 * implement the gain-listener interface. Plain objects in the same layer, listeners in other
 * layers, and unknown or empty layer names add no subscriptions. Stopping the sound and then
 * running the timer and notification steps delivers exactly one call to the linked listener.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"
#include "tests/objects/ObjectFixture.h"

namespace {

// An object that listens to sound levels, as characters and text boxes do.
class Listener : public Objects::Object, public Audio::SoundManager::IGainListener {
public:
    // Records every notification in order, so the test can check both how many calls arrived and
    // their values.
    void OnGain(uint16_t level, int32_t position) override { calls.emplace_back(level, position); }
    std::vector<std::pair<uint16_t, int32_t>> calls;
};

class SoundLinkTest : public Testing::ObjectFixture {};

TEST_F(SoundLinkTest, LinkLayerToSoundSubscribesTheLayersListenersOnly)
{
    WriteSoundEffect("voice");
    const auto sounds = StartSounds();
    Objects::ObjectManager manager;
    auto* linked = new Listener;
    auto* otherLayer = new Listener;
    manager.Add(linked, Objects::ObjectManager::LayerIndex("立ち絵左"));
    // A plain Object shares the linked layer but has no OnGain, so the link has to skip it.
    manager.Add(new Objects::Object, Objects::ObjectManager::LayerIndex("立ち絵左"));
    manager.Add(otherLayer, Objects::ObjectManager::LayerIndex("立ち絵右"));
    ASSERT_TRUE(sounds->Load("voice", Audio::Se, false, true));
    manager.LinkLayerToSound("立ち絵左", "voice");
    // An unknown layer name and an empty one are accepted without subscribing anything.
    manager.LinkLayerToSound("no such layer", "voice");
    manager.LinkLayerToSound("", "voice");
    // The sound ends: only the listener of the linked layer hears its end.
    sounds->Play("voice", false);
    sounds->Stop("voice");
    // The check depends on both steps running, timer first and then notification, after the stop.
    sounds->TimerProc();
    sounds->NotifyGainListeners();
    // Level 0 with position -1 is the single report of the stopped sound.
    EXPECT_EQ(linked->calls, (std::vector<std::pair<uint16_t, int32_t>>{{0, -1}}));
    EXPECT_TRUE(otherLayer->calls.empty());
}

} // namespace
