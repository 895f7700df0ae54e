#include "scenario/ScenarioScene.h"

#include <vector>

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioState.h"
#include "scenario/commands/PlayStateObjects.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {

namespace {

const Utility::FactoryRegistrar<Scene> s_register("ScenarioScene", &Utility::CreateInstance<Scene, ScenarioScene>);

constexpr int kUiLayer = 20;
constexpr int kTopLayer = 24;

} // namespace

ScenarioScene::ScenarioScene() = default;

ScenarioScene::~ScenarioScene()
{
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance(); saves != nullptr && saves->GetParticipant() == this)
        saves->SetParticipant(nullptr);
}

void ScenarioScene::Initialize()
{
    Scene::Initialize();
    m_conductor.scene = this;
    CreateTextBoxes();
    currentTextBoxName = "dialogue";
    if (m_textBoxes.count(currentTextBoxName) == 0)
        Debug::DebugManager::Log("scenario scene: the TextBox settings have no \"dialogue\" window\n");
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance())
        saves->SetParticipant(this);
}

void ScenarioScene::CreateTextBoxes()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return;
    for (const Setting::TextBoxItem& item : settings->TextBox.TextBox) {
        if (item.Type == "history" || m_textBoxes.count(item.Type) != 0)
            continue;
        auto box = std::make_unique<Objects::TextBox>();
        box->name = item.Type;
        box->source = &m_conductor;
        box->slideMode = item.IsSlide;
        box->Create(item.Object, item.IconFile);
        m_textBoxes.emplace(item.Type, std::move(box));
    }
}

void ScenarioScene::DeleteTextBoxes()
{
    for (auto& [name, box] : m_textBoxes)
        box->Finalize();
    m_textBoxes.clear();
}

Objects::TextBox* ScenarioScene::GetCurrentTextBox() const { return FindTextBox(currentTextBoxName); }

Objects::TextBox* ScenarioScene::FindTextBox(const std::string& name) const
{
    const auto it = m_textBoxes.find(name);
    return it != m_textBoxes.end() ? it->second.get() : nullptr;
}

void ScenarioScene::Finalize()
{
    pendingButton.clear();
    m_conductor.Close();
    DeleteTextBoxes();
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance(); saves != nullptr && saves->GetParticipant() == this)
        saves->SetParticipant(nullptr);
    Scene::Finalize();
}

void ScenarioScene::Update()
{
    GetObjectManager().Update();
    if (Objects::TextBox* box = GetCurrentTextBox())
        box->Update();
    // The save loader names the window of the saved page here.
    if (Variable::PlayData* play = Variable::PlayData::GetInstance()) {
        std::string& handed = play->stringValues[Variable::PlayData::kTextBoxName];
        if (!handed.empty() && handed != currentTextBoxName)
            currentTextBoxName = handed;
        handed.clear();
    }
    m_conductor.UpdateState();
}

void ScenarioScene::DrawLayer(int layer)
{
    std::vector<Objects::Object*> objects;
    GetObjectManager().GetLayerObjects(layer, objects);
    for (Objects::Object* object : objects)
        if (object->visible == 1)
            object->Draw();
}

void ScenarioScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    GetObjectManager().DrawLower();
    DrawLayer(kUiLayer);
    if (Objects::TextBox* box = GetCurrentTextBox())
        box->Draw();
    if (Scenario::IScenarioState* state = m_conductor.FindState(m_conductor.stateId))
        state->Draw(*this);
    GetObjectManager().DrawUpper();
    DrawLayer(kTopLayer);
    m_conductor.DrawModeIndicator();
}

void ScenarioScene::OnKeyDown(int key) { m_conductor.OnKeyDown(key); }
void ScenarioScene::OnKeyUp(int key) { m_conductor.OnKeyUp(key); }
void ScenarioScene::OnLeftButtonDown(const Utility::Point* cursor) { m_conductor.OnLeftButtonDown(*cursor); }
void ScenarioScene::OnLeftButtonUp(const Utility::Point* cursor) { m_conductor.OnLeftButtonUp(*cursor); }
void ScenarioScene::OnRightButtonDown(const Utility::Point* cursor) { m_conductor.OnRightButtonDown(*cursor); }
void ScenarioScene::OnRightButtonUp(const Utility::Point* cursor) { m_conductor.OnRightButtonUp(*cursor); }
void ScenarioScene::OnWheel(int delta) { m_conductor.OnWheel(delta); }
void ScenarioScene::OnMouseMove(const Utility::Point* cursor) { m_conductor.OnMouseMove(*cursor); }

void ScenarioScene::ClearBacklog()
{
    if (Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->Clear();
}

bool ScenarioScene::SaveDelayedCommands(SQLite::Connection& connection, int id)
{
    return m_conductor.GetExecutor().Save(connection, id);
}

bool ScenarioScene::SaveObjects(SQLite::Connection& connection, int id)
{
    return Scenario::PlayStateObjects::SaveObjects(connection, id, GetObjectManager());
}

void ScenarioScene::LoadDelayedCommands(SQLite::Connection& connection, int id)
{
    m_conductor.GetExecutor().Load(connection, id);
}

} // namespace Scenes
