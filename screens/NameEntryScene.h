#pragma once

#include <string>
#include <vector>

#include "controls/TextEdit.h"
#include "graphics/OwnedBoard.h"
#include "scenario/HeadReadAhead.h"
#include "scene/Scene.h"
#include "util/IncrementCalculator.h"

namespace Scenes {

// Where a new game begins: the layout "Nameentry" fades in, three pictures
// slide in, the player types the heroine's given name (keyboard and input
// method), and once it is accepted five circles fade in and the first
// scenario starts. Back leaves for a new title.
class NameEntryScene : public Scene {
public:
    enum Phase { FadeIn = 0, SlideIn = 1, Entry = 2, Closing = 3 };
    static constexpr int CircleCount = 5;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void Back(Controls::Control* sender) override;
    void OnKeyUp(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;

    void BindButtons();
    void SetupTextEdit();
    void PrepareSlideIn();
    void FadeInStep();
    void SlideInStep();
    void StartScenario();
    void SetButtonsEnabled(int enabled);
    void OnOkClicked(Controls::Control* sender);
    void OnResetClicked(Controls::Control* sender);
    void OnTextClicked(Controls::Control* sender);

    int GetPhase() const { return m_phase; }
    Controls::TextEdit& GetTextEdit() { return m_entry; }
    size_t GetCircleCount() const { return m_circles.size(); }
    // The layout child shown while an empty name has just been refused.
    static constexpr const char* EmptyNameHint = "nameentry_text_off";

private:
    void PlaceTextInput();
    void ShowEmptyNameHint(bool shown);

    int m_phase = FadeIn;
    Controls::TextEdit m_entry;
    std::string m_okSound;
    Utility::IncrementCalculator m_titleSlide;
    Utility::IncrementCalculator m_silhouetteSlide;
    Utility::IncrementCalculator m_heroineSlide;
    int m_counter = 0;
    std::vector<Drawing::OwnedBoard> m_circles;
    std::vector<int> m_circleCounters;
    bool m_started = false;
    // The story it starts, read ahead while the player types.
    Scenario::HeadReadAhead m_storyHead;
};

} // namespace Scenes
