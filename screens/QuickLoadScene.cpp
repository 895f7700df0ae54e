#include "screens/QuickLoadScene.h"

#include <algorithm>

#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "objects/BoardObject.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerQuickLoadScene("QuickLoadScene",
                                                                &Utility::CreateInstance<Scene, QuickLoadScene>);

int ConfiguredRowCount()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    const int count = settings != nullptr ? settings->System.Save.QuickLoadItemCount : 0;
    if (count < 1) {
        Debug::DebugManager::LogF("QuickLoadScene: QuickLoadItemCount %d; no rows\n", count);
        return 0;
    }
    if (count > QuickLoadScene::ListSize) {
        Debug::DebugManager::LogF("QuickLoadScene: QuickLoadItemCount %d; %d rows\n", count, QuickLoadScene::ListSize);
        return QuickLoadScene::ListSize;
    }
    return count;
}

} // namespace

QuickLoadScene::QuickLoadScene()
{
    const int count = ConfiguredRowCount();
    for (int r = 0; r < count; ++r)
        m_rows.push_back(std::make_unique<QuickLoadPlayData>());
}

QuickLoadScene::~QuickLoadScene() = default;

void QuickLoadScene::SetBackground(std::unique_ptr<Objects::BoardObject> background)
{
    m_background = std::move(background);
}

int QuickLoadScene::LastQuickSaveId()
{
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    const int next = preference != nullptr ? preference->lastquicksaveid : 0;
    if (next == FirstId)
        return IO::SaveManager::kLastQuickSaveId;
    if (next > FirstId && next <= IO::SaveManager::kLastQuickSaveId)
        return next - 1;
    return 0;
}

int QuickLoadScene::MaxOffset() const { return std::max(0, ListSize - GetRowCount()); }

void QuickLoadScene::Initialize()
{
    ResetCamera();
    LoadScreenLayout(*this, "QuickLoadScene", "ADV_qload");
    BindSystemButtons();
    BindScrollButtons();
    BindRows();
    BindScrollbar();
    // The quick save made last on the last row, the older ones above it.
    const int last = LastQuickSaveId();
    m_offset = last == 0 ? 0 : std::clamp(last - FirstId - GetRowCount() + 1, 0, MaxOffset());
    UpdateScrollbar(m_offset);
    Refresh();
}

void QuickLoadScene::BindScrollButtons()
{
    using Handler = void (QuickLoadScene::*)(Controls::Control*);
    const std::pair<const char*, Handler> buttons[] = {{"qload_upup", &QuickLoadScene::OnPageUp},
                                                       {"qload_up", &QuickLoadScene::OnLineUp},
                                                       {"qload_down", &QuickLoadScene::OnLineDown},
                                                       {"qload_downdown", &QuickLoadScene::OnPageDown}};
    for (const auto& [name, handler] : buttons) {
        if (auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(name))) {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<QuickLoadScene>(this, handler));
        }
    }
}

void QuickLoadScene::BindRows()
{
    for (int r = 0; r < GetRowCount(); ++r) {
        QuickLoadPlayData& row = *m_rows[static_cast<size_t>(r)];
        row.Initialize();
        if (const Objects::Object* place = GetLayout().FindChild(NumberedName("qload_box%d", r + 1))) {
            row.x = place->x;
            row.y = place->y;
        }
        row.name = NumberedName("qload_item_%02d", r);
        row.SetEventHandler(Controls::Click, Controls::Bind<QuickLoadScene>(this, &QuickLoadScene::OnRowClicked));
    }
}

void QuickLoadScene::BindScrollbar()
{
    m_scrollbar = dynamic_cast<Controls::Scrollbar*>(GetLayout().FindChild("qload_scroll"));
    if (m_scrollbar != nullptr)
        m_scrollbar->SetEventHandler(Controls::ValueChanged,
                                     Controls::Bind<QuickLoadScene>(this, &QuickLoadScene::OnScroll));
}

int QuickLoadScene::CountQuickSaves()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return 0;
    auto statement = databases->GetSaveDataBase().Prepare("SELECT count(id) FROM playdata WHERE id >= ? and id <= ? ");
    if (statement == nullptr || !statement->BindInt(1, FirstId) ||
        !statement->BindInt(2, IO::SaveManager::kLastQuickSaveId))
        return 0;
    int count = 0;
    while (statement->Step())
        count = statement->GetColumnInt(0);
    return count;
}

void QuickLoadScene::Refresh()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    std::unique_ptr<SQLite::PreparedStatement> statement;
    if (databases != nullptr)
        statement = databases->GetSaveDataBase().Prepare("SELECT savedate, day, route FROM playdata WHERE id = ? ");
    if (statement == nullptr)
        Debug::DebugManager::Log("QuickLoadScene: playdata not read; the rows show empty\n");
    for (int r = 0; r < GetRowCount(); ++r) {
        QuickLoadPlayData& row = *m_rows[static_cast<size_t>(r)];
        row.index = m_offset + r;
        FillRow(statement.get(), row);
        row.Refresh();
    }
}

void QuickLoadScene::FillRow(SQLite::PreparedStatement* statement, QuickLoadPlayData& row)
{
    row.Clear();
    const int id = FirstId + row.index;
    if (statement == nullptr)
        return;
    statement->Reset();
    if (!statement->BindInt(1, id) || !statement->Step())
        return;
    const std::string savedate = statement->GetColumnText(0);
    const std::optional<std::time_t> time = Variable::PlayData::ParseSaveDate(savedate);
    if (!time.has_value())
        Debug::DebugManager::LogF("QuickLoadScene: save date of %d unreadable: %s\n", id, savedate.c_str());
    row.Fill(time, id == LastQuickSaveId());
}

void QuickLoadScene::UpdateScrollbar(int offset)
{
    if (m_scrollbar == nullptr)
        return;
    const int range = MaxOffset();
    m_scrollbar->SetValue(range > 0 ? static_cast<double>(offset) / range : 0.0);
}

void QuickLoadScene::ScrollTo(int offset)
{
    m_offset = std::clamp(offset, 0, MaxOffset());
    UpdateScrollbar(m_offset);
    Refresh();
}

void QuickLoadScene::OnPageUp(Controls::Control*) { ScrollTo(m_offset - GetRowCount()); }

void QuickLoadScene::OnLineUp(Controls::Control*) { ScrollTo(m_offset - 1); }

void QuickLoadScene::OnLineDown(Controls::Control*) { ScrollTo(m_offset + 1); }

void QuickLoadScene::OnPageDown(Controls::Control*) { ScrollTo(m_offset + GetRowCount()); }

void QuickLoadScene::OnWheel(int delta)
{
    if (delta > 0)
        OnLineUp(nullptr);
    else if (delta < 0)
        OnLineDown(nullptr);
}

void QuickLoadScene::OnScroll(Controls::Control*)
{
    if (m_scrollbar == nullptr)
        return;
    // The knob stays where the player put it.
    m_offset = std::clamp(static_cast<int>(m_scrollbar->GetValue() * MaxOffset()), 0, MaxOffset());
    Refresh();
}

void QuickLoadScene::OnRowClicked(Controls::Control* sender)
{
    int r = 0;
    if (sender == nullptr || !ReadNumberedName(sender->name, "qload_item_", 2, r) || r >= GetRowCount())
        return;
    const int id = FirstId + m_rows[static_cast<size_t>(r)]->index;
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    SceneManager* scenes = SceneManager::GetInstance();
    if (saves == nullptr || databases == nullptr || scenes == nullptr ||
        !saves->Exists(id, databases->GetSaveDataBase()))
        return;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    scenes->ShowDialog(NumberedName("%03d", id),
                       settings != nullptr ? settings->Dialog.Messages.Load : std::string());
}

void QuickLoadScene::OnDialogResult(const std::string& name, int result)
{
    Scene::OnDialogResult(name, result);
    if (name == "Title" || name == "GameEnd" || result != 2)
        return;
    int id = 0;
    if (name.size() != 3 || !ReadNumberedName(name, "", 3, id) || id < FirstId ||
        id > IO::SaveManager::kLastQuickSaveId)
        return;
    Load(this, id);
}

bool QuickLoadScene::Load(Scene* screen, int id)
{
    SceneManager* scenes = SceneManager::GetInstance();
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    if (screen == nullptr || scenes == nullptr || saves == nullptr)
        return false;
    ScenarioScene* target = dynamic_cast<ScenarioScene*>(screen->GetParent());
    ScenarioScene* made = nullptr;
    if (target == nullptr) {
        made = CreateSceneAs<ScenarioScene>(VessaneScenarioScene::SceneName);
        if (made != nullptr) {
            scenes->ClearPendingInitialization();
            made->Initialize();
        }
        target = made;
    }
    IO::IPlayStateParticipant* before = saves->GetParticipant();
    if (target != nullptr)
        saves->SetParticipant(target);
    if (target == nullptr || !saves->LoadSlot(id)) {
        Debug::DebugManager::LogF("load of %d failed; nothing changed\n", id);
        if (made != nullptr) {
            saves->SetParticipant(before);
            DiscardScene(made);
        }
        scenes->ShowDialog(LoadErrorDialog, LoadErrorText);
        return false;
    }
    if (made == nullptr) {
        // Back into the scenario under the screen: it keeps its own parent
        // (a replay its gallery).
        scenes->ReturnScene(screen);
        return true;
    }
    // Nothing leads back to the scenes behind the screen any more.
    for (Scene* behind = screen->GetParent(); behind != nullptr; behind = behind->GetParent())
        scenes->QueueDeletion(behind);
    scenes->SwitchScene(made, screen);
    return true;
}

void QuickLoadScene::Finalize()
{
    Scene::Finalize();
    for (auto& row : m_rows)
        row->Finalize();
    m_scrollbar = nullptr;
    if (m_background != nullptr)
        m_background->Finalize();
    m_background.reset();
}

void QuickLoadScene::Update()
{
    Scene::Update();
    for (auto& row : m_rows)
        row->Update();
    if (m_background != nullptr)
        m_background->Update();
}

void QuickLoadScene::DrawScene()
{
    if (m_background != nullptr)
        m_background->Draw();
    Scene::DrawScene();
    for (auto& row : m_rows)
        row->Draw();
}

void QuickLoadScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    Scene::OnLeftButtonUp(cursor);
    for (auto& row : m_rows)
        row->OnLeftButtonUp(cursor);
}

void QuickLoadScene::OnMouseMove(const Utility::Point* cursor)
{
    Scene::OnMouseMove(cursor);
    for (auto& row : m_rows)
        row->OnMouseMove(cursor);
}

} // namespace Scenes
