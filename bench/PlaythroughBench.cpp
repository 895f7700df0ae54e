// The demo played through as a player plays it, every frame timed from the
// start of its update to the frame handed to the presenter, one drawing
// thread. The start-up chain is skipped: a new game begins from a bare start
// scene, once the story's head is read ahead as the title reads it while it
// waits for the player, and is played until the title comes back, once
// taking the first item of every choice and once the last, with a click
// every 20 frames.
// Frames are paced as the program paces them, one every 17 ms of the wall
// clock: the parse and decode workers read ahead in the time a frame leaves,
// as they do while a player reads.
// - playthrough.frame.p99.ms, playthrough.frame.max.ms: over every frame of
//   both branches. Goals: 8 ms and 16.7 ms (one frame at 60 fps).
// - playthrough.frame.cpu.max.ms: the most processor time the main thread
//   spent on one frame, which a busy machine's waits for a core do not
//   inflate. Goal: 5.5 ms, a third of a frame, so that a machine half as
//   fast still keeps 60 fps with room to spare.
// - effect.first_frame.worst.ms: the slowest frame on which an "effect" tag
//   ran, its pictures named a chunk ahead by the script. Goal: 16.7 ms.
// - playthrough.frame.wait.max.ms: the longest a frame spent asleep,
//   neither running nor ready to run: blocked on a lock, a condition, a
//   join or the disk, a wait in the engine. Goal: 2 ms.
// - playthrough.frame.runqueue.max.ms: the longest a frame was ready to run
//   without a core (another program's, or another of our threads');
//   playthrough.frame.host.max.ms: the longest a frame lost neither running,
//   queued nor asleep (a virtual machine's processor the host did not run);
//   and playthrough.stolen.ms: the processor time the host took from this
//   virtual machine over the run, on all processors (0 where the kernel
//   reports none): time that is not the engine's.
// The five slowest frames, the five that spent the most processor time (of
// the whole frame, and of its update), the five that waited longest and the
// five slowest that started an effect are printed to stderr with what they
// were doing: the update's ms, the main thread's processor ms of the whole
// frame and of its update, its time on the run queue, its waits and their
// count, its preemptions, the host's ticks stolen on its processors, the
// drawing bands' time (with QV_DRAW_THREADS above 1: the playthrough draws
// on one thread unless it is set), the page faults, and each tag as
// "name@wall/cpu", the ms into the frame at which it started.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "bench/BenchDemoGame.h"
#include "bench/BenchReport.h"
#include "bench/FrameWaits.h"
#include "data/DataBaseManager.h"
#include "data/SaveManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/KeyCode.h"
#include "objects/SelectObject.h"
#include "objects/ShikonSelectObject.h"
#include "objects/TextBox.h"
#include "platform/RasterDevice.h"
#include "scenario/HeadReadAhead.h"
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
    double cpu = 0;
    double updateCpu = 0;
    double waitMs = 0;
    double runQueueMs = 0;
    double hostMs = 0;
    bool effectStarted = false;
    std::string doing;
};

// The tags the frame ran, in order, each effect with its name and each with
// the ms (wall and processor) into the frame at which it started.
struct FrameTag {
    std::string name;
    double at = 0;
    double cpuAt = 0;
};
std::vector<FrameTag> g_frameTags;
std::chrono::steady_clock::time_point g_frameBegin;
// With QV_FRAME_SPANS set to a file's path, each frame of more than 4 ms of
// processor time (QV_FRAME_SPANS_MS, when set, in place of 4), 12 ms of
// the wall clock or 2 ms of waits is written there as its start and end on the monotonic
// clock (seconds), its processor ms, its update's and what it was doing: a
// profile recorded with "perf record -k mono" is cut by these to the slow
// frames, and a record of the scheduler's switches to the waits of the
// frames that waited (tools/profile-frames).
FILE* OpenSpans()
{
    const char* path = std::getenv("QV_FRAME_SPANS");
    return path != nullptr ? std::fopen(path, "w") : nullptr;
}
FILE* g_spans = OpenSpans();
const double g_spansCpuMs = std::getenv("QV_FRAME_SPANS_MS") != nullptr ? std::atof(std::getenv("QV_FRAME_SPANS_MS")) : 4.0;
double g_frameCpuBegin = 0;

void RecordTag(const Scenario::Element& element)
{
    std::string tag = element.GetName();
    if (tag == "effect")
        tag += "(" + element.GetAttribute("name") + ")";
    const auto now = std::chrono::steady_clock::now();
    const double at = std::chrono::duration<double, std::milli>(now - g_frameBegin).count();
    g_frameTags.push_back({std::move(tag), at, Bench::ThreadCpuMs() - g_frameCpuBegin});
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
// The drawing threads: one, unless QV_DRAW_THREADS says how many.
int DrawThreads()
{
    return std::getenv("QV_DRAW_THREADS") != nullptr ? Platform::RasterThreadPool::ChooseThreadCount() : 1;
}

bool PlayBranch(bool lastItems, std::vector<TimedFrame>& frames)
{
    Bench::DemoGame game("playthrough");
    if (!game.started)
        return false;
    Platform::RasterDevice* device = Drawing::DirectXGraphics::GetInstance()->GetDevice();
    device->SetThreadCount(DrawThreads());
    Bench::FrameWaits waits;
    // The title the start-up chain ends in deletes the quick saves a crash
    // left, and with none written since, the title at the story's end
    // leaves the file alone: the bare start scene does what that title did.
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance())
        if (IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance())
            saves->DeleteQuickSaves(databases->GetSaveDataBase());
    Scenario::ScenarioExecutor::SetDispatchHook(&RecordTag);
    // The figures measured after this one pay nothing for it.
    struct Unhook {
        ~Unhook() { Scenario::ScenarioExecutor::SetDispatchHook(nullptr); }
    } unhook;
    {
        // The title's wait: a second of frames after its reader is through,
        // for the decode worker to take what it was handed.
        Scenario::HeadReadAhead head;
        head.Start(Scenes::NewGameScript());
        for (int i = 0, after = 0; i < 600 && after < 60; ++i) {
            after += head.IsDone() ? 1 : 0;
            const auto frameBegin = std::chrono::steady_clock::now();
            game.Frame();
            std::this_thread::sleep_until(frameBegin + std::chrono::milliseconds(Bench::DemoGame::kFrameMs));
        }
    }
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
        g_frameBegin = frameBegin;
        g_frameCpuBegin = Bench::ThreadCpuMs();
        waits.FollowBands(device->BandThreadIds());
        device->TakeBandTimings();
        rusage usageBefore{};
        getrusage(RUSAGE_THREAD, &usageBefore);
        const Bench::FrameWaits::Sample sampleBefore = waits.Take();
        const Bench::DemoGame::FrameTimes times = game.Frame();
        const Bench::FrameWaits::Sample sampleAfter = waits.Take();
        rusage usageAfter{};
        getrusage(RUSAGE_THREAD, &usageAfter);
        const double cpu = times.wholeCpu;
        const Bench::FrameWaits::Frame waited =
            Bench::FrameWaits::Between(sampleBefore, sampleAfter, times.whole, cpu, device->TakeBandTimings());
        // What the kernel did on the frame's behalf: where its time went
        // beside the processor, and the pages it had to find.
        char head[480];
        std::snprintf(head, sizeof head, " [update %.2f, cpu %.2f of which update %.2f; %s; page faults %ld]",
                      times.update, cpu, times.updateCpu, Bench::FrameWaits::Describe(waited).c_str(),
                      usageAfter.ru_minflt - usageBefore.ru_minflt + usageAfter.ru_majflt - usageBefore.ru_majflt);
        std::string tags;
        bool effectStarted = false;
        for (const FrameTag& tag : g_frameTags) {
            char at[48];
            std::snprintf(at, sizeof at, "@%.1f/%.1f", tag.at, tag.cpuAt);
            tags += (tags.empty() ? "" : " ") + tag.name + at;
            effectStarted = effectStarted || tag.name.rfind("effect(", 0) == 0;
        }
        if (g_spans != nullptr && (cpu > g_spansCpuMs || times.whole > 12.0 || waited.waitMs > 2.0)) {
            std::fprintf(g_spans, "%.6f %.6f %.2f %.2f %s%s\n",
                         std::chrono::duration<double>(frameBegin.time_since_epoch()).count(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                         cpu, times.updateCpu, where.c_str(), head);
            std::fflush(g_spans);
        }
        frames.push_back({times.whole, cpu, times.updateCpu, waited.waitMs, waited.runQueueMs, waited.hostMs, effectStarted,
                          where + head + (tags.empty() ? "" : ": " + tags)});
        std::this_thread::sleep_until(frameBegin + std::chrono::milliseconds(Bench::DemoGame::kFrameMs));
    }
    std::fprintf(stderr, "playthrough stopped at: %s\n", frames.empty() ? "nothing" : frames.back().doing.c_str());
    return false;
}

// The host's stolen time over all processors so far, in ticks.
long long StolenTicks()
{
    Bench::FrameWaits waits;
    return waits.Take().stolenTicksAll;
}

// The five slowest frames (of those that started an effect, `effectsOnly`)
// by the figure `by` with what they were doing.
void PrintSlowest(const char* title, const std::vector<TimedFrame>& frames, bool effectsOnly,
                  double TimedFrame::*by = &TimedFrame::ms)
{
    std::vector<const TimedFrame*> slowest;
    for (const TimedFrame& frame : frames)
        if (!effectsOnly || frame.effectStarted)
            slowest.push_back(&frame);
    const size_t shown = std::min<size_t>(5, slowest.size());
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown), slowest.end(),
                      [by](const TimedFrame* a, const TimedFrame* b) { return a->*by > b->*by; });
    for (size_t k = 0; k < shown; ++k)
        std::fprintf(stderr, "%s %zu: %.2f ms (%s)\n", title, k + 1, slowest[k]->ms, slowest[k]->doing.c_str());
}

void Playthrough(benchmark::State& state)
{
    std::vector<TimedFrame> frames;
    long long stolenBefore = 0;
    long long stolenAfter = 0;
    for (auto _ : state) {
        stolenBefore = StolenTicks();
        frames.clear();
        for (const bool lastItems : {false, true}) {
            if (!PlayBranch(lastItems, frames)) {
                state.SkipWithError(lastItems ? "the second branch did not reach the title"
                                              : "the first branch did not reach the title");
                return;
            }
        }
        stolenAfter = StolenTicks();
    }
    if (frames.empty())
        return;
    std::vector<double> times;
    double firstEffectFrame = 0;
    double cpuMax = 0;
    double waitMax = 0;
    double runQueueMax = 0;
    double hostMax = 0;
    for (const TimedFrame& frame : frames) {
        hostMax = std::max(hostMax, frame.hostMs);
        times.push_back(frame.ms);
        cpuMax = std::max(cpuMax, frame.cpu);
        waitMax = std::max(waitMax, frame.waitMs);
        runQueueMax = std::max(runQueueMax, frame.runQueueMs);
        if (frame.effectStarted)
            firstEffectFrame = std::max(firstEffectFrame, frame.ms);
    }
    std::sort(times.begin(), times.end());
    const size_t p99 = std::min(times.size() - 1, times.size() * 99 / 100);
    Bench::Figure("playthrough.frame.p99.ms", times[p99], "ms");
    Bench::Figure("playthrough.frame.max.ms", times.back(), "ms");
    Bench::Figure("playthrough.frame.cpu.max.ms", cpuMax, "ms");
    Bench::Figure("playthrough.frame.wait.max.ms", waitMax, "ms");
    Bench::Figure("playthrough.frame.runqueue.max.ms", runQueueMax, "ms");
    Bench::Figure("playthrough.frame.host.max.ms", hostMax, "ms");
    Bench::Figure("playthrough.stolen.ms", static_cast<double>(stolenAfter - stolenBefore) * 1000.0 / Bench::FrameWaits::TicksPerSecond(),
                  "ms");
    Bench::Figure("playthrough.frames", static_cast<double>(times.size()), "frames");
    Bench::Figure("effect.first_frame.worst.ms", firstEffectFrame, "ms");
    PrintSlowest("playthrough slowest", frames, false);
    PrintSlowest("playthrough most cpu", frames, false, &TimedFrame::cpu);
    PrintSlowest("playthrough most update cpu", frames, false, &TimedFrame::updateCpu);
    PrintSlowest("playthrough longest wait", frames, false, &TimedFrame::waitMs);
    PrintSlowest("effect first frame slowest", frames, true);
}
BENCHMARK(Playthrough)->Name("playthrough.s")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
