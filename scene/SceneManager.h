#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/ObjectManager.h"
#include "scene/EngineServices.h"
#include "util/Singleton.h"

namespace Objects { class Object; class Dialog; }

namespace Scenes {

class Scene;

// Owns every scene of the running game: creates scenes by registered name,
// keeps the current one, hands over between scenes (switch, call, return)
// with an optional cross-fade, runs the one modal question, forwards input
// to the question or the current scene, and performs the per-frame update
// and draw. Its Initialize and Finalize run the engine's start-up and
// shutdown tables (EngineServices).
class SceneManager : public Input::IMouseListener,
                     public Input::IKeyboardListener,
                     public Utility::Singleton<SceneManager> {
public:
    using Creator = Scene* (*)();
    using DialogFactory = std::function<Objects::Dialog*()>;
    using SnapshotCapture = std::function<Objects::Object*()>;

    static constexpr const char* SnapshotName = "__SnapScene__";
    static constexpr const char* TitleSceneName = "TitleScene";
    static constexpr int SnapshotLayer = 24;

    SceneManager();
    ~SceneManager() override;

    // Input::IMouseListener: to the open question, else the current scene.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonDown(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    // Input::IKeyboardListener: to the current scene, also while a question is open.
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;

    // Creates the services and the first scene; stores the player's state
    // and deletes them.
    virtual void Initialize();
    virtual void Finalize();
    // One frame; both always return normally and the caller ignores the result.
    virtual int Update();
    virtual int Draw();

    // Called by the Scene constructor only.
    void RegisterScene(Scene* scene);
    // A new scene by registered name (null when the name is unknown); it
    // starts the scene's music. Not current and not initialised yet.
    Scene* CreateScene(const std::string& name);
    void SwitchScene(Scene* newScene, Scene* oldScene);
    void CallScene(Scene* child, Scene* caller);
    void ReturnScene(Scene* scene);
    void ReturnSceneOrTitle(Scene* scene);
    void ActivateScene(Scene* newScene, Scene* oldScene);
    // Captures the last drawn frame into the cross-fade snapshot.
    void AddSnapshot();
    void FadeSnapshot();
    void ShowDialog(const std::string& name, const std::string& text);
    // Deletes every scene but the current one at once. Current scene only.
    void DeleteOtherScenes();
    void DeletePendingScenes();
    // Queues a scene for deletion after the current update, like the old
    // scene of a switch: a scene created but not opened (a screen of the
    // wrong class under a name) does not stay for the whole run.
    void QueueDeletion(Scene* scene);
    void InitializePendingScenes();
    void ClearPendingInitialization();
    void LoadParrySe();

    // The scene registry: the first creator of a name wins.
    void AddSceneCreator(const std::string& name, Creator creator);
    bool HasScene(const std::string& name) const { return m_registry.count(name) != 0; }

    Scene* GetCurrentScene() const { return m_currentScene; }
    // Makes a scene current directly: no OnActivate, no snapshot (start-up).
    void SetCurrentScene(Scene* scene) { m_currentScene = scene; }
    const std::vector<Scene*>& GetScenes() const { return m_scenes; }
    bool IsPendingDeletion(const Scene* scene) const;
    Objects::Dialog* GetDialog() const { return m_dialog; }
    Objects::ObjectManager& GetOverlay() { return m_overlay; }
    const std::vector<std::string>& GetParrySe() const { return m_parrySe; }

    // 1: the device can draw; 0: the next frame must reset it first.
    int GetDeviceReady() const { return m_deviceReady; }
    void SetDeviceReady(int ready) { m_deviceReady = ready; }

    // Tests build their own question here (empty: the engine's dialog).
    // Until the screen capture of the drawing services exists, and in tests,
    // the snapshot hook builds the cross-fade picture; empty means none.
    void SetDialogFactory(DialogFactory factory) { m_dialogFactory = std::move(factory); }
    void SetSnapshotCapture(SnapshotCapture capture) { m_snapshotCapture = std::move(capture); }
    // The player's cross-fade choice, used while no preference record exists
    // (the preference's screenfade wins once it does).
    void SetScreenFade(int on) { m_screenFade = on; }
    int GetScreenFade() const;
    // True when this run created the save database.
    bool IsFirstRun() const { return m_services.IsFirstRun(); }
    // False when Initialize found no save database it can write (no save
    // folder, or a file that cannot be opened read-write); start-up then
    // stopped after the databases and the game must not be played.
    bool CanSave() const { return m_services.CanSave(); }
    // The pointer's looks, created by Initialize and released by Finalize.
    Input::MouseDecorater* GetMouseDecorater() const { return m_services.GetMouseDecorater(); }
    // The start-up and shutdown tables and the services they made.
    EngineServices& GetServices() { return m_services; }

private:
    // The shutdown table closes the question and deletes the scenes.
    friend class EngineServices;

    void CloseDialog();
    // Every scene, each told it is no longer current, finalised and deleted.
    void DeleteAllScenes();
    // The designed cursor picture, after the present and before the frame is shown.
    void DrawDesignedCursor();

    Scene* m_currentScene = nullptr;
    std::vector<Scene*> m_scenes;
    std::map<std::string, Creator> m_registry;
    std::vector<Scene*> m_pendingInitialization;
    std::vector<Scene*> m_pendingDeletion;
    Objects::ObjectManager m_overlay;
    Objects::Dialog* m_dialog = nullptr;
    int m_deviceReady = 1;
    uint32_t m_lastGainFeed = 0;
    std::vector<std::string> m_parrySe;

    DialogFactory m_dialogFactory;
    SnapshotCapture m_snapshotCapture;
    int m_screenFade = 1;
    EngineServices m_services;
};

} // namespace Scenes
