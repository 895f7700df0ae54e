// The choices' part of the demo's start scene: a few seconds in, a question's
// choices fade in and wait for the pointer or the keys; the answer is shown
// and logged, and a while later the next question comes, as a scenario would
// pose them one after another.
#include <string>
#include <vector>

#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "demo/scenes/DemoScene.h"
#include "demo/scenes/InputShowcase.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/ObjectManager.h"
#include "objects/SelectObject.h"
#include "objects/Text.h"
#include "scene/SceneManager.h"

namespace Demo {

// Plays the part of the scenario engine for the demo's choices: it creates
// the list, hands it the player's input while the start scene is the one on
// screen, polls it and reads the chosen index once it has finished.
class ChoiceShowcase : public InputShowcase {
public:
    // Late enough that a new player sees the scene before the first question.
    static constexpr int FirstQuestionFrame = 360;
    static constexpr int PauseFrames = 600;
    static constexpr int AnswerFrames = 240;

    explicit ChoiceShowcase(Scenes::Scene* scene) : InputShowcase(scene)
    {
        m_list.Initialize();
    }

    ~ChoiceShowcase() override
    {
        m_answer.Clear();
    }

    void Update() override
    {
        if (m_open) {
            m_list.Update();
            if (m_list.IsFinished())
                Report();
            return;
        }
        if (m_answerFrames > 0 && --m_answerFrames == 0)
            m_answer.Clear();
        if (--m_wait <= 0)
            Ask();
    }

    void Draw() override
    {
        m_list.Draw();
        if (m_answerFrames > 0)
            m_answer.Draw();
    }

    // An Enter that chose a box; its release must not also act on the scene.
    bool TakeEnter()
    {
        const bool taken = m_enterTaken;
        m_enterTaken = false;
        return taken;
    }

    void OnKeyDown(int key) override
    {
        if (!OnScreen())
            return;
        if ((key == Input::DIK_RETURN || key == Input::DIK_NUMPADENTER) && m_list.GetState() == Objects::Waiting)
            m_enterTaken = true;
        m_list.OnKeyDown(key);
    }
    void OnLeftButtonDown(const Utility::Point* cursor) override
    {
        if (OnScreen())
            m_list.OnLeftButtonDown(cursor);
    }
    void OnLeftButtonUp(const Utility::Point* cursor) override
    {
        if (OnScreen())
            m_list.OnLeftButtonUp(cursor);
    }
    void OnMouseMove(const Utility::Point* cursor) override
    {
        if (OnScreen())
            m_list.OnMouseMove(cursor);
    }

private:
    // The list hears nothing while it is closed or another scene or a
    // question is in front.
    bool OnScreen() const { return m_open && SceneInFront(); }

    void Ask()
    {
        static const std::vector<std::vector<std::string>> questions = {
            {"庭を散歩する", "本を読む", "お茶にする"},
            {"もう少しここにいる", "先へ進む"},
        };
        m_choices = questions[m_question % questions.size()];
        ++m_question;
        m_list.Create(m_choices);
        m_open = true;
    }

    void Report()
    {
        m_open = false;
        m_wait = PauseFrames;
        const int chosen = m_list.GetCursor();
        const std::string text =
            chosen >= 0 && static_cast<size_t>(chosen) < m_choices.size() ? m_choices[static_cast<size_t>(chosen)] : "";
        Debug::DebugManager::LogF("DemoScene: choice %d (%s)\n", chosen, text.c_str());
        m_answer.Clear();
        const auto* settings = Setting::SettingManager::GetInstance();
        if (text.empty() || settings == nullptr)
            return;
        m_answer.x = 280.0f;
        m_answer.y = 200.0f;
        m_answer.SetText("「" + text + "」を選びました", settings->Select.Font);
        m_answerFrames = AnswerFrames;
    }

    Objects::SelectObject m_list;
    Objects::Text m_answer;
    std::vector<std::string> m_choices;
    size_t m_question = 0;
    int m_wait = FirstQuestionFrame;
    int m_answerFrames = 0;
    bool m_open = false;
    bool m_enterTaken = false;
};

void DemoScene::AddChoiceShowcase()
{
    m_choices = new ChoiceShowcase(this);
    GetObjectManager().Add(m_choices, Objects::ObjectManager::LayerIndex("UI"));
}

bool DemoScene::ChoiceTookEnter()
{
    return m_choices != nullptr && m_choices->TakeEnter();
}

} // namespace Demo
