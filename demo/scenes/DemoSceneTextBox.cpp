// The message window's part of the demo's start scene: the "dialogue" box of
// the settings slides open at the bottom of the screen and reveals a page at
// the message speed, with the speaker's name plate, a reading over a word,
// coloured words and a glossary word that becomes a link once its letters
// are out; the page-end mark follows. The right button closes and opens the
// box; the toolbar buttons zoom when clicked and the scene logs the command.
#include <memory>
#include <string>

#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "demo/scenes/DemoScene.h"
#include "demo/scenes/InputShowcase.h"
#include "input/InputManager.h"
#include "objects/ObjectManager.h"
#include "objects/Ruby.h"
#include "objects/ScenarioStateSource.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scene/SceneManager.h"

namespace Demo {
namespace {

constexpr const char* kDeciding = "_diciding_";

// The scenario as the demo's box sees it until a scenario drives it: normal
// play, waiting on a page (so saving is offered), no choice open.
class ShowcaseScenarioState : public Objects::IScenarioStateSource {
public:
    explicit ShowcaseScenarioState(Scenes::Scene* scene) : m_scene(scene) {}

    int GetPlayMode() const override { return 0; }
    int GetStateId() const override { return 5; }
    bool IsChoiceOpen() const override { return false; }
    void SetWaitStart(uint32_t /*ms*/) override {}
    Objects::ObjectManager* GetObjectManager() const override { return &m_scene->GetObjectManager(); }
    std::string* GetPendingToolbarCommand() override
    {
        const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
        return scenes != nullptr && scenes->GetCurrentScene() == m_scene ? &pendingCommand : nullptr;
    }
    void OnPageEnd(const Objects::BacklogLine& line) override
    {
        Debug::DebugManager::LogF("DemoScene: page for the backlog (%s): %s\n", line.speaker.c_str(),
                                  line.text.c_str());
    }

    std::string pendingCommand;

private:
    Scenes::Scene* m_scene;
};

// The box with the demo's scenario state, taking the mouse itself while the
// start scene is in front.
class ShowcaseTextBox : public Objects::TextBox {
public:
    explicit ShowcaseTextBox(Scenes::Scene* scene) : m_scene(scene), m_state(scene)
    {
        source = &m_state;
        if (auto* input = Input::InputManager::GetInstance())
            input->AddMouseListener(this);
    }

    ~ShowcaseTextBox() override
    {
        if (auto* input = Input::InputManager::GetInstance())
            input->RemoveMouseListener(this);
    }

    ShowcaseTextBox(const ShowcaseTextBox&) = delete;
    ShowcaseTextBox& operator=(const ShowcaseTextBox&) = delete;

    void Update() override
    {
        Objects::TextBox::Update();
        // The scene carries out a decided toolbar command; the demo has no
        // save screen yet, so it says which one it would open.
        std::string& command = m_state.pendingCommand;
        if (!command.empty() && command != kDeciding) {
            Debug::DebugManager::LogF("DemoScene: toolbar %s\n", command.c_str());
            command.clear();
        }
        if (!m_pageEnded && body.revealedCount > 0 && body.IsRevealed()) {
            m_pageEnded = true;
            OnPageEnd();
        }
    }

    void OnLeftButtonDown(const Utility::Point* cursor) override
    {
        if (InFront(m_scene))
            Objects::TextBox::OnLeftButtonDown(cursor);
    }

    void OnLeftButtonUp(const Utility::Point* cursor) override
    {
        if (!InFront(m_scene))
            return;
        Objects::TextBox::OnLeftButtonUp(cursor);
        if (cursor == nullptr)
            return;
        if (const Objects::TipsArea* link = TipsAreaAt(*cursor))
            Debug::DebugManager::LogF("DemoScene: glossary link %s\n", link->key.c_str());
    }

    void OnMouseMove(const Utility::Point* cursor) override
    {
        if (InFront(m_scene))
            Objects::TextBox::OnMouseMove(cursor);
    }

    // The right button puts the box away and brings it back, as a player
    // does to look at the picture behind it.
    void OnRightButtonUp(const Utility::Point* /*cursor*/) override
    {
        if (!InFront(m_scene))
            return;
        if (state == Objects::TextBoxShown)
            SetState(Objects::TextBoxClosing);
        else if (state == Objects::TextBoxHidden)
            SetState(Objects::TextBoxOpening);
    }

    // The page as the scenario writes it: letters appended hidden and
    // revealed at the message speed.
    void WritePage()
    {
        SetName("葵%あおい");
        const auto write = [this](const char* text) {
            for (const std::string& c : Objects::SplitCharacters(text)) {
                body.AppendLetter(c, body.fontSpec, body.CurrentColor(), withShadow, withLine, body.CurrentColor(),
                                  body.shadowColor, body.lineColor);
                AddTipsLetter(body.GetLetterCount() - 1); // nothing without an open glossary key
            }
        };
        write("「");
        // The glossary word: a link over each of its letters.
        tipsKey = "tips_andon";
        body.PushColor(0xFFFFE080u);
        write("行灯");
        body.PopColor();
        tipsKey.clear();
        write("の下で思った。");
        auto ruby = std::make_unique<Objects::Ruby>();
        ruby->readingCharacters = Objects::SplitCharacters("みらい");
        ruby->baseCharacters = Objects::SplitCharacters("未来");
        ruby->firstBaseIndex = static_cast<int>(body.GetLetterCount());
        body.AddRuby(std::move(ruby));
        body.EndScenarioRuby(body.fontSpec, body.CurrentColor(), body.shadowColor, body.lineColor);
        write("は、");
        body.PushColor(0xFFFF9090u);
        write("自分");
        body.PopColor();
        write("の手で");
        body.PushColor(0xFF90C8FFu);
        write("描");
        body.PopColor();
        write("くものだ。」");
    }

private:
    Scenes::Scene* m_scene;
    ShowcaseScenarioState m_state;
    bool m_pageEnded = false;
};

} // namespace

void DemoScene::AddTextBoxShowcase()
{
    // The window, its mark and its slide come from the settings' item.
    std::string layout = "textbox_dialogue";
    std::string icon = "textbox_icon";
    int slide = 1;
    if (const auto* settings = Setting::SettingManager::GetInstance()) {
        for (const Setting::TextBoxItem& item : settings->TextBox.TextBox) {
            if (item.Type == "dialogue") {
                layout = item.Object;
                icon = item.IconFile;
                slide = item.IsSlide;
                break;
            }
        }
    }
    auto* box = new ShowcaseTextBox(this);
    box->name = "dialogue";
    box->slideMode = slide;
    box->Create(layout, icon);
    box->WritePage();
    box->SetState(Objects::TextBoxOpening);
    GetObjectManager().Add(box, Objects::ObjectManager::LayerIndex("UI"));
    Debug::DebugManager::Log("DemoScene: the right button closes and opens the message window.\n");
}

} // namespace Demo
