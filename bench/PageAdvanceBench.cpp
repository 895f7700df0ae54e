// scenario.page_advance.ms: the update time of the frames from a click at a
// page end to the frame that shows the next page's first letters (leaving
// the page, the parse worker's join and the queue swap, the next page's
// elements up to its "pb", the backlog checkpoint), summed per page and
// averaged over every page end of the demo's first scenario, played from a
// new game as the start scene's F6 begins it, each page end's best of five
// runs. Goal: at most 4 ms, a quarter of a frame.
// scenario.page_advance.max.ms is the slowest page end, .median.ms the
// middle one. Frames that begin and end in one script wait (a time, an
// effect, the window's animation) only wait and are not counted.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchDemoGame.h"
#include "bench/BenchReport.h"
#include "data/SettingManager.h"
#include "input/KeyCode.h"
#include "objects/SelectObject.h"
#include "objects/ShikonSelectObject.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "screens/NewGame.h"

namespace {

namespace fs = std::filesystem;

using DemoGame = Bench::DemoGame;

// The best time of each page end over the runs: the machine's other work
// only ever adds to a page's time.
struct Advances {
    std::map<std::string, double> best;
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
        if (conductor.stateId == 4) {
            // A choice: the first item by the keys, one key every few frames
            // (the four-soul list starts with no box chosen; Right chooses).
            const Objects::SelectObject* list = conductor.GetSelectObject();
            if (list != nullptr && list->GetState() == Objects::Waiting && frames % 4 == 0) {
                const bool souls = dynamic_cast<const Objects::ShikonSelectObject*>(list) != nullptr;
                if (list->GetCursor() < 0)
                    conductor.OnKeyDown(Input::DIK_RIGHT);
                else
                    conductor.OnKeyDown(list->GetCursor() != 0 && !souls ? Input::DIK_DOWN : Input::DIK_RETURN);
            }
            game.Frame();
            continue;
        }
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
        bool choice = false;
        for (; frames < 30000; ++frames) {
            // A choice is no page: the road to it is not timed.
            if (conductor.stateId == 4) {
                choice = true;
                break;
            }
            // Frames that begin and end in one script wait (a time, an
            // effect, the window's animation) wait and do not advance.
            const int before = conductor.stateId;
            const double frame = game.Frame().update;
            if (game.Manager().GetCurrentScene() != scene)
                return true;
            const bool waiting = before != 1 && before != 5 && before == conductor.stateId;
            if (!waiting)
                spent += frame;
            const Objects::TextBox* now = scene->GetCurrentTextBox();
            if (now != nullptr && (now != box || now->pageScriptLine != line || now->pageScriptFile != file) &&
                now->body.revealedCount > 0)
                break;
        }

        if (choice)
            continue;
        const std::string page = file + ":" + std::to_string(line);
        const auto known = advances.best.find(page);
        if (known == advances.best.end() || spent < known->second)
            advances.best[page] = spent;
    }
    return false;
}

void PageAdvance(benchmark::State& state)
{
    DemoGame game("page-advance");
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
    if (advances.best.empty())
        return;
    double total = 0;
    double slowest = 0;
    std::vector<double> times;
    for (const auto& [page, spent] : advances.best) {
        times.push_back(spent);
        total += spent;
        slowest = std::max(slowest, spent);
    }
    Bench::Figure("scenario.page_advance.ms", total / static_cast<double>(advances.best.size()), "ms");
    Bench::Figure("scenario.page_advance.max.ms", slowest, "ms");
    std::sort(times.begin(), times.end());
    Bench::Figure("scenario.page_advance.median.ms", times[times.size() / 2], "ms");
}
BENCHMARK(PageAdvance)->Name("scenario.page_advance_demo.ms")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
