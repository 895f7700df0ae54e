/*
 * Runs the save and load screen with ten slot parts that are reused for every page. Initialize
 * loads the layout, binds the slot and page buttons, then shows the page of the last save.
 * ShowPage gives the slots the ids of a page and fills each one from one SaveRowReader. A slot
 * click asks for a save or a load, and OnDialogResult carries out a choice the player accepted. A
 * save only marks the page for rereading, and Update does that rereading on its next call.
 */
#include "screens/SaveLoadScene.h"

#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/ScenarioScene.h"
#include "screens/QuickLoadScene.h"
#include "screens/SaveRowReader.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

// Registers the scene's factory under "SaveLoadScene" during static initialisation, so the scene
// manager can create the scene by that name.
const Utility::FactoryRegistrar<Scene> s_registerSaveLoadScene("SaveLoadScene",
                                                               &Utility::CreateInstance<Scene, SaveLoadScene>);

constexpr const char* kSlotName = "save_load_item_";
constexpr const char* kPageButton = "save_load_";

std::string PageButton(int number) { return NumberedName("save_load_%02d", number); }

bool IsPlayerSlot(int id) { return id >= 0 && id < IO::SaveManager::kSlotCount; }

Controls::Button* FindButton(Objects::LayoutObject& layout, const std::string& name)
{
    return dynamic_cast<Controls::Button*>(layout.FindChild(name));
}

} // namespace

SaveLoadScene::SaveLoadScene()
{
    for (auto& slot : m_slots)
        slot = std::make_unique<PlayDataParts>();
}

SaveLoadScene::~SaveLoadScene() = default;

void SaveLoadScene::Initialize()
{
    ResetCamera();
    LoadScreenLayout(*this, "SaveLoadScene", "Save");
    // Initialize reads m_mode here and in BindSlots, so SetMode must be called before Initialize
    // for the load background and the slots' load mode to take effect.
    if (m_mode != 0)
        ApplyLoadBackground();
    BindSystemButtons();
    BindSlots();
    BindPageButtons();
    ShowPage(FirstPage());
    m_refreshPending = false;
}

void SaveLoadScene::ApplyLoadBackground()
{
    auto* background = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("save_bg"));
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (background == nullptr || boards == nullptr)
        return;
    const int width = background->GetWidth();
    const int height = background->GetHeight();
    // The background keeps its layout size: the load picture is made at that width and height, and
    // the rect covers it from (0, 0).
    if (Drawing::TextureBoard* board = boards->CreateBoardFromFile(width, height, ResourcePath(7, "UI\\load_bg.png"))) {
        background->AdoptBoard(board);
        background->rect = Objects::Board(0, 0, width, height);
    }
}

void SaveLoadScene::BindSlots()
{
    for (int i = 0; i < SlotsPerPage; ++i) {
        PlayDataParts& slot = *m_slots[static_cast<size_t>(i)];
        // The mode is set before the slot's Initialize, so it is already in place while the slot
        // initialises.
        slot.loadMode = m_mode != 0 ? 1 : 0;
        slot.Initialize();
        if (const Objects::Object* place = GetLayout().FindChild(NumberedName("save_box%d_pos", i + 1))) {
            slot.x = place->x;
            slot.y = place->y;
        }
        // Slot names run from save_load_item_00 to save_load_item_09, and OnSlotClicked reads the
        // two digits back as the slot's index on the page, not as its id.
        slot.name = NumberedName("save_load_item_%02d", i);
        slot.SetEventHandler(Controls::Click, Controls::Bind<SaveLoadScene>(this, &SaveLoadScene::OnSlotClicked));
    }
}

void SaveLoadScene::BindPageButtons()
{
    Objects::LayoutObject& layout = GetLayout();
    // The page buttons save_load_01 to save_load_10 share one handler, which reads the page number
    // from the button's name.
    ForEachNumberedButton(*this, PageCount, PageButton, [this](Controls::Button& button, int) {
        button.effect = Controls::Button::ZoomEffect;
        button.SetEventHandler(Controls::Click, Controls::Bind<SaveLoadScene>(this, &SaveLoadScene::OnPageButton));
    });
    if (Controls::Button* button = FindButton(layout, "save_load_left")) {
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::Click, Controls::Bind<SaveLoadScene>(this, &SaveLoadScene::OnPreviousPage));
    }
    if (Controls::Button* button = FindButton(layout, "save_load_right")) {
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::Click, Controls::Bind<SaveLoadScene>(this, &SaveLoadScene::OnNextPage));
    }
}

int SaveLoadScene::FirstPage() const
{
    Variable::Preference* preference = Variable::Preference::GetInstance();
    if (preference == nullptr)
        return 0;
    const int last = preference->lastsaveid;
    // A damaged value or a quick-save id names no page: no last save.
    if (last <= 0 || !IsPlayerSlot(last))
        return 0;
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (saves != nullptr && databases != nullptr && saves->Exists(last, databases->GetSaveDataBase()))
        return last / SlotsPerPage;
    // A last save whose slot no longer exists is forgotten, so FillSlot will not mark any slot as
    // new for it.
    preference->lastsaveid = -1;
    return 0;
}

void SaveLoadScene::ShowPage(int page)
{
    if (page < 0 || page >= PageCount)
        return;
    // Every page button back to its normal look, the shown one checked.
    CheckNumberedButton(*this, PageCount, PageButton, 0);
    m_page = page;
    CheckNumberedButton(*this, PageCount, PageButton, page + 1);
    // One reader, and so one prepared statement, serves all ten slots of the page and is released
    // when the call returns.
    SaveRowReader rows("SaveLoadScene", "slots");
    for (int j = 0; j < SlotsPerPage; ++j) {
        PlayDataParts& slot = *m_slots[static_cast<size_t>(j)];
        // Page 4 gives the slots the ids 40 to 49.
        slot.id = page * SlotsPerPage + j;
        FillSlot(rows, slot);
        slot.Refresh();
    }
}

void SaveLoadScene::FillSlot(SaveRowReader& rows, PlayDataParts& slot)
{
    // The slot is cleared first, so a slot with no row, or no save manager, shows empty instead of
    // keeping the previous page's save.
    slot.Clear();
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    SaveRowReader::Row row;
    if (saves == nullptr || !rows.Read(slot.id, row))
        return;
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    const bool isNew = preference != nullptr && preference->lastsaveid == slot.id;
    // The rows make the slot; a thumbnail that is gone only leaves the
    // layout's own picture in its place.
    const std::string thumbnail = saves->HasThumbnail(slot.id) ? saves->GetThumbnailPath(slot.id) : std::string();
    slot.Fill(row.time, isNew, thumbnail, row.route);
}

void SaveLoadScene::Finalize()
{
    Scene::Finalize();
    // The slots are held apart in m_slots, so this override and the ones below pass each scene
    // call on to all ten of them by hand.
    for (auto& slot : m_slots)
        slot->Finalize();
}

void SaveLoadScene::Update()
{
    // Save only sets the flag; the page is reread here, before the slots update, so they show the
    // new rows.
    if (m_refreshPending) {
        ShowPage(m_page);
        m_refreshPending = false;
    }
    Scene::Update();
    for (auto& slot : m_slots)
        slot->Update();
}

void SaveLoadScene::DrawScene()
{
    Scene::DrawScene();
    GetObjectManager().Draw();
    for (auto& slot : m_slots)
        slot->Draw();
}

void SaveLoadScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    Scene::OnLeftButtonUp(cursor);
    for (auto& slot : m_slots)
        slot->OnLeftButtonUp(cursor);
}

void SaveLoadScene::OnMouseMove(const Utility::Point* cursor)
{
    Scene::OnMouseMove(cursor);
    for (auto& slot : m_slots)
        slot->OnMouseMove(cursor);
}

void SaveLoadScene::OnSlotClicked(Controls::Control* sender)
{
    int index = 0;
    // The index comes from the sender's name, so any other sender is ignored; index 3 on page 2
    // gives id 23.
    if (sender == nullptr || !ReadNumberedName(sender->name, kSlotName, 2, index) || index >= SlotsPerPage)
        return;
    const int id = m_slots[static_cast<size_t>(index)]->id;
    if (m_mode != 0)
        RequestLoad(id);
    else
        RequestSave(id);
}

void SaveLoadScene::RequestSave(int id)
{
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    SceneManager* scenes = SceneManager::GetInstance();
    if (saves == nullptr || databases == nullptr || scenes == nullptr)
        return;
    // Saving over an existing slot waits for the overwrite dialog, named "007" for slot 7, and the
    // answer comes back through OnDialogResult.
    if (saves->Exists(id, databases->GetSaveDataBase())) {
        const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
        scenes->ShowDialog(NumberedName("%03d", id),
                           settings != nullptr ? settings->Dialog.Messages.OverWrite : std::string());
        return;
    }
    Save(id);
}

void SaveLoadScene::RequestLoad(int id)
{
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    SceneManager* scenes = SceneManager::GetInstance();
    if (saves == nullptr || databases == nullptr || scenes == nullptr)
        return;
    // Clicking an empty slot in load mode does nothing.
    if (!saves->Exists(id, databases->GetSaveDataBase()))
        return;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    scenes->ShowDialog(NumberedName("%03d", id),
                       settings != nullptr ? settings->Dialog.Messages.Load : std::string());
}

bool SaveLoadScene::Save(int id)
{
    // When the parent is not a scenario scene, nothing is saved and no dialog is shown.
    auto* scenario = dynamic_cast<ScenarioScene*>(GetParent());
    if (scenario == nullptr) {
        Debug::DebugManager::LogF("SaveLoadScene: no scenario to save into slot %d\n", id);
        return false;
    }
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (saves == nullptr || databases == nullptr)
        return false;
    // The scenario under this screen is the one saved, whichever scene
    // registered last.
    saves->SetParticipant(scenario);
    const bool saved = saves->SaveToSlot(id);
    // Preferences, voice settings and read-text marks are written to the same save database
    // whether or not the slot save succeeded.
    SQLite::Connection& save = databases->GetSaveDataBase();
    if (Variable::Preference* preference = Variable::Preference::GetInstance()) {
        if (preference->IsLoaded())
            preference->Serialize(save);
        if (preference->AreVoicesLoaded())
            preference->SerializeCharacterVoices(save);
    }
    if (Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance())
        marks->Save(save);
    // The flag is set even when the save fails, so the page is reread either way.
    m_refreshPending = true;
    if (!saved) {
        if (SceneManager* scenes = SceneManager::GetInstance())
            scenes->ShowDialog(SaveErrorDialog, SaveErrorText);
    }
    return saved;
}

void SaveLoadScene::OnDialogResult(const std::string& name, int result)
{
    Scene::OnDialogResult(name, result);
    if (name == "Title" || name == "GameEnd" || result != 2)
        return;
    int id = 0;
    // Only slot dialogs, named by exactly three digits, go on from here: "042" gives id 42, while
    // "42" or an id outside the player slots is ignored.
    if (name.size() != 3 || !ReadNumberedName(name, "", 3, id) || !IsPlayerSlot(id))
        return;
    // In load mode the slot goes to QuickLoadScene::Load; in save mode this is the accepted
    // overwrite, so the slot is saved.
    if (m_mode != 0)
        QuickLoadScene::Load(this, id);
    else
        Save(id);
}

void SaveLoadScene::OnPageButton(Controls::Control* sender)
{
    int number = 0;
    // "save_load_03" shows page index 2, and ShowPage drops any number that falls outside the
    // pages.
    if (sender != nullptr && ReadNumberedName(sender->name, kPageButton, 2, number))
        ShowPage(number - 1);
}

void SaveLoadScene::OnPreviousPage(Controls::Control*)
{
    // At the first or last page these handlers do nothing, so the pages do not wrap around.
    if (m_page > 0)
        ShowPage(m_page - 1);
}

void SaveLoadScene::OnNextPage(Controls::Control*)
{
    if (m_page < PageCount - 1)
        ShowPage(m_page + 1);
}

} // namespace Scenes
