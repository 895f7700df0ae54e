#pragma once

#include <string>

#include "scene/Scene.h"

namespace Controls {
class TextEdit;
}

namespace Demo {

class ChoiceShowcase;
class GlossaryShowcase;

// The demo game's start scene: a showcase of what the engine can do so far.
// Each area of the engine adds its part in a function of its own below, so
// that the showcase grows without the parts meeting.
//
// Keys: Enter opens the title scene as a called scene (Escape there comes
// back), Escape asks whether to quit, F2 asks the demo's yes/no question, F3
// opens the four-soul choice as a called scene, F4 unlocks the next glossary
// word, F5 shows the demo's screen effect, F6 starts the first scenario as a
// new game does (its end returns to the title), F7 plays the test script
// the same way, F8 opens the effects screen
// (EffectsScreen), a called scene. The shortcuts stay off the letter keys: the name field takes those.
// The right button closes and opens the message window (DemoSceneTextBox.cpp).
class DemoScene : public Scenes::Scene {
public:
    // The script F7 plays: a page, then "test" stops it.
    static constexpr const char* TestScriptName = "demo_test";

    void Initialize() override;
    void Update() override;
    void DrawScene() override;
    void OnKeyUp(int key) override;
    void OnDialogResult(const std::string& name, int result) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;

private:
    // One function per showcased area.
    void AddWindowAndInputShowcase();
    void AddBackdrop();
    // Background, event picture and animations from definition files.
    void AddObjectShowcase();
    // The place plate.
    void AddTextShowcase();
    // The message window with a page (DemoSceneTextBox.cpp); the right
    // button closes and opens it.
    void AddTextBoxShowcase();
    void AddPictureShowcase();
    // A standing character from its definition file, blinking and speaking.
    void AddCharacterShowcase();
    // Music on entry and a sound effect.
    void AddSoundShowcase();
    // The logo movie with its sound and a looping alpha movie, on layers.
    void AddMovieShowcase();
    // A question's choices, answered with the pointer or the keys.
    void AddChoiceShowcase();
    bool ChoiceTookEnter();
    // The controls screen: the scene's layout, wired by a ControlsPanel.
    void AddControlsShowcase();

    // The glossary word list (F4 unlocks the next word) and its popup.
    void AddGlossaryShowcase();
    // The popup goes over everything else, the controls panel included.
    void DrawGlossaryPopup();
    // The yes/no question and the line that shows its answer.
    void AskDemoQuestion();
    bool ShowDemoAnswer(const std::string& name, int result);

    // A name entry field (DemoSceneNameEntry.cpp).
    void AddNameEntryShowcase();

    // The demo's own screen effect and a scene transition, created by their
    // registered names, one step a press (DemoSceneEffects.cpp).
    void ShowDemoEffect();
    int m_effectStep = 0;

    int m_frames = 0;
    ChoiceShowcase* m_choices = nullptr;
    GlossaryShowcase* m_glossary = nullptr;
    Controls::TextEdit* m_nameEntry = nullptr;
};

} // namespace Demo
