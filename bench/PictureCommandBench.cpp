// The picture tags. Figures: scenario.set_character.ms (a "set" of the demo's
// character with a face in normal play, its pictures already loaded: the
// common case of a character coming back), scenario.set_character.cold.ms
// (the same with nothing loaded and nothing decoded: the sheet decoded first)
// and scenario.set_character.prefetched.ms (nothing loaded, but the tag was
// read a chunk ahead, so the decode worker has the sheet ready; goal 1 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "graphics/TextureBoardManager.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "scenario/Element.h"
#include "scenario/commands/PlayStateObjects.h"
#include "scenario/commands/ReadAhead.h"
#include "scenario/commands/SetCommand.h"

namespace {

constexpr int kMiddleLayer = 9;
constexpr int kSecondFace = 1;

struct PictureWorld {
    std::unique_ptr<IO::FileManager> files = std::make_unique<IO::FileManager>(QV_GAME_DIR);
    std::unique_ptr<Setting::SettingManager> settings = std::make_unique<Setting::SettingManager>();
    std::unique_ptr<Drawing::DirectXGraphics> graphics = std::make_unique<Drawing::DirectXGraphics>();
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    Objects::ObjectManager objects;
    Scenario::SetCommand set;
    bool ready = false;

    PictureWorld()
    {
        if (!graphics->Initialize(nullptr, 1024, 576))
            return;
        boards = std::make_unique<Drawing::TextureBoardManager>();
        ready = true;
    }
    ~PictureWorld() { objects.Clear(); }

    // What the tag does for <set position="立ち絵中" object="girl" type="表情２">,
    // through to the composed picture the next frame draws.
    bool SetCharacter()
    {
        Objects::Character* character =
            Scenario::SetCommand::LoadCharacter(&objects, "girl", set, kMiddleLayer, 0, false);
        if (character == nullptr)
            return false;
        character->SetFace(kSecondFace);
        character->ComposePending();
        return true;
    }
};

enum class Start { Warm, Cold, Prefetched };

void RunSetCharacter(benchmark::State& state, Start start)
{
    PictureWorld world;
    Scenario::PictureHold hold;
    if (!world.ready || !world.SetCharacter()) {
        state.SkipWithError("the demo's character could not be set");
        return;
    }
    if (start == Start::Warm)
        hold.Take(world.objects);
    world.objects.Clear();
    Drawing::PictureCache* cache = world.graphics->GetPictureCache();
    Scenario::Element tag("set");
    tag.AddAttribute("position", "立ち絵中");
    tag.AddAttribute("object", "girl");
    tag.AddAttribute("type", "表情２");
    for (auto _ : state) {
        if (start != Start::Warm)
            cache->Clear();
        if (start == Start::Prefetched) {
            // The parse worker read the tag while the page before it played.
            Scenario::ReadAhead::Capture()(tag);
            cache->WaitIdle();
        }
        const auto begin = std::chrono::steady_clock::now();
        const bool placed = world.SetCharacter();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        world.objects.Clear();
        if (!placed)
            state.SkipWithError("set failed");
    }
}

} // namespace

static void SetCharacter(benchmark::State& state) { RunSetCharacter(state, Start::Warm); }
BENCHMARK(SetCharacter)->Name("scenario.set_character.ms")->Unit(benchmark::kMillisecond)->UseManualTime();

static void SetCharacterCold(benchmark::State& state) { RunSetCharacter(state, Start::Cold); }
BENCHMARK(SetCharacterCold)->Name("scenario.set_character.cold.ms")->Unit(benchmark::kMillisecond)->UseManualTime();

static void SetCharacterPrefetched(benchmark::State& state) { RunSetCharacter(state, Start::Prefetched); }
BENCHMARK(SetCharacterPrefetched)
    ->Name("scenario.set_character.prefetched.ms")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
