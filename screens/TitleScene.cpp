#include "screens/TitleScene.h"

#include <string>
#include <vector>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "data/VariableManager.h"
#include "objects/BoardObject.h"
#include "platform/Clock.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioMenuScreens.h"
#include "scenario/commands/ReadAhead.h"
#include "screens/MovieScene.h"
#include "screens/NewGame.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerTitleScene("TitleScene", &Utility::CreateInstance<Scene, TitleScene>);

constexpr const char* TitleLayout = "Title";

// A scenario that ends goes back to the title unless a screen of the extras
// opened it: the title's pictures are decoded while its last page plays.
std::vector<std::string> TitlePictures(const Scenario::Element&, const Scenario::ReadAhead& readAhead)
{
    return readAhead.LayoutPictures(TitleLayout);
}
const Scenario::ReadAhead::Registrar s_titlePictures("scenarioend", &TitlePictures);

// And its background movie is opened then.
std::vector<std::string> TitleMovie(const Scenario::Element&)
{
    return {std::string(TitleScene::MovieName) + ".dat"};
}
const Scenario::ReadAhead::MovieRegistrar s_titleMovie("scenarioend", &TitleMovie);

// And its music, which starts on the frame the title is made.
std::vector<std::pair<std::string, int>> TitleMusic(const Scenario::Element&)
{
    const Audio::BgmManager* bgm = Audio::BgmManager::GetInstance();
    if (bgm == nullptr)
        return {};
    const auto music = bgm->GetSceneMusic().find("TitleScene");
    if (music == bgm->GetSceneMusic().end())
        return {};
    return {{music->second, static_cast<int>(Audio::Bgm)}};
}
const Scenario::ReadAhead::SoundRegistrar s_titleMusic("scenarioend", &TitleMusic);

constexpr const char* GameEndButton = "title_GameEnd";
constexpr const char* FadingPicture = "title_bg_03";

} // namespace

void TitleScene::ResetRun()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    // Handed to the system data's writer where one runs: the title's first
    // frame does not wait for the file.
    if (databases != nullptr && saves != nullptr)
        saves->DeleteQuickSaves(databases->GetSaveDataBase());
    if (Variable::Preference* preference = Variable::Preference::GetInstance())
        preference->lastquicksaveid = 0;
    // The backlog and its return points go together, through their owner:
    // the scenario scene of the last run, which could have cleared them as
    // the save manager's participant, may be gone already.
    if (Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->Clear();
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(Audio::Se);
    if (Variable::VariableManager* variables = Variable::VariableManager::GetInstance(); variables && databases)
        variables->Initialize(databases->GetGameDataBase());
    Variable::PlayData* play = Variable::PlayData::GetInstance();
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (play != nullptr && system != nullptr)
        play->givenName = system->GetString("lastfirstname");
}

void TitleScene::Initialize()
{
    ResetRun();
    ResetCamera();
    LoadScreenLayout(*this, "TitleScene", TitleLayout, 0);
    m_buttons = {{"title_Start", {"NameEntryScene", 2}},
                 {"title_Load", {"SaveLoadScene", 3}},
                 {"title_Config", {"ConfigScene", 4}},
                 {"title_Special", {"SpecialMenuScene", 5}}};
    bool gameEndBound = false;
    for (Objects::Object* child : GetLayout().GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button == nullptr)
            continue;
        const bool gameEnd = !gameEndBound && button->name == GameEndButton;
        if (m_buttons.count(button->name) == 0 && !gameEnd)
            continue;
        gameEndBound = gameEndBound || gameEnd;
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::Click, Controls::Bind<TitleScene>(this, &TitleScene::OnButtonClicked));
    }
    GetLayout().alpha = 0;
    // Read while the player looks at the menu, so that a new game's first
    // frame finds what it plays opened (the name entry in between asks
    // again and finds it kept).
    m_storyHead.Start(NewGameScript());
    // A new title is shown before it is made, in the same frame: the movie
    // its activation opened is not opened a second time.
    if (m_movie.IsOpen())
        StartIntro();
    else
        StartBackgroundMovie();
}

void TitleScene::Finalize()
{
    StoreSystemVariables();
    Scene::Finalize();
    m_buttons.clear();
    m_movie.Close();
}

void TitleScene::OnActivate()
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds != nullptr)
        sounds->ReleaseType(Audio::Voice);
    LoadSystemVoices();
    m_phaseStart = Platform::TimeGetTime();
    StartBackgroundMovie();
    // Written on the title's first frame of its own: the hand-over frame
    // already captures the screen and opens the movie, and a synchronous
    // write costs several milliseconds more.
    m_systemVariablesPending = true;
    // Outside the scenario every voice is heard, whatever the switches.
    if (Variable::Preference* preference = Variable::Preference::GetInstance())
        preference->allvoices = 1;
}

void TitleScene::OnDeactivate()
{
    // A screen the title calls must not hear the intro behind it.
    m_movie.Stop();
}

void TitleScene::StoreSystemVariables()
{
    if (!m_systemVariablesPending)
        return;
    m_systemVariablesPending = false;
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance(); system && databases)
        system->Serialize(databases->GetSaveDataBase());
}

void TitleScene::LoadSystemVoices()
{
    if (!m_voices.empty())
        return;
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return;
    auto statement = databases->GetGameDataBase().Prepare("select * from systemvoice");
    if (statement == nullptr) {
        Debug::DebugManager::Log("TitleScene: systemvoice not read\n");
        return;
    }
    while (statement->Step())
        m_voices.emplace(statement->GetColumnInt(0), statement->GetColumnText(1));
}

void TitleScene::PlaySystemVoice(int type)
{
    const auto [first, last] = m_voices.equal_range(type);
    const int count = static_cast<int>(std::distance(first, last));
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (count == 0 || sounds == nullptr)
        return;
    const std::string& voice = std::next(first, Utility::RandomBelow(count))->second;
    sounds->ReleaseType(Audio::Voice);
    if (!sounds->Load(voice, Audio::Voice, false, true)) {
        Debug::DebugManager::Log("TitleScene: system voice not loaded: " + voice + "\n");
        return;
    }
    sounds->Play(voice, false);
}

void TitleScene::StartBackgroundMovie()
{
    m_movie.Close();
    if (!m_movie.Open(MovieName))
        Debug::DebugManager::Log("TitleScene: no background movie; the menu follows\n");
    StartIntro();
}

void TitleScene::StartIntro()
{
    m_phase = Intro;
    GetLayout().alpha = 0;
    m_movie.Run();
    m_phaseStart = Platform::TimeGetTime();
    if (auto* picture = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild(FadingPicture)))
        picture->alpha = 255;
}

void TitleScene::SkipIntro()
{
    m_phaseStart = Platform::TimeGetTime();
    GetLayout().alpha = 255;
    m_phase = Settling;
}

void TitleScene::Update()
{
    StoreSystemVariables();
    const uint32_t now = Platform::TimeGetTime();
    switch (m_phase) {
    case Intro:
        // A movie that could not be opened counts as ended.
        if (m_movie.HasEnded())
            SkipIntro();
        break;
    case Settling:
        if (now - m_phaseStart > SettleMs) {
            m_phaseStart = now;
            m_phase = Menu;
        }
        break;
    default:
        UpdateMenu();
        break;
    }
}

void TitleScene::UpdateMenu()
{
    Scene::Update();
    if (auto* picture = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild(FadingPicture))) {
        picture->keepOwnAlpha = 1;
        picture->alpha = picture->alpha <= 5 ? 0 : picture->alpha - 5;
    }
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr || settings->System.OpeningMovieName.empty())
        return;
    const uint32_t now = Platform::TimeGetTime();
    // The movie the idle menu plays is opened a little before it is due.
    if (now - m_phaseStart > IdleMs - IdlePrepareMs && m_idlePreparedFor != m_phaseStart) {
        m_idlePreparedFor = m_phaseStart;
        PrepareMovie(settings->System.OpeningMovieName);
    }
    if (now - m_phaseStart <= IdleMs)
        return;
    // One attempt per idle period, whether or not a movie scene could be made.
    m_phaseStart = now;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->FadeOutType(Audio::Bgm, 2000);
    if (auto* movie = CreateSceneAs<MovieScene>("MovieScene")) {
        movie->SetMovieName(settings->System.OpeningMovieName);
        movie->SetNextSceneName(SceneManager::TitleSceneName);
        SceneManager::GetInstance()->SwitchScene(movie, this);
    }
}

void TitleScene::DrawScene()
{
    if (m_phase == Intro) {
        m_movie.Draw();
        return;
    }
    Scene::DrawScene();
    GetObjectManager().Draw();
}

void TitleScene::OnKeyDown(int key)
{
    if (m_phase == Menu) {
        Scene::OnKeyDown(key);
    } else if (m_phase == Intro && TakeInput()) {
        m_movie.Stop();
        SkipIntro();
    }
}

void TitleScene::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (m_phase == Menu) {
        Scene::OnLeftButtonDown(cursor);
    } else if (m_phase == Intro && TakeInput()) {
        m_movie.Stop();
        SkipIntro();
    }
}

void TitleScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (m_phase == Menu)
        Scene::OnLeftButtonUp(cursor);
}

void TitleScene::OnMouseMove(const Utility::Point* cursor)
{
    if (m_phase == Menu)
        Scene::OnMouseMove(cursor);
}

void TitleScene::OnButtonClicked(Controls::Control* control)
{
    if (control == nullptr)
        return;
    if (control->name == GameEndButton) {
        AskQuitGame(control);
        return;
    }
    const auto it = m_buttons.find(control->name);
    if (it == m_buttons.end())
        return;
    const ButtonEntry entry = it->second;
    SceneManager* manager = SceneManager::GetInstance();
    Scene* made = manager != nullptr ? manager->CreateScene(entry.scene) : nullptr;
    PlaySystemVoice(entry.voiceType);
    if (made == nullptr) {
        Debug::DebugManager::Log("TitleScene: scene not registered: " + entry.scene + "\n");
        return;
    }
    // The title's way into the save screen only loads.
    if (auto* saveLoad = dynamic_cast<ISaveLoadScreen*>(made))
        saveLoad->SetMode(1);
    if (entry.scene == "NameEntryScene")
        manager->SwitchScene(made, this);
    else
        manager->CallScene(made, this);
}

} // namespace Scenes
