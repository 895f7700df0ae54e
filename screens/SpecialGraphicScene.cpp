/*
 * The event-picture gallery, one page per character. Initialize first updates the group flags from
 * GalleryGroupTable, then loads the layout, moves "sp_gallery_txt" into the object manager, counts
 * the characters, binds one tab per character plus the two arrow buttons, and shows character 0.
 * ShowCharacter rebuilds the owned EventGraphicItem list from that character's rows, one item per
 * numbered "sp_gallery_item" slot, and sets the name plate from NamePlateTable. A click on an item
 * opens a MovieScene or the picture viewer as a child. OnActivate restarts the current BGM after a
 * movie.
 */
#include "screens/SpecialGraphicScene.h"

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "objects/BoardObject.h"
#include "scene/SceneManager.h"
#include "screens/EventGraphicItem.h"
#include "screens/ExtrasSupport.h"
#include "screens/MovieScene.h"
#include "screens/ScreenSupport.h"
#include "screens/SpecialEventGraphicViewScene.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerSpecialGraphicScene(
    "SpecialGraphicScene", &Utility::CreateInstance<Scene, SpecialGraphicScene>);

// Tabs are this prefix plus the character's number from 1. OnCharacterButton reads that number
// back from the button's name.
constexpr const char* kGalleryTabPrefix = "sp_gallery_";

} // namespace

// Each heroine's group is set once her four route pictures are; the last
// group once every heroine's is.
const SpecialGraphicScene::GalleryGroup SpecialGraphicScene::GalleryGroupTable[7] = {
    {"cg01_16", {"cg01_01", "cg01_02", "cg01_03", "cg01_04", "", ""}},
    {"cg02_15", {"cg02_01", "cg02_02", "cg02_03", "cg02_04", "", ""}},
    {"cg03_15", {"cg03_01", "cg03_02", "cg03_03", "cg03_04", "", ""}},
    {"cg04_15", {"cg04_01", "cg04_02", "cg04_03", "cg04_04", "", ""}},
    {"cg05_15", {"cg05_01", "cg05_02", "cg05_03", "cg05_04", "", ""}},
    {"cg06_15", {"cg06_01", "cg06_02", "cg06_03", "cg06_04", "", ""}},
    {"cg00_20", {"cg01_16", "cg02_15", "cg03_15", "cg04_15", "cg05_15", "cg06_15"}},
};

// The row index is the character index, and each row is the plate's (u, v) source: index 1 gives
// (440, 0). Index 7 or more has no row.
const int SpecialGraphicScene::NamePlateTable[NamePlateCount][2] = {
    {528, 0}, {440, 0}, {354, 0}, {264, 0}, {176, 0}, {88, 0}, {0, 0}};

SpecialGraphicScene::SpecialGraphicScene() = default;

// The destructor also deletes the items, so they are freed even without Finalize. After Finalize
// the list is already empty.
SpecialGraphicScene::~SpecialGraphicScene() { DeleteItems(); }

void SpecialGraphicScene::Initialize()
{
    ResetCamera();
    // The group flags are updated before the page is built.
    UpdateGalleryGroups();
    m_leave = !LoadScreenLayout(*this, "SpecialGraphicScene", LayoutName);
    // Its text is drawn above everything else.
    if (Objects::Object* text = GetLayout().TakeChild(GetLayout().FindChild("sp_gallery_txt"))) {
        text->alpha = 255;
        GetObjectManager().Add(text, SceneManager::SnapshotLayer);
    }
    // Counted before BindButtons, which binds one tab per character.
    m_characterCount = QueryCharacterCount();
    BindSystemButtons();
    BindButtons();
    ShowCharacter(0);
}

void SpecialGraphicScene::UpdateGalleryGroups()
{
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (system == nullptr)
        return;
    // A group once set stays set, even when a member drops again.
    for (const GalleryGroup& row : GalleryGroupTable) {
        // Groups already set are skipped. Rows run in table order, so the last row sees the groups
        // set earlier in the same pass.
        if (system->GetValue(row.group) != 0)
            continue;
        bool all = true;
        // Empty members are skipped, so a heroine's row checks four values and the last row checks
        // six. If cg01_04 is 0, cg01_16 stays 0.
        for (const char* member : row.members)
            if (*member != '\0')
                all = all && system->GetValue(member) > 0;
        // A group that is still incomplete has 0 written explicitly.
        system->SetValue(row.group, all ? 1 : 0);
    }
}

int SpecialGraphicScene::QueryCharacterCount()
{
    // Ids 0 to 5 give 6. An empty table gives NULL, which counts as 0 characters.
    auto statement = PrepareGameStatement("SpecialGraphicScene", "special_eventgraphic",
                                          "select max(character_id) + 1 from special_eventgraphic", m_loggedTables);
    if (statement == nullptr || !statement->Step() || statement->IsColumnNull(0))
        return 0;
    return ClampControlCount(statement->GetColumnInt64(0), "SpecialGraphicScene", "character pages");
}

void SpecialGraphicScene::BindButtons()
{
    for (int n = 1; n <= m_characterCount; ++n)
        BindZoomButton(GetLayout(), Utility::AppendTwoDigits(kGalleryTabPrefix, n), this,
                       &SpecialGraphicScene::OnCharacterButton);
    BindZoomButton(GetLayout(), "save_load_left", this, &SpecialGraphicScene::PreviousCharacter);
    BindZoomButton(GetLayout(), "save_load_down", this, &SpecialGraphicScene::NextCharacter);
}

void SpecialGraphicScene::DeleteItems()
{
    // The scene owns the items: each one is finalized and then deleted.
    for (EventGraphicItem* item : m_items) {
        item->Finalize();
        delete item;
    }
    m_items.clear();
}

void SpecialGraphicScene::ShowCharacter(int index)
{
    // An out-of-range index does nothing, which bounds the arrows: at 0, PreviousCharacter asks
    // for -1 and is ignored.
    if (index < 0 || index >= m_characterCount)
        return;
    auto statement = PrepareGameStatement(
        "SpecialGraphicScene", "special_eventgraphic",
        "select * from special_eventgraphic where character_id = ? order by [order]", m_loggedTables);
    if (statement == nullptr)
        return;
    statement->BindInt(1, index);
    // The old items are deleted only after the statement is ready, so a failed prepare keeps the
    // current page.
    DeleteItems();
    // k counts every row from 1, so with N slots the row N + 1 finds no slot.
    for (int k = 1; statement->Step(); ++k) {
        // Rows past the last slot are not shown.
        const Objects::Object* slot = GetLayout().FindChild("sp_gallery_item" + Utility::AppendTwoDigits("", k));
        if (slot == nullptr)
            continue;
        auto* item = new EventGraphicItem();
        // Columns 0 and 1 go to Setup, together with the scene's shared set of logged tables.
        item->Setup(statement->GetColumnText(0), statement->GetColumnInt(1), &m_loggedTables);
        item->x = slot->x;
        item->y = slot->y;
        item->SetEventHandler(Controls::Click, Controls::Bind(this, &SpecialGraphicScene::OnItemClick));
        m_items.push_back(item);
    }
    // Tab index + 1 is checked, because tabs are numbered from 1.
    CheckNumberedButton(*this, m_characterCount,
                        [](int n) { return Utility::AppendTwoDigits(kGalleryTabPrefix, n); }, index + 1);
    // Recorded before the plate checks, so the arrows work even without a plate.
    m_shownCharacter = index;
    auto* plate = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("sp_gallery_name"));
    if (plate == nullptr || plate->GetBoard() == nullptr)
        return;
    // Index 7 logs once for the scene's life and leaves the plate as it was.
    if (index >= NamePlateCount) {
        if (!m_plateLogged)
            Debug::DebugManager::LogF("SpecialGraphicScene: no name plate for character %d\n", index);
        m_plateLogged = true;
        return;
    }
    // The rect keeps the source and the board is moved to it: index 0 gives (528, 0).
    plate->rect.u = NamePlateTable[index][0];
    plate->rect.v = NamePlateTable[index][1];
    plate->GetBoard()->SetSourcePosition(plate->rect.u, plate->rect.v);
}

void SpecialGraphicScene::OnCharacterButton(Controls::Control* button)
{
    const int number = button != nullptr ? ReadControlNumber(button->name, kGalleryTabPrefix) : -1;
    // A number below 1, from a null or unreadable name, or the page already shown, is ignored.
    if (number < 1 || number - 1 == m_shownCharacter)
        return;
    ShowCharacter(number - 1);
}

void SpecialGraphicScene::PreviousCharacter(Controls::Control*) { ShowCharacter(m_shownCharacter - 1); }

void SpecialGraphicScene::NextCharacter(Controls::Control*) { ShowCharacter(m_shownCharacter + 1); }

void SpecialGraphicScene::OnItemClick(Controls::Control* sender)
{
    auto* item = dynamic_cast<EventGraphicItem*>(sender);
    const SceneManager* manager = SceneManager::GetInstance();
    // The item took the frame's input; the scene must still be in front.
    if (item == nullptr || manager == nullptr || manager->GetCurrentScene() != this || manager->IsPendingDeletion(this))
        return;
    PlaySelectSe();
    Scene* next = nullptr;
    if (item->IsMovie()) {
        if (auto* movie = CreateSceneAs<MovieScene>("MovieScene")) {
            movie->SetMovieName(item->GetEventName());
            // Set only for a movie, so OnActivate restarts the BGM only after one.
            m_movieOpened = true;
            next = movie;
        }
    } else if (auto* viewer = CreateSceneAs<SpecialEventGraphicViewScene>("SpecialEventGraphicViewScene")) {
        viewer->Open(item->GetEventName());
        next = viewer;
    }
    CallChild(this, next);
}

void SpecialGraphicScene::OnActivate()
{
    if (!m_movieOpened)
        return;
    // Cleared so that later activations leave the BGM alone.
    m_movieOpened = false;
    if (Audio::BgmManager* bgm = Audio::BgmManager::GetInstance())
        bgm->PlayCurrentBgm();
}

void SpecialGraphicScene::Update()
{
    if (LeaveIfAsked(*this, m_leave))
        return;
    Scene::Update();
    for (EventGraphicItem* item : m_items)
        item->Update();
}

void SpecialGraphicScene::DrawScene()
{
    // Draw order: layout, then items, then the object manager with the taken text.
    ApplyCamera(&GetCamera());
    GetLayout().Draw();
    for (EventGraphicItem* item : m_items)
        item->Draw();
    GetObjectManager().Draw();
}

void SpecialGraphicScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    GetLayout().OnLeftButtonUp(cursor);
    // Every item gets every release.
    for (EventGraphicItem* item : m_items)
        item->OnLeftButtonUp(cursor);
}

void SpecialGraphicScene::OnMouseMove(const Utility::Point* cursor)
{
    GetLayout().OnMouseMove(cursor);
    for (EventGraphicItem* item : m_items)
        item->OnMouseMove(cursor);
}

void SpecialGraphicScene::Finalize()
{
    // The base scene is finalized before the items are deleted.
    Scene::Finalize();
    DeleteItems();
}

} // namespace Scenes
