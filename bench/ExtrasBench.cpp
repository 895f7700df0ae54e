// The extras' screens on the demo game started in-process:
// screen.gallery.open.ms: the picture gallery's set-up through its first
//   character page of 12 slots, every one unlocked with its thumbnail; goal
//   at most 100 ms, hidden under the cross-fade.
// screen.eventviewer.page.ms: one page turn of the event-picture viewer to a
//   page of two 1024 x 576 pictures, and the frame that shows it; goal at
//   most 16 ms, one frame at 60 fps.
// screen.glossary.tab.ms: a glossary tab of 200 terms into 10 items; goal at
//   most 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchGameView.h"
#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/SystemVariableManager.h"
#include "scene/SceneManager.h"
#include "screens/EventGraphicScene.h"
#include "screens/SpecialGraphicScene.h"
#include "screens/WordScene.h"

namespace {

// Returns the seconds since `begin` as a double, the unit SetIterationTime expects; the figures
// are then reported in milliseconds.
double Since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Each iteration makes a new gallery scene and times only its Initialize; creating and deleting
// the scene are left out of the time.
void GalleryOpen(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "gallery");
    Scenes::SceneManager manager;
    manager.Initialize();
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    // The manager is finalized before the early return, so a skipped figure still shuts it down.
    if (!view.loaded || system == nullptr) {
        state.SkipWithError("the demo game cannot be started");
        manager.Finalize();
        return;
    }
    // The system variables are set once, before the timed loop. The cg flags are padded to two
    // digits: k = 3 gives "cg01_03", and k = 11 gives "cg01_11".
    for (const char* event : {"ev01", "ev02", "ev10"})
        system->SetValue(event, 1);
    for (int k = 1; k <= 11; ++k)
        system->SetValue(k < 10 ? "cg01_0" + std::to_string(k) : "cg01_" + std::to_string(k), 1);
    for (auto _ : state) {
        // The pending initialization is cleared and Initialize is called directly below, so the
        // set-up falls inside the timed span.
        auto* gallery = dynamic_cast<Scenes::SpecialGraphicScene*>(manager.CreateScene("SpecialGraphicScene"));
        manager.ClearPendingInitialization();
        if (gallery == nullptr) {
            state.SkipWithError("no gallery");
            break;
        }
        const auto begin = std::chrono::steady_clock::now();
        gallery->Initialize();
        state.SetIterationTime(Since(begin));
        // The item count is checked after the time is taken, so the check does not add to the
        // figure.
        if (gallery->GetItems().size() != 12)
            state.SkipWithError("the first page has not 12 items");
        // The gallery is deleted at once, so no scene from one iteration is left when the next one
        // is made.
        manager.QueueDeletion(gallery);
        manager.DeletePendingScenes();
    }
    manager.Finalize();
}
BENCHMARK(GalleryOpen)->Name("screen.gallery.open.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Each iteration turns to page 1 without timing it. It then times the turn back to page 0,
// together with one update and one draw.
void EventViewerPage(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "eventviewer");
    Scenes::SceneManager manager;
    manager.Initialize();
    // The viewer is made before `view.loaded` is checked, so a game that failed to load and a
    // missing viewer are skipped with the same error.
    auto* viewer = dynamic_cast<Scenes::EventGraphicScene*>(manager.CreateScene("EventGraphicScene"));
    manager.ClearPendingInitialization();
    if (!view.loaded || viewer == nullptr) {
        state.SkipWithError("the demo game cannot be started");
        manager.Finalize();
        return;
    }
    // "ev10": page 0 two 1024 x 576 pictures side by side, page 1 two stacked.
    viewer->Open("ev10", 1);
    // Making the viewer current lets `manager.Update` and `manager.Draw` update and draw it.
    manager.SetCurrentScene(viewer);
    for (auto _ : state) {
        // Without this untimed turn away, the timed turn to page 0 would start on page 0 after the
        // first iteration.
        viewer->ShowPage(1);
        const auto begin = std::chrono::steady_clock::now();
        viewer->ShowPage(0);
        manager.Update();
        manager.Draw();
        state.SetIterationTime(Since(begin));
        if (viewer->GetPictures().size() != 2)
            state.SkipWithError("the page has not two pictures");
    }
    manager.Finalize();
}
BENCHMARK(EventViewerPage)->Name("screen.eventviewer.page.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// A glossary of 200 terms in one kana row, in place of the demo's.
bool FillGlossary(SQLite::Connection& game, Variable::SystemVariableManager& system)
{
    game.Close();
    if (!game.Open(":memory:") ||
        !game.Execute("CREATE TABLE tips (id INTEGER, kanatype INTEGER, kana TEXT, word TEXT, explain TEXT,"
                      " variablename TEXT, explain2 TEXT)"))
        return false;
    SQLite::Transaction transaction(game);
    auto insert = game.Prepare("INSERT INTO tips VALUES (?, 0, ?, ?, ?, ?, '')");
    if (!transaction.IsActive() || insert == nullptr)
        return false;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "bench_tip" + std::to_string(i);
        if (!insert->Reset() || !insert->BindInt(1, i) || !insert->BindText(2, "k" + std::to_string(1000 + i)) ||
            !insert->BindText(3, "用語" + std::to_string(i)) || !insert->BindText(4, "説明") ||
            !insert->BindText(5, name) || !insert->Execute())
            return false;
        system.GetValues().Add(name, i % 3);
    }
    insert.reset();
    return transaction.Commit();
}

void GlossaryTab(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "glossary");
    Scenes::SceneManager manager;
    manager.Initialize();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (!view.loaded || databases == nullptr || system == nullptr ||
        !FillGlossary(databases->GetGameDataBase(), *system)) {
        state.SkipWithError("the glossary cannot be filled");
        manager.Finalize();
        return;
    }
    // These settings are changed before the glossary scene is created.
    view.settings->Special.TipsWordsCount = 10;
    view.settings->Special.TipsPageCount = 1;
    auto* glossary = dynamic_cast<Scenes::WordScene*>(manager.CreateScene("WordScene"));
    manager.ClearPendingInitialization();
    if (glossary == nullptr) {
        state.SkipWithError("no glossary");
        manager.Finalize();
        return;
    }
    // Initialize runs once, untimed. Each iteration then times only ShowTab(0) and afterwards
    // expects 200 rows.
    glossary->Initialize();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        glossary->ShowTab(0);
        state.SetIterationTime(Since(begin));
        if (glossary->GetRows().size() != 200)
            state.SkipWithError("the tab has not 200 rows");
    }
    manager.Finalize();
}
BENCHMARK(GlossaryTab)->Name("screen.glossary.tab.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

} // namespace
