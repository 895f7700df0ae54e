#pragma once

#include <string>

#include "graphics/Camera.h"
#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/LayoutObject.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"

namespace Controls { class Control; }

namespace Scenes {

// The base of every screen of the game. A scene is an object (two-phase life
// cycle) and a keyboard and mouse listener; it owns the object manager with
// the 25 named layers, its camera and its layout. The scene manager decides
// which scene is current and calls the operations below.
//
// The constructor registers the scene with the scene manager, which must
// exist: from then on the manager owns it, initialises it before its first
// update or draw, and finalizes and deletes it at a safe point.
class Scene : public Objects::Object, public Input::IKeyboardListener, public Input::IMouseListener {
public:
    Scene();
    ~Scene() override;

    // Objects::Object
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    // Resets the camera to the game size.
    void Initialize() override;
    // Releases the layout, then every object of the 25 layers; the object
    // manager leaves the input lists.
    void Finalize() override;
    // Updates the layout only; subclasses update their layers themselves.
    void Update() override;
    void DrawWithTransform(const glm::mat4*) override {}
    void Draw() override {}

    // Wires the layout's "!_title", "!_quit" and "!_back" buttons to the
    // standard questions and to Back. Subclasses call it after loading
    // their layout.
    virtual void BindSystemButtons();
    // The camera at the game size: one unit a pixel, y growing downward.
    virtual void ResetCamera();
    // Gives the camera's viewport, projection and view to the device
    // (nothing without a device). The device is the one graphics service,
    // so it is not passed around.
    virtual void ApplyCamera(Drawing::Camera* camera);
    // Draws the scene into the off-screen screen: its camera, then the layout.
    virtual void DrawScene();
    virtual void OnDeactivate() {}
    virtual void OnActivate() {}
    // Opens the "Title" question.
    virtual void AskReturnToTitle(Controls::Control* sender);
    // Opens the "GameEnd" question. While the player's system data could
    // not be written the question first says that quitting loses it.
    virtual void AskQuitGame(Controls::Control* sender);
    static constexpr const char* UnwrittenQuitText = "既読やギャラリーの記録を保存できていません。終了すると失われます。";
    // Returns to the scene that opened this one, if any.
    virtual void Back(Controls::Control* sender);
    // The answer to a question opened with SceneManager::ShowDialog: 2 yes, 1 no.
    virtual void OnDialogResult(const std::string& name, int result);
    // Whether the scene plays a scenario and so holds the story's pictures,
    // for the pieces below the scenario that act on them.
    virtual bool PlaysScenario() const { return false; }

    // Input::IKeyboardListener and Input::IMouseListener: passed on to the
    // layout; a right-button release also goes back when the layout has a
    // "!_back" button.
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonDown(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Plays a random exit voice (type 6) and waits for it to end, bounded so
    // that a voice that never reports its end cannot hang the quit.
    void PlayExitVoice();
    // How much longer than the voice's length the quit waits for its end.
    static constexpr uint32_t ExitVoiceGraceMs = 3000;
    // The camera at the back-buffer size, for the full-screen present.
    void ResetCameraToBackBuffer();

    Scene* GetParent() const { return m_parent; }
    void SetParent(Scene* parent) { m_parent = parent; }
    Objects::ObjectManager& GetObjectManager() { return m_objectManager; }
    Drawing::Camera& GetCamera() { return m_camera; }
    Objects::LayoutObject& GetLayout() { return m_layout; }

private:
    Scene* m_parent = nullptr;
    Objects::ObjectManager m_objectManager;
    Drawing::Camera m_camera;
    // Last, so that it is destroyed first: its children may refer to the
    // scene's objects, never the other way round.
    Objects::LayoutObject m_layout;
};

} // namespace Scenes
