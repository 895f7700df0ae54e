#include "tests/support/rigs/ScenarioRig.h"

#include <chrono>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "input/InputManager.h"
#include "objects/SelectObject.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/InputDevice.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "tests/support/SdlEvents.h"
#include "util/Cp932.h"

namespace fs = std::filesystem;

namespace Testing {

namespace {

uint32_t g_now = ScenarioRig::kStartTime;
uint32_t RigClock() { return g_now; }

} // namespace

void ScenarioRig::SetNow(uint32_t now) { g_now = now; }
uint32_t ScenarioRig::Now() { return g_now; }
void ScenarioRig::Advance(uint32_t ms) { g_now += ms; }

ScenarioRig::ScenarioRig(const SceneCreators& scenes, bool keepSceneAtScriptEnd, const fs::path& game,
                         const fs::path& saveHome)
{
    // The rig's own home puts the previous one back at the end.
    if (!saveHome.empty())
        setenv("XDG_DATA_HOME", saveHome.c_str(), 1);
    g_now = kStartTime;
    Platform::SetClockSource(&RigClock);
    // Tests count frames: the frame waits for the script's worker as long as
    // it reads, however slow a sanitizer makes it.
    Scenario::ScenarioConductor::SetWorkerWaitLimit(std::chrono::hours(1));
    Audio::SoundManager::Options sound;
    sound.clock = Audio::SoundManager::ClockMode::Manual;
    Audio::SoundManager::SetDefaultOptions(sound);
    BuildGameFolder(game.empty() ? GameDir() : game);
    if (!m_video.Ok() || !m_window.Create("scenario", {1024, 576}, Platform::Window::Kind::Main))
        return;
    Platform::InputDevice::Get().SetMainWindowId(m_window.GetId());
    m_view.SetGameFolder((m_game.Path() / "game").string());
    m_view.SetSceneManagerHook([&scenes, keepSceneAtScriptEnd](Scenes::SceneManager& manager) {
        for (const auto& [name, creator] : scenes)
            manager.AddSceneCreator(name, creator);
        // The first creator of a name wins.
        if (keepSceneAtScriptEnd)
            manager.AddSceneCreator("TitleScene", []() -> Scenes::Scene* { return nullptr; });
    });
    if (!m_view.StartUp(nullptr))
        return;
    m_manager = m_view.GetSceneManager();
    if (Variable::PlayData::GetInstance() == nullptr)
        m_playData = std::make_unique<Variable::PlayData>();
    m_scene = dynamic_cast<Scenes::ScenarioScene*>(m_manager->CreateScene("ScenarioScene"));
    if (m_scene == nullptr)
        return;
    m_manager->SetCurrentScene(m_scene);
    m_manager->DeleteOtherScenes();
    m_scene->GetConductor().GetExecutor().onDispatch = [this](const Scenario::Element& element) {
        m_dispatched.push_back(element.GetName() + "@" + std::to_string(element.GetLine()));
    };
    PushFocus(m_window.GetId(), true);
    // The main frame gives the device the focus when its window gains it;
    // there is no main frame here.
    Platform::InputDevice::Get().SetFocused(true);
    // The first frame initialises the scene: its windows exist from here on.
    Frame();
    // The windows start hidden until the script's window commands show them;
    // the tests read pages at once.
    if (Objects::TextBox* box = Box())
        box->ShowImmediately();
    m_ok = true;
}

ScenarioRig::~ScenarioRig()
{
    if (m_view.IsStarted())
        m_view.ShutDown();
    m_playData.reset();
    Platform::InputDevice::Get().SetFocused(false);
    Platform::InputDevice::Get().SetMainWindowId(0);
    Audio::SoundManager::ResetDefaultOptions();
    Platform::SetClockSource(nullptr);
    Scenario::ScenarioConductor::SetWorkerWaitLimit(Scenario::ScenarioConductor::kWorkerWaitLimit);
}

void ScenarioRig::ShutDown()
{
    if (m_view.IsStarted())
        m_view.ShutDown();
}

void ScenarioRig::BuildGameFolder(const fs::path& demo)
{
    // The built game, every entry linked, but for a scenario folder of our
    // own that also links the game's scripts.
    const fs::path game = m_game.Path() / "game";
    fs::create_directories(game / "Resource" / "Scenario");
    for (const auto& entry : fs::directory_iterator(demo))
        if (entry.path().filename() != "Resource")
            fs::create_directory_symlink(entry.path(), game / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(demo / "Resource"))
        if (entry.path().filename() != "Scenario")
            fs::create_symlink(entry.path(), game / "Resource" / entry.path().filename());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(demo / "Resource" / "Scenario", error))
        fs::create_symlink(entry.path(), ScenarioFolder() / entry.path().filename());
}

fs::path ScenarioRig::ScenarioFolder() const { return m_game.Path() / "game" / "Resource" / "Scenario"; }

void ScenarioRig::WriteScript(const std::string& name, const std::vector<std::string>& lines) const
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += Utility::Utf8ToCp932(line) + "\r\n";
    WriteRawScript(name, bytes);
}

void ScenarioRig::WritePages(const std::string& name, int pages, const std::string& text,
                             const std::string& firstPrefix) const
{
    std::vector<std::string> lines;
    for (int page = 0; page < pages; ++page)
        lines.push_back((page == 0 ? firstPrefix : std::string()) + "<textboxtype><t_say text=\"" + text + "\"><t_pb>");
    WriteScript(name, lines);
}

void ScenarioRig::WriteRawScript(const std::string& name, const std::string& bytes) const
{
    // A script of the demo's name is a link to the demo's own file: the
    // test's script replaces the link, never the demo's script.
    std::error_code ignored;
    fs::remove(m_game.Path() / "game" / "Resource" / "Scenario" / (name + ".qv"), ignored);
    m_game.Write("game/Resource/Scenario/" + name + ".qv", bytes);
}

void ScenarioRig::Start(const std::string& name) { m_scene->GetConductor().Start(name); }

void ScenarioRig::Frame(int count)
{
    for (int i = 0; i < count; ++i) {
        g_now += kFrameMs;
        Platform::Event event;
        while (Platform::PollEvent(event)) {
        }
        Input::InputManager::GetInstance()->Update();
        m_manager->Update();
        if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
            sounds->Pump();
    }
}

void ScenarioRig::DrawFrame() { m_manager->Draw(); }

void ScenarioRig::Click(int x, int y, uint8_t button)
{
    PushMove(m_window.GetId(), x, y);
    PushButton(m_window.GetId(), button, true, x, y);
    PushButton(m_window.GetId(), button, false, x, y);
}

void ScenarioRig::Press(SDL_Scancode code)
{
    PushKey(m_window.GetId(), code, true);
    PushKey(m_window.GetId(), code, false);
}

void ScenarioRig::Wheel(int notches) { PushWheel(m_window.GetId(), notches); }

Scenario::ScenarioConductor& ScenarioRig::Conductor() const { return m_scene->GetConductor(); }

Objects::TextBox* ScenarioRig::Box() const { return m_scene->GetCurrentTextBox(); }

void PlayerTurn(ScenarioRig& rig)
{
    const int state = rig.Conductor().stateId;
    if (state == 2 || state == 5 || state == 8) {
        rig.Click();
    } else if (state == 4) {
        const Objects::SelectObject* list = rig.Conductor().GetSelectObject();
        rig.Press(list != nullptr && list->GetCursor() < 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_RETURN);
    }
}

Variable::PlayData& Play() { return *Variable::PlayData::GetInstance(); }

Variable::Preference& Preference() { return *Variable::Preference::GetInstance(); }

} // namespace Testing
