// scenario.page_advance.ms: the update time of the frames from a click at a
// page end to the frame that shows the next page's first letters (leaving
// the page, the parse worker's join and the queue swap, the next page's
// elements up to its "pb", the backlog checkpoint), summed per page and
// averaged over every page of the demo's first scenario, played from a new
// game as the start scene's F6 begins it. Goal: at most 4 ms, a quarter of a
// frame. scenario.page_advance.max.ms is the slowest page of the runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ChildView.h"
#include "bench/BenchReport.h"
#include "data/SettingManager.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "screens/NewGame.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t g_pageAdvanceNow = 1000;
std::uint32_t PageAdvanceClock() { return g_pageAdvanceNow; }

constexpr std::uint32_t kFrameMs = 17;

// The demo game started in-process as the program starts it, in a save home
// of its own; the start scene is a bare scene, from which the new game
// begins.
class DemoGame {
public:
    DemoGame()
    {
        m_home = fs::temp_directory_path() / ("qvbench-page-advance-" + std::to_string(::getpid()));
        fs::create_directories(m_home);
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previousHome = previous;
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Platform::SetClockSource(&PageAdvanceClock);
        m_view.SetGameFolder(QV_GAME_DIR);
        m_view.SetSceneManagerHook([](Scenes::SceneManager& manager) {
            if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
                manager.AddSceneCreator(settings->System.StartSceneName,
                                        []() -> Scenes::Scene* { return new Scenes::Scene(); });
        });
        started = m_view.StartUp(nullptr);
    }
    ~DemoGame()
    {
        if (m_view.IsStarted())
            m_view.ShutDown();
        Platform::SetClockSource(nullptr);
        if (m_previousHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previousHome.c_str(), 1);
        std::error_code error;
        fs::remove_all(m_home, error);
    }
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    Scenes::SceneManager& Manager() { return *m_view.GetSceneManager(); }
    // One frame: the clock steps, then the update (timed, in ms) and the draw.
    double Frame()
    {
        g_pageAdvanceNow += kFrameMs;
        const auto begin = std::chrono::steady_clock::now();
        Manager().Update();
        const auto end = std::chrono::steady_clock::now();
        Manager().Draw();
        return std::chrono::duration<double, std::milli>(end - begin).count();
    }

    bool started = false;

private:
    fs::path m_home;
    std::string m_previousHome;
    CChildView m_view;
};

struct Advances {
    double total = 0;
    double slowest = 0;
    long pages = 0;
};

// Plays the first scenario to its end with a click wherever it waits for
// one, once each page has revealed, timing each page end's road to the next
// page's first letter. False when the scenario did not end.
bool PlayTimed(DemoGame& game, Advances& advances)
{
    if (!Scenes::StartNewGame(game.Manager().GetCurrentScene(), Scenes::DefaultGivenName,
                              Scenes::DefaultFamilyName))
        return false;
    auto* scene = dynamic_cast<Scenes::ScenarioScene*>(game.Manager().GetCurrentScene());
    if (scene == nullptr)
        return false;
    const Utility::Point point{512, 200};
    for (int frames = 0; frames < 30000; ++frames) {
        if (game.Manager().GetCurrentScene() != scene)
            return true;
        Scenario::ScenarioConductor& conductor = scene->GetConductor();
        Objects::TextBox* box = scene->GetCurrentTextBox();
        const bool revealed = box == nullptr || box->body.IsRevealed();
        if (!revealed || (conductor.stateId != 2 && conductor.stateId != 5)) {
            game.Frame();
            continue;
        }
        const bool pageEnd = conductor.stateId == 5;
        conductor.OnLeftButtonDown(point);
        conductor.OnLeftButtonUp(point);
        if (!pageEnd) {
            game.Frame();
            continue;
        }
        // From the click's frame to the one that shows a letter of another page.
        const std::string file = box->pageScriptFile;
        const int line = box->pageScriptLine;
        double spent = 0;
        for (; frames < 30000; ++frames) {
            spent += game.Frame();
            if (game.Manager().GetCurrentScene() != scene)
                return true;
            const Objects::TextBox* now = scene->GetCurrentTextBox();
            if (now != nullptr && (now != box || now->pageScriptLine != line || now->pageScriptFile != file) &&
                now->body.revealedCount > 0)
                break;
        }
        advances.total += spent;
        advances.slowest = std::max(advances.slowest, spent);
        ++advances.pages;
    }
    return false;
}

void PageAdvance(benchmark::State& state)
{
    DemoGame game;
    if (!game.started) {
        state.SkipWithError("the demo game does not start");
        return;
    }
    Advances advances;
    for (auto _ : state) {
        if (!PlayTimed(game, advances)) {
            state.SkipWithError("the first scenario did not reach its end");
            return;
        }
    }
    if (advances.pages == 0)
        return;
    Bench::Figure("scenario.page_advance.ms", advances.total / static_cast<double>(advances.pages), "ms");
    Bench::Figure("scenario.page_advance.max.ms", advances.slowest, "ms");
}
BENCHMARK(PageAdvance)->Name("scenario.page_advance_demo.ms")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
