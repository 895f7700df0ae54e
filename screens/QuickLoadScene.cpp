/*
 * Runs the quick-load screen on the layout "ADV_qload". The constructor makes one row for each
 * configured item, at most ListSize, and hands both counts to the scroll list. Initialize binds
 * the buttons, rows and scrollbar, then scrolls so that the quick save made last sits on the
 * bottom row. Refresh gives row r the list index offset + r and fills it from save id 100 + index.
 * A click on a row whose save exists opens a dialog named after that id, and an answer of 2 passes
 * the id to Load.
 */
#include "screens/QuickLoadScene.h"

#include <algorithm>

#include "controls/Control.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "objects/BoardObject.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/SaveRowReader.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

// Registered under "QuickLoadScene", so the screen can be created by that name.
const Utility::FactoryRegistrar<Scene> s_registerQuickLoadScene("QuickLoadScene",
                                                                &Utility::CreateInstance<Scene, QuickLoadScene>);

// Clamps the setting to 0..ListSize and logs whenever it is out of range: 0 or less gives no rows,
// 150 gives 101 and 5 gives 5.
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

// The ring as this run left it: the title's deletion of the last run's quick
// saves is finished before anything of it is read.
void FinishQuickSaveDeletion()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance(); saves != nullptr && databases != nullptr)
        saves->FinishQuickSaveDeletion(databases->GetSaveDataBase());
}

} // namespace

QuickLoadScene::QuickLoadScene() : ScrollListScene("qload")
{
    const int count = ConfiguredRowCount();
    for (int r = 0; r < count; ++r)
        m_rows.push_back(std::make_unique<QuickLoadPlayData>());
    SetListSize(ListSize, count);
}

QuickLoadScene::~QuickLoadScene() = default;

// The preference holds the id the next quick save will use. Next 100 means the ring has wrapped,
// so the last save is kLastQuickSaveId; next 137 gives 136. Anything below 100, or above
// kLastQuickSaveId, gives 0.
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
    // The bottom row should show the last save. With 10 rows and last 136: 136 - 100 - 10 + 1 =
    // 27, so the rows show ids 127 to 136. With last 103 the result is -6, which clamps to 0.
    SetOffset(last == 0 ? 0 : std::clamp(last - FirstId - GetRowCount() + 1, 0, MaxOffset()));
    UpdateScrollbar(GetOffset());
    Refresh();
}

void QuickLoadScene::BindRows()
{
    for (int r = 0; r < GetRowCount(); ++r) {
        QuickLoadPlayData& row = *m_rows[static_cast<size_t>(r)];
        row.Initialize();
        // Each row takes the position of the child "qload_box<r+1>". If that child is missing, the
        // row keeps its current position.
        if (const Objects::Object* place = GetLayout().FindChild(NumberedName("qload_box%d", r + 1))) {
            row.x = place->x;
            row.y = place->y;
        }
        // OnRowClicked reads the row number back from this name using two digits, so both formats
        // must stay in step.
        row.name = NumberedName("qload_item_%02d", r);
        row.SetEventHandler(Controls::Click, Controls::Bind<QuickLoadScene>(this, &QuickLoadScene::OnRowClicked));
    }
}

int QuickLoadScene::CountQuickSaves()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return 0;
    // The pending deletion is finished first, so the count never includes the last run's quick
    // saves.
    FinishQuickSaveDeletion();
    auto statement = databases->GetSaveDataBase().Prepare("SELECT count(id) FROM playdata WHERE id >= ? and id <= ? ");
    if (statement == nullptr || !statement->BindInt(1, FirstId) ||
        !statement->BindInt(2, IO::SaveManager::kLastQuickSaveId))
        return 0;
    int count = 0;
    // The query yields a single row; the loop keeps the value of the last one. A failed prepare or
    // bind returns 0.
    while (statement->Step())
        count = statement->GetColumnInt(0);
    return count;
}

void QuickLoadScene::Refresh()
{
    FinishQuickSaveDeletion();
    SaveRowReader rows("QuickLoadScene", "rows");
    for (int r = 0; r < GetRowCount(); ++r) {
        QuickLoadPlayData& row = *m_rows[static_cast<size_t>(r)];
        row.index = GetOffset() + r;
        FillRow(rows, row);
        row.Refresh();
    }
}

void QuickLoadScene::FillRow(SaveRowReader& rows, QuickLoadPlayData& row)
{
    // Cleared first, so a row that scrolls onto an id with no save shows as empty rather than
    // keeping its old date.
    row.Clear();
    const int id = FirstId + row.index;
    SaveRowReader::Row read;
    // Marked new only when its id is the quick save made last.
    if (rows.Read(id, read))
        row.Fill(read.time, id == LastQuickSaveId());
}

void QuickLoadScene::OnRowClicked(Controls::Control* sender)
{
    int r = 0;
    // A name that does not parse, or a row number past the last row, is ignored.
    if (sender == nullptr || !ReadNumberedName(sender->name, "qload_item_", 2, r) || r >= GetRowCount())
        return;
    const int id = FirstId + m_rows[static_cast<size_t>(r)]->index;
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    SceneManager* scenes = SceneManager::GetInstance();
    // Empty rows, and missing managers, open no dialog.
    if (saves == nullptr || databases == nullptr || scenes == nullptr ||
        !saves->Exists(id, databases->GetSaveDataBase()))
        return;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // The dialog name is the id in three digits, for example "136". OnDialogResult parses it back
    // from that name.
    scenes->ShowDialog(NumberedName("%03d", id),
                       settings != nullptr ? settings->Dialog.Messages.Load : std::string());
}

void QuickLoadScene::OnDialogResult(const std::string& name, int result)
{
    Scene::OnDialogResult(name, result);
    // The Title and GameEnd dialogs are left to the base class, and only an answer of 2 goes on to
    // load.
    if (name == "Title" || name == "GameEnd" || result != 2)
        return;
    int id = 0;
    // Only a three-character name inside the ring is accepted. "LoadError" fails the size test, so
    // closing the error dialog never starts a load.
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
    // A scenario scene under the screen is loaded into directly. Otherwise a new one is made and
    // initialised at once, before the load.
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
    // The previous participant is put back only when the load fails with a newly made scene, and
    // that scene is then discarded.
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
    FinalizeScrollList();
}

void QuickLoadScene::Update()
{
    Scene::Update();
    for (auto& row : m_rows)
        row->Update();
    UpdateBackground();
}

void QuickLoadScene::DrawScene()
{
    DrawBackground();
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
