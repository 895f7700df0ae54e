// The demo played through as a player plays it, every frame timed from the
// start of its update to the frame handed to the presenter, one drawing
// thread. The start-up chain is skipped: a new game begins from a bare start
// scene and is played until the title comes back, once taking the first
// item of every choice and once the last, with a click every 20 frames.
// Frames are paced as the program paces them, one every 17 ms of the wall
// clock: the parse and decode workers read ahead in the time a frame leaves,
// as they do while a player reads.
// - playthrough.frame.p99.ms, playthrough.frame.max.ms: over every frame of
//   both branches. Goals: 8 ms and 16.7 ms (one frame at 60 fps).
// - effect.first_frame.worst.ms: the slowest frame on which an "effect" tag
//   ran, its pictures named a chunk ahead by the script. Goal: 16.7 ms.
// The five slowest frames are printed to stderr with what they were doing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "bench/BenchDemoGame.h"
#include "bench/BenchReport.h"
#include "graphics/DirectXGraphics.h"
#include "input/KeyCode.h"
#include "objects/SelectObject.h"
#include "objects/ShikonSelectObject.h"
#include "objects/TextBox.h"
#include "platform/RasterDevice.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "screens/NewGame.h"
#include "scene/Scene.h"
#include "screens/TitleScene.h"

namespace {

constexpr int kClickEvery = 20;
constexpr int kFrameLimit = 40000;

struct TimedFrame {
    double ms = 0;
    bool effectStarted = false;
    std::string doing;
};

// The tags the frame ran, in order, each effect with its name: what a slow
// frame was doing.
std::vector<std::string> g_frameTags;

void RecordTag(const Scenario::Element& element)
{
    std::string tag = element.GetName();
    if (tag == "effect")
        tag += "(" + element.GetAttribute("name") + ")";
    g_frameTags.push_back(std::move(tag));
}

// At a choice, the wanted item by the keys, one key every few frames; the
// four-soul list starts with no box chosen, and Right chooses one.
void Choose(Scenario::ScenarioConductor& conductor, bool last, int frame)
{
    const Objects::SelectObject* list = conductor.GetSelectObject();
    if (list == nullptr || list->GetState() != Objects::Waiting || frame % 4 != 0)
        return;
    const bool souls = dynamic_cast<const Objects::ShikonSelectObject*>(list) != nullptr;
    const int wanted = last && !list->GetBoxes().empty() ? static_cast<int>(list->GetBoxes().size()) - 1 : 0;
    if (list->GetCursor() < 0)
        conductor.OnKeyDown(Input::DIK_RIGHT);
    else if (list->GetCursor() != wanted && !souls)
        conductor.OnKeyDown(Input::DIK_DOWN);
    else
        conductor.OnKeyDown(Input::DIK_RETURN);
}

// One branch from a new game to the title. False when it did not get there.
bool PlayBranch(bool lastItems, std::vector<TimedFrame>& frames)
{
    Bench::DemoGame game("playthrough");
    if (!game.started)
        return false;
    Drawing::DirectXGraphics::GetInstance()->GetDevice()->SetThreadCount(1);
    Scenario::ScenarioExecutor::SetDispatchHook(&RecordTag);
    // The figures measured after this one pay nothing for it.
    struct Unhook {
        ~Unhook() { Scenario::ScenarioExecutor::SetDispatchHook(nullptr); }
    } unhook;
    if (!Scenes::StartNewGame(game.Manager().GetCurrentScene(), Scenes::DefaultGivenName,
                              Scenes::DefaultFamilyName))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int i = 0; i < kFrameLimit && std::chrono::steady_clock::now() < deadline; ++i) {
        Scenes::Scene* current = game.Manager().GetCurrentScene();
        if (dynamic_cast<Scenes::TitleScene*>(current) != nullptr)
            return true;
        std::string where = current != nullptr ? typeid(*current).name() : "none";
        if (auto* scene = dynamic_cast<Scenes::ScenarioScene*>(current)) {
            Scenario::ScenarioConductor& conductor = scene->GetConductor();
            if (conductor.stateId == 4) {
                Choose(conductor, lastItems, i);
            } else if (i % kClickEvery == 0) {
                const Utility::Point point{512, 200};
                conductor.OnLeftButtonDown(point);
                conductor.OnLeftButtonUp(point);
            }
            where = conductor.scriptFile;
            if (const Objects::TextBox* box = scene->GetCurrentTextBox())
                where += " page " + std::to_string(box->pageScriptLine + 1);
            where += " state " + std::to_string(conductor.stateId);
        } else if (current != nullptr && i % kClickEvery == 0) {
            // A called scene (a message board's hold, a staff roll) goes on
            // at a click too.
            const Utility::Point point{512, 200};
            current->OnLeftButtonDown(&point);
            current->OnLeftButtonUp(&point);
        }
        g_frameTags.clear();
        const auto frameBegin = std::chrono::steady_clock::now();
        const double ms = game.Frame().whole;
        std::string tags;
        bool effectStarted = false;
        for (const std::string& tag : g_frameTags) {
            tags += (tags.empty() ? "" : " ") + tag;
            effectStarted = effectStarted || tag.rfind("effect(", 0) == 0;
        }
        frames.push_back({ms, effectStarted, where + (tags.empty() ? "" : ": " + tags)});
        std::this_thread::sleep_until(frameBegin + std::chrono::milliseconds(Bench::DemoGame::kFrameMs));
    }
    std::fprintf(stderr, "playthrough stopped at: %s\n", frames.empty() ? "nothing" : frames.back().doing.c_str());
    return false;
}

void Playthrough(benchmark::State& state)
{
    std::vector<TimedFrame> frames;
    for (auto _ : state) {
        frames.clear();
        for (const bool lastItems : {false, true}) {
            if (!PlayBranch(lastItems, frames)) {
                state.SkipWithError(lastItems ? "the second branch did not reach the title"
                                              : "the first branch did not reach the title");
                return;
            }
        }
    }
    if (frames.empty())
        return;
    std::vector<double> times;
    double firstEffectFrame = 0;
    for (const TimedFrame& frame : frames) {
        times.push_back(frame.ms);
        if (frame.effectStarted)
            firstEffectFrame = std::max(firstEffectFrame, frame.ms);
    }
    std::sort(times.begin(), times.end());
    const size_t p99 = std::min(times.size() - 1, times.size() * 99 / 100);
    Bench::Figure("playthrough.frame.p99.ms", times[p99], "ms");
    Bench::Figure("playthrough.frame.max.ms", times.back(), "ms");
    Bench::Figure("playthrough.frames", static_cast<double>(times.size()), "frames");
    Bench::Figure("effect.first_frame.worst.ms", firstEffectFrame, "ms");
    std::vector<const TimedFrame*> slowest;
    for (const TimedFrame& frame : frames)
        slowest.push_back(&frame);
    std::partial_sort(slowest.begin(), slowest.begin() + std::min<size_t>(5, slowest.size()), slowest.end(),
                      [](const TimedFrame* a, const TimedFrame* b) { return a->ms > b->ms; });
    for (size_t k = 0; k < std::min<size_t>(5, slowest.size()); ++k)
        std::fprintf(stderr, "playthrough slowest %zu: %.2f ms (%s)\n", k + 1, slowest[k]->ms,
                     slowest[k]->doing.c_str());
}
BENCHMARK(Playthrough)->Name("playthrough.s")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
