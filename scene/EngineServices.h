#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Debug { class DebugManager; }
namespace IO { class DataBaseManager; class PackedFileManager; class SaveDataBaseCheck; class SaveManager; }
namespace Audio { class SoundManager; class BgmManager; }
namespace Variable { class Preference; class PlayData; class SystemVariableManager; class VariableManager; }
namespace GameData { class AchievementManager; class TipsManager; class EventGraphicManager; }
namespace Drawing { class TextureBoardManager; }
namespace Input { class MouseDecorater; }
namespace Scenario { class CommandManager; class AlreadyReadTextManager; class HistoryManager; }
namespace Effects { class EffectManager; }

namespace Scenes {

class SceneManager;
class SystemDataSync;

// Every service of the engine beyond the five the game view makes, and the
// two orders in which they come and go. Later services read earlier ones in
// their constructors and loaders, and the stores at shutdown need the
// databases that close last, so both orders are tables: one line a step,
// read (and tested) in one place. SceneManager::Initialize and Finalize run
// them.
class EngineServices {
public:
    enum class Phase { StartUp, ShutDown };

    struct Step {
        int number;            // the step's place in its order, from 1
        const char* service;   // what the step creates, stores or deletes
        // False ends the start-up after this step.
        bool (EngineServices::*run)(SceneManager& manager);
    };

    EngineServices();
    // The scene manager runs the shutdown first; nothing is left by then.
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    static const std::vector<Step>& StartUpSteps();
    static const std::vector<Step>& ShutDownSteps();

    // Runs the start-up table until a step answers false.
    void StartUp(SceneManager& manager);
    // Runs the shutdown table. Without storing, the player's state is left
    // as the last orderly end wrote it (a manager destroyed without Finalize).
    void ShutDown(SceneManager& manager, bool store);

    // Tests watch the tables run: called after each step.
    using StepObserver = std::function<void(Phase phase, const Step& step)>;
    void SetStepObserver(StepObserver observer) { m_observer = std::move(observer); }

    // Once a frame: the player's system data changed since the last look
    // goes to the save database's writer thread.
    void PersistSystemData();
    // The same at once, whenever the last look was; false when no writer
    // runs (the caller then writes the tables itself).
    bool PersistSystemDataNow();
    // Waits until what was handed over is written; false when no writer
    // runs (the save database cannot be written).
    bool FlushSystemData();
    // True while system data handed to the writer could not be written (a
    // full disk, a file made read-only); it is kept and tried again.
    bool HasUnwrittenSystemData() const;

    // The save database's check, started ahead by the caller; the start-up
    // takes its answer when it opens the file (and forgets the pointer).
    void SetSaveCheck(IO::SaveDataBaseCheck* check) { m_saveCheck = check; }

    bool IsFirstRun() const { return m_firstRun; }
    bool CanSave() const { return m_canSave; }
    Input::MouseDecorater* GetMouseDecorater() const { return m_decorater.get(); }

private:
    // Start-up.
    bool SeedRandom(SceneManager& manager);
    bool MarkDeviceReady(SceneManager& manager);
    bool ReadSceneRegistry(SceneManager& manager);
    bool CreateCommands(SceneManager& manager);
    bool OpenDataBases(SceneManager& manager);
    bool CreateSaveManager(SceneManager& manager);
    bool CreatePreference(SceneManager& manager);
    bool CreatePlayData(SceneManager& manager);
    bool CreatePackedFiles(SceneManager& manager);
    bool CreateSound(SceneManager& manager);
    bool CreateBgm(SceneManager& manager);
    bool CreateBoards(SceneManager& manager);
    bool CreateSystemVariables(SceneManager& manager);
    bool CreateVariables(SceneManager& manager);
    bool CreateDebug(SceneManager& manager);
    bool CreateReadMarks(SceneManager& manager);
    bool CreateHistory(SceneManager& manager);
    bool LoadPlayerState(SceneManager& manager);
    bool CreateMouseDecorater(SceneManager& manager);
    bool CreateAchievements(SceneManager& manager);
    bool CreateEffects(SceneManager& manager);
    bool CreateTips(SceneManager& manager);
    bool CreateEventGraphics(SceneManager& manager);
    bool CreateFirstScene(SceneManager& manager);
    bool ListenToInput(SceneManager& manager);
    bool SetChannelGains(SceneManager& manager);
    bool AskForDeviceReset(SceneManager& manager);
    bool LoadParrySe(SceneManager& manager);

    // Shutdown.
    bool StopSystemDataWriter(SceneManager& manager);
    bool DeleteQuickSaves(SceneManager& manager);
    bool StorePreference(SceneManager& manager);
    bool StoreReadMarks(SceneManager& manager);
    bool StoreSystemVariables(SceneManager& manager);
    bool StopListening(SceneManager& manager);
    bool CloseDialog(SceneManager& manager);
    bool ReleaseOverlay(SceneManager& manager);
    bool DeleteScenes(SceneManager& manager);
    bool StopWorkers(SceneManager& manager);
    bool DeleteAchievements(SceneManager& manager);
    bool DeleteMouseDecorater(SceneManager& manager);
    bool DeleteGameData(SceneManager& manager);
    bool DeleteEffects(SceneManager& manager);
    bool DeleteHistory(SceneManager& manager);
    bool DeleteVariables(SceneManager& manager);
    bool DeleteCommands(SceneManager& manager);
    bool DeletePlayDataAndBoards(SceneManager& manager);
    bool DeleteBgm(SceneManager& manager);
    bool DeleteSound(SceneManager& manager);
    bool DeleteDebug(SceneManager& manager);
    bool DeletePackedFiles(SceneManager& manager);
    bool DeletePreferenceAndSaves(SceneManager& manager);
    bool CloseDataBases(SceneManager& manager);

    // True while an orderly end may write the player's state.
    bool CanStore() const { return m_storing && m_canSave; }

    std::unique_ptr<Scenario::CommandManager> m_commands;
    std::unique_ptr<IO::DataBaseManager> m_dataBase;
    std::unique_ptr<IO::SaveManager> m_saveManager;
    std::unique_ptr<Variable::Preference> m_preference;
    std::unique_ptr<Variable::PlayData> m_playData;
    std::unique_ptr<IO::PackedFileManager> m_packedFiles;
    std::unique_ptr<Audio::SoundManager> m_sound;
    std::unique_ptr<Audio::BgmManager> m_bgm;
    std::unique_ptr<Drawing::TextureBoardManager> m_boards;
    std::unique_ptr<Variable::SystemVariableManager> m_systemVariables;
    std::unique_ptr<Variable::VariableManager> m_variables;
    std::unique_ptr<Debug::DebugManager> m_debugManager;
    std::unique_ptr<Scenario::AlreadyReadTextManager> m_readMarks;
    std::unique_ptr<Scenario::HistoryManager> m_history;
    std::unique_ptr<Input::MouseDecorater> m_decorater;
    std::unique_ptr<GameData::AchievementManager> m_achievements;
    std::unique_ptr<Effects::EffectManager> m_effects;
    std::unique_ptr<GameData::TipsManager> m_tips;
    std::unique_ptr<GameData::EventGraphicManager> m_eventGraphics;
    std::unique_ptr<SystemDataSync> m_systemDataSync;
    bool m_firstRun = false;
    bool m_canSave = false;
    IO::SaveDataBaseCheck* m_saveCheck = nullptr;
    bool m_storing = false;
    StepObserver m_observer;
};

} // namespace Scenes
