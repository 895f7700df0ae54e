// scenario.skip.frame.ms: the mean time of a frame (update and draw, frames
// unpaced) while SkipAll runs through a generated 1,000-page script on the
// demo game, each page with a speaker, 60 letters, a voice, a "set" and a
// "clear". Goal: at most 4 ms. The whole engine runs, as in the program;
// tags without a command are passed over as a game's unknown tags are.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchReport.h"
#include "bench/BenchGameView.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "util/Cp932.h"

namespace {

namespace fs = std::filesystem;

// The demo game with a scenario folder of our own, in a home of our own.
class SkipGame {
public:
    SkipGame()
    {
        m_root = fs::temp_directory_path() / ("qvbench-skip-" + std::to_string(::getpid()));
        const fs::path game = m_root / "game";
        fs::create_directories(game / "Resource" / "Scenario");
        for (const auto& entry : fs::directory_iterator(QV_GAME_DIR))
            if (entry.path().filename() != "Resource")
                fs::create_symlink(entry.path(), game / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(fs::path(QV_GAME_DIR) / "Resource"))
            if (entry.path().filename() != "Scenario")
                fs::create_symlink(entry.path(), game / "Resource" / entry.path().filename());
        WriteScript(game / "Resource" / "Scenario" / "skip.qv");
        view = std::make_unique<Bench::GameView>(game.string(), "skip-home");
    }
    ~SkipGame()
    {
        view.reset();
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    static constexpr int kPages = 1000;

    std::unique_ptr<Bench::GameView> view;

private:
    static void WriteScript(const fs::path& path)
    {
        const std::string letters = "ホームには表示板の光だけが、ぼんやりと浮かんでいた。電車が来るまであと十分、";
        std::string text;
        for (int page = 0; page < kPages; ++page) {
            text += "<set position=\"立ち絵中\" object=\"girl\" type=\"表情１\">\r\n";
            text += "<voice name=\"A0001\" object=\"立ち絵中\">\r\n";
            text += "＠少女\r\n";
            // 60 letters on two lines.
            text += "「" + letters + "」\r\n";
            text += letters + "<clear position=\"立ち絵中\">\r\n";
            text += "<pb>\r\n";
        }
        // The run stops here, in the scene, where "scenarioend" would leave it.
        text += "<test>\r\n";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = Utility::Utf8ToCp932(text);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_root;
};

void SkipAllFrames(benchmark::State& state)
{
    SkipGame game;
    if (!game.view->loaded) {
        state.SkipWithError("the demo's settings cannot be read");
        return;
    }
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        Scenes::SceneManager manager;
        manager.Initialize();
        auto* scene = dynamic_cast<Scenes::ScenarioScene*>(manager.CreateScene("ScenarioScene"));
        if (scene == nullptr) {
            state.SkipWithError("no scenario scene");
            manager.Finalize();
            return;
        }
        manager.SetCurrentScene(scene);
        manager.DeleteOtherScenes();
        manager.Update(); // the scene's initialisation
        manager.Draw();   // the device's first frame draws nothing
        Scenario::ScenarioConductor& conductor = scene->GetConductor();
        conductor.playMode = Scenario::PlaySkipAll;
        conductor.Start("skip");
        const auto begin = std::chrono::steady_clock::now();
        long run = 0;
        for (; conductor.stateId != 0 && run < 20 * SkipGame::kPages; ++run) {
            manager.Update();
            manager.Draw();
        }
        const auto end = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::milli>(end - begin).count();
        frames += run;
        if (conductor.stateId != 0)
            state.SkipWithError("the script did not end");
        manager.Finalize();
    }
    Bench::Figure("scenario.skip.frame.ms", frames > 0 ? total / static_cast<double>(frames) : 0, "ms");
    Bench::Figure("scenario.skip.frames", static_cast<double>(frames) / static_cast<double>(state.iterations()), "frames");
}
BENCHMARK(SkipAllFrames)->Name("scenario.skip_1000_pages.ms")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
