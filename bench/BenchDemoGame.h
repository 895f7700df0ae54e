#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/ChildView.h"
#include "bench/BenchSaveHome.h"
#include "data/SettingManager.h"
#include "platform/Clock.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Bench {

// The calling thread's processor time, in ms: beside the wall time of a
// frame, what a busy machine's waits for a core do not count in.
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The demo game started in-process as the program starts it, in a save home
// of its own, on a clock that steps one frame at a time; the start scene is a
// bare scene, from which a new game begins.
class DemoGame {
public:
    static constexpr std::uint32_t kFrameMs = 17;

    explicit DemoGame(const std::string& homeTag) : m_saveHome(homeTag)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Now() = 1000;
        Platform::SetClockSource(&Clock);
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
    }
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    Scenes::SceneManager& Manager() { return *m_view.GetSceneManager(); }
    // One frame: the clock steps, then the update and the draw, which hands
    // the frame to the presenter. Answers the update's time and the whole
    // frame's, in ms, each by the wall clock and by this thread's processor
    // time.
    struct FrameTimes {
        double update = 0;
        double whole = 0;
        double updateCpu = 0;
        double wholeCpu = 0;
    };
    FrameTimes Frame()
    {
        Now() += kFrameMs;
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = ThreadCpuMs();
        Manager().Update();
        const auto updated = std::chrono::steady_clock::now();
        const double cpuUpdated = ThreadCpuMs();
        Manager().Draw();
        const auto drawn = std::chrono::steady_clock::now();
        const double cpuDrawn = ThreadCpuMs();
        return {std::chrono::duration<double, std::milli>(updated - begin).count(),
                std::chrono::duration<double, std::milli>(drawn - begin).count(), cpuUpdated - cpuBegin,
                cpuDrawn - cpuBegin};
    }

    bool started = false;

private:
    static std::uint32_t& Now()
    {
        static std::uint32_t now = 1000;
        return now;
    }
    static std::uint32_t Clock() { return Now(); }

    SaveHome m_saveHome;
    CChildView m_view;
};

} // namespace Bench
