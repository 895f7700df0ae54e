/*
 * Shows the side-story gallery. Stories come from "special_subscenario_item" and are grouped by
 * type. One tab per type selects a group, which is split into pages of SlotCount stories. Each
 * SubScenarioItem draws one box layout with a vertical title and new/check marks taken from the
 * story's flag value. Hovering a slot's cursor button shows the story's explanation; clicking it
 * opens the replay and sets the flag to 2. Initialize runs PlaceEntries, then BindPagerAndTabs,
 * which sets m_typeCount, then selects the first type. That selection goes through LoadRecords,
 * RefreshPager and ShowPage in turn. Entries hold raw pointers into m_records, so they are
 * detached before the records change.
 */
#include "screens/SpecialSubScenarioScene.h"

#include <algorithm>
#include <cmath>

#include "audio/BgmManager.h"
#include "controls/Button.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "graphics/TextureBoard.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "objects/TextLetter.h"
#include "scenario/ScenarioScene.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerSpecialSubScenarioScene(
    SpecialSubScenarioScene::SceneName, &Utility::CreateInstance<Scene, SpecialSubScenarioScene>);

constexpr const char* SideStoryTabFormat = "sp_memory_ch";
constexpr const char* SideStoryCursorFormat = "Memory_cursor_";

// The group name's cell by type; the data may use types 0 to 6.
constexpr int kNameCellX[] = {528, 440, 354, 264, 176, 88, 0};

// Returns null without a SettingManager; callers then leave the text unset.
const Setting::SettingFont* SideStoryFont()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return settings != nullptr ? &settings->Special.MemoryNameFont : nullptr;
}

// Only board objects that have a board get the new source cell; anything else is ignored.
void SetSideStoryCell(Objects::Object* object, int u, int v)
{
    if (auto* board = dynamic_cast<Objects::BoardObject*>(object); board != nullptr && board->GetBoard() != nullptr)
        board->GetBoard()->SetSourcePosition(u, v);
}

} // namespace

// ---- SubScenarioItem

void SubScenarioItem::Initialize()
{
    m_layout.Load("SP_Memory_Box");
    m_layout.alpha = 255;
    m_layout.visible = 1;
    // The box layout's own cursor stays hidden; hovering is handled by the scene's cursor buttons
    // instead.
    if (Objects::Object* cursor = m_layout.FindChild("sp_memory_cursor"))
        cursor->visible = 0;
    m_title.Initialize();
    m_title.vertical = 1;
}

void SubScenarioItem::Finalize()
{
    m_title.Finalize();
    m_layout.Finalize();
}

void SubScenarioItem::Update()
{
    m_layout.Update();
    m_title.Update();
}

void SubScenarioItem::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1)
        return;
    // The item's transform is composed with the parent's, so the box and title move with the
    // item's x and y.
    const glm::mat4 world = LocalTransform(parent);
    m_layout.DrawWithTransform(&world);
    m_title.DrawWithTransform(&world);
}

void SubScenarioItem::OnLeftButtonUp(const Utility::Point* cursor)
{
    // Locked stories (flag below 1) ignore clicks. The hit area is the title's size measured from
    // the item's x and y. An item at (100,50) with a 30x200 title accepts x 100 to 129 and y 50 to
    // 249.
    if (cursor == nullptr || visible != 1 || m_record == nullptr || SystemValue(m_record->flagName) < 1)
        return;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    if (cursor->x >= left && cursor->x < left + m_title.GetWidth() && cursor->y >= top &&
        cursor->y < top + m_title.GetHeight())
        RaiseEvent(Controls::Click);
}

void SubScenarioItem::SetRecord(const SubScenarioRecord* record)
{
    m_record = record;
    m_title.Clear();
    if (record == nullptr)
        return;
    const int value = SystemValue(record->flagName);
    // A locked story shows LockedTitle instead of its title; either text is converted to full
    // width.
    const std::string title = Utility::ToFullWidth(value >= 1 ? record->title : std::string(LockedTitle));
    m_title.vertical = 1;
    if (const Setting::SettingFont* font = SideStoryFont())
        m_title.SetText(title, *font);
    m_title.SetColor(0xFFFFFFFFu);
    // The flag value maps to marks: 0 shows neither, 1 shows new and 2 shows the check. Any other
    // value leaves the marks as they were.
    if (value == 0)
        SetMarks(0, 0);
    else if (value == 1)
        SetMarks(0, 1);
    else if (value == 2)
        SetMarks(1, 0);
    // The title takes the position of sp_memory_title inside the box and is drawn under the item's
    // transform.
    if (const Objects::Object* place = m_layout.FindChild("sp_memory_title")) {
        m_title.x = place->x;
        m_title.y = place->y;
    }
    // Every letter is forced to full alpha, together with the text object itself.
    for (size_t i = 0; i < m_title.GetLetterCount(); ++i)
        m_title.GetLetter(i)->SetAlpha(255);
    m_title.visible = 1;
    m_title.alpha = 255;
}

void SubScenarioItem::SetMarks(int seen, int isNew)
{
    // Alpha follows visibility, so a hidden mark is also fully transparent.
    if (auto* mark = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild("sp_memory_new"))) {
        mark->visible = isNew;
        mark->alpha = isNew != 0 ? 255 : 0;
    }
    if (auto* mark = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild("sp_memory_check"))) {
        mark->visible = seen;
        mark->alpha = seen != 0 ? 255 : 0;
    }
}

// ---- SpecialSubScenarioScene

SpecialSubScenarioScene::SpecialSubScenarioScene() = default;

// The scene's Finalize only detaches the entries' records; the entries themselves are finalized
// here.
SpecialSubScenarioScene::~SpecialSubScenarioScene()
{
    for (SubScenarioItem& entry : m_entries)
        entry.Finalize();
}

void SpecialSubScenarioScene::Initialize()
{
    ResetCamera();
    m_leaveAtFirstUpdate = !LoadScreenLayout(*this, SpecialSubScenarioScene::SceneName, "SP_Memory");
    BindSystemButtons();
    m_explanation.Initialize();
    PlaceEntries();
    BindPagerAndTabs();
    if (const Objects::Object* place = GetLayout().FindChild("sp_memory_exp")) {
        m_explanation.x = std::trunc(place->x);
        m_explanation.y = std::trunc(place->y);
        m_explanation.visible = 1;
        m_explanation.alpha = 255;
    } else {
        m_explanation.visible = 0;
    }
    // Going through the first tab's handler also checks that tab. Without a first tab, type 0 is
    // selected directly, logged once per scene instance.
    auto* firstTab = dynamic_cast<Controls::Control*>(GetLayout().FindChild(Utility::AppendTwoDigits(SideStoryTabFormat, 1)));
    if (firstTab != nullptr) {
        OnTabClicked(firstTab);
    } else {
        if (!m_noFirstTabLogged)
            Debug::DebugManager::Log("SpecialSubScenarioScene: no first tab; type 0 shown\n");
        m_noFirstTabLogged = true;
        SelectType(0);
    }
}

void SpecialSubScenarioScene::PlaceEntries()
{
    // Every entry is initialized, even when its box is missing. Such an entry keeps its default
    // position and gets no name or cursor binding.
    for (int n = 1; n <= SlotCount; ++n) {
        SubScenarioItem& entry = m_entries[static_cast<size_t>(n - 1)];
        entry.Initialize();
        const Objects::Object* box = GetLayout().FindChild(Utility::AppendTwoDigits("sp_memory_box", n));
        if (box == nullptr)
            continue;
        entry.x = box->x;
        entry.y = box->y;
        entry.name = Utility::AppendTwoDigits("item", n);
        // Opening a replay goes through the cursor button's click (OnCursorClicked); nothing here
        // binds the item's own Click.
        if (auto* cursor = dynamic_cast<Controls::Button*>(GetLayout().FindChild(Utility::AppendTwoDigits(SideStoryCursorFormat, n))))
            cursor->SetEventHandler(Controls::Click,
                                    Controls::Bind<SpecialSubScenarioScene>(this, &SpecialSubScenarioScene::OnCursorClicked));
    }
}

void SpecialSubScenarioScene::BindPagerAndTabs()
{
    if (auto* back = dynamic_cast<Controls::Button*>(GetLayout().FindChild("sp_memory_back")))
        back->SetEventHandler(Controls::Click,
                              Controls::Bind<SpecialSubScenarioScene>(this, &SpecialSubScenarioScene::OnPreviousPage));
    if (auto* next = dynamic_cast<Controls::Button*>(GetLayout().FindChild("sp_memory_next")))
        next->SetEventHandler(Controls::Click,
                              Controls::Bind<SpecialSubScenarioScene>(this, &SpecialSubScenarioScene::OnNextPage));
    // The type count is the highest type plus one, clamped. Types 0 to 3 give 4, binding tabs 1 to
    // 4. If the statement cannot be prepared, m_typeCount keeps its previous value and no tabs are
    // bound.
    auto statement = PrepareGameStatement(SpecialSubScenarioScene::SceneName, "special_subscenario_item", "SELECT max(type) FROM special_subscenario_item", m_queryLogged);
    if (statement == nullptr)
        return;
    const int64_t highest = statement->Step() ? statement->GetColumnInt64(0) : 0;
    m_typeCount = ClampControlCount(highest + 1, SpecialSubScenarioScene::SceneName, "number of types");
    for (int t = 1; t <= m_typeCount; ++t) {
        auto* tab = dynamic_cast<Controls::Button*>(GetLayout().FindChild(Utility::AppendTwoDigits(SideStoryTabFormat, t)));
        if (tab == nullptr)
            continue;
        tab->effect = Controls::Button::ZoomEffect;
        tab->SetEventHandler(Controls::Click,
                             Controls::Bind<SpecialSubScenarioScene>(this, &SpecialSubScenarioScene::OnTabClicked));
    }
}

void SpecialSubScenarioScene::OnTabClicked(Controls::Control* sender)
{
    // Tab n selects type n-1. A name that reads as negative is ignored.
    const int number = sender != nullptr ? ReadControlNumber(sender->name, SideStoryTabFormat) : -1;
    if (number < 0)
        return;
    SelectType(number - 1);
}

void SpecialSubScenarioScene::SelectType(int type)
{
    // Only the selected tab stays checked. Records must load before RefreshPager, because LastPage
    // depends on them.
    for (int t = 1; t <= m_typeCount; ++t)
        if (auto* tab = dynamic_cast<Controls::Button*>(GetLayout().FindChild(Utility::AppendTwoDigits(SideStoryTabFormat, t))))
            tab->SetChecked(t - 1 == type ? 1 : 0);
    m_currentType = type;
    m_page = 0;
    LoadRecords(m_currentType);
    RefreshPager();
    ShowPage(0);
}

void SpecialSubScenarioScene::LoadRecords(int type)
{
    // If the statement cannot be prepared, the previous type's records and entries stay as they
    // are.
    auto statement = PrepareGameStatement(SpecialSubScenarioScene::SceneName, "special_subscenario_item", "select type, title, flag_name, explanation from special_subscenario_item where type = ?", m_queryLogged);
    if (statement == nullptr)
        return;
    statement->BindInt(1, type);
    // The entries point at the records being replaced.
    for (SubScenarioItem& entry : m_entries)
        entry.SetRecord(nullptr);
    ClearRecords();
    while (statement->Step()) {
        auto record = std::make_unique<SubScenarioRecord>();
        record->type = statement->GetColumnInt(0);
        record->title = statement->GetColumnText(1);
        record->flagName = statement->GetColumnText(2);
        record->explanation = statement->GetColumnText(3);
        m_records.push_back(std::move(record));
    }
}

int SpecialSubScenarioScene::LastPage() const
{
    // Ten stories fill page 0 exactly: no empty second page.
    return m_records.empty() ? 0 : static_cast<int>((m_records.size() - 1) / SlotCount);
}

void SpecialSubScenarioScene::RefreshPager()
{
    auto* back = dynamic_cast<Controls::Button*>(GetLayout().FindChild("sp_memory_back"));
    auto* next = dynamic_cast<Controls::Button*>(GetLayout().FindChild("sp_memory_next"));
    // Without both pager buttons, the page is neither clamped nor redrawn here.
    if (back == nullptr || next == nullptr)
        return;
    // Clamping keeps back and next clicks past either end on a valid page. Back is hidden on page
    // 0 and next on the last page.
    m_page = std::clamp(m_page, 0, LastPage());
    back->visible = m_page != 0 ? 1 : 0;
    next->visible = m_page != LastPage() ? 1 : 0;
    // The page-number picture moves 28 down per page: page 2 uses cell (104, 244).
    SetSideStoryCell(GetLayout().FindChild("sp_memory_No1"), 104, 188 + 28 * m_page);
    // Types outside kNameCellX keep the previous name picture and are logged once each.
    if (m_currentType >= 0 && m_currentType < static_cast<int>(std::size(kNameCellX))) {
        SetSideStoryCell(GetLayout().FindChild("sp_memory_name"), kNameCellX[m_currentType], 0);
    } else if (std::find(m_unnamedTypesLogged.begin(), m_unnamedTypesLogged.end(), m_currentType) ==
               m_unnamedTypesLogged.end()) {
        m_unnamedTypesLogged.push_back(m_currentType);
        Debug::DebugManager::Log("SpecialSubScenarioScene: no group name picture for type " +
                                 std::to_string(m_currentType) + "\n");
    }
}

void SpecialSubScenarioScene::ShowPage(int page)
{
    // The first record of a page is page times SlotCount; a negative page is read as 0. A start
    // past the records leaves every entry untouched. With 13 records, page 1 starts at 10: slots 0
    // to 2 show records 10 to 12 and the rest are hidden and cleared.
    const size_t start = static_cast<size_t>(std::max(page, 0)) * SlotCount;
    if (start > m_records.size())
        return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        SubScenarioItem& entry = m_entries[i];
        entry.visible = 0;
        if (start + i < m_records.size()) {
            entry.visible = 1;
            entry.SetRecord(m_records[start + i].get());
        } else {
            entry.SetRecord(nullptr);
        }
    }
}

void SpecialSubScenarioScene::OnPreviousPage(Controls::Control*)
{
    --m_page;
    RefreshPager();
    ShowPage(m_page);
}

void SpecialSubScenarioScene::OnNextPage(Controls::Control*)
{
    ++m_page;
    RefreshPager();
    ShowPage(m_page);
}

void SpecialSubScenarioScene::ShowExplanation(const SubScenarioRecord* record)
{
    m_explanation.Clear();
    // Locked stories leave the explanation empty.
    if (record == nullptr || SystemValue(record->flagName) < 1)
        return;
    m_explanation.vertical = 1;
    if (const Setting::SettingFont* font = SideStoryFont())
        m_explanation.SetText(record->explanation, *font);
}

void SpecialSubScenarioScene::Update()
{
    if (LeaveIfAsked(*this, m_leaveAtFirstUpdate))
        return;
    Scene::Update();
    const Input::InputManager* input = Input::InputManager::GetInstance();
    // Without an input manager the cursor is taken as (-1,-1).
    const Utility::Point cursor = input != nullptr ? input->GetCursorPosition() : Utility::Point{-1, -1};
    bool hovered = false;
    for (int i = 0; i < SlotCount; ++i) {
        m_entries[static_cast<size_t>(i)].Update();
        const auto* button =
            dynamic_cast<const Controls::Button*>(GetLayout().FindChild(Utility::AppendTwoDigits(SideStoryCursorFormat, i + 1)));
        // A slot's record index is the slot plus SlotCount times the page. Hovering a slot with no
        // record does not count.
        const size_t index = static_cast<size_t>(i) + static_cast<size_t>(SlotCount) * static_cast<size_t>(m_page);
        if (button == nullptr || button->HitTest(&cursor) == 0 || index >= m_records.size())
            continue;
        hovered = true;
        // The explanation is rebuilt only when the hovered slot changes, not on every frame spent
        // on the same slot.
        if (i != m_hoveredSlot) {
            ShowExplanation(m_records[index].get());
            m_hoveredSlot = i;
        }
    }
    // Clearing m_hoveredSlot makes the next hover rebuild the explanation, even on the same slot.
    if (!hovered) {
        m_explanation.Clear();
        m_hoveredSlot = -1;
    }
    m_explanation.Update();
}

void SpecialSubScenarioScene::DrawScene()
{
    Scene::DrawScene();
    GetObjectManager().Draw();
    // Entries are drawn after the layout and objects, and the explanation last, so each lies on
    // top of the previous.
    for (SubScenarioItem& entry : m_entries)
        entry.Draw();
    if (m_explanation.visible == 1)
        m_explanation.Draw();
}

void SpecialSubScenarioScene::Finalize()
{
    Scene::Finalize();
    // Entries are detached before ClearRecords, the same order LoadRecords uses.
    for (SubScenarioItem& entry : m_entries)
        entry.SetRecord(nullptr);
    ClearRecords();
    m_explanation.Finalize();
}

void SpecialSubScenarioScene::OnActivate()
{
    // The first activation is skipped. Every later one resumes the menu music and re-reads flags
    // through ShowPage.
    if (m_firstActivation != 0) {
        m_firstActivation = 0;
        return;
    }
    ResumeMenuMusic();
    // A replay's script may have changed any flag meanwhile.
    ShowPage(m_page);
}

void SpecialSubScenarioScene::Back(Controls::Control*)
{
    // The parent is read before LeaveGallery runs. The BgmManager restarts its current music only
    // if there was no parent and leaving succeeded.
    const bool toMenu = GetParent() == nullptr;
    if (LeaveGallery(*this, SpecialSubScenarioScene::SceneName) && toMenu)
        if (Audio::BgmManager* bgm = Audio::BgmManager::GetInstance())
            bgm->PlayCurrentBgm();
}

void SpecialSubScenarioScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    // The layout gets the click first, then each entry tests it against its title.
    GetLayout().OnLeftButtonUp(cursor);
    for (SubScenarioItem& entry : m_entries)
        entry.OnLeftButtonUp(cursor);
}

void SpecialSubScenarioScene::OnMouseMove(const Utility::Point* cursor) { GetLayout().OnMouseMove(cursor); }

void SpecialSubScenarioScene::OnCursorClicked(Controls::Control* sender)
{
    const int number = sender != nullptr ? ReadControlNumber(sender->name, SideStoryCursorFormat) : -1;
    // The number must name a slot from 1 to SlotCount, the scene must be current and the story
    // unlocked; anything else is ignored.
    if (number < 1 || number > SlotCount || !IsCurrentScene(*this))
        return;
    SubScenarioItem& entry = m_entries[static_cast<size_t>(number - 1)];
    const SubScenarioRecord* record = entry.GetRecord();
    if (record == nullptr || SystemValue(record->flagName) < 1)
        return;
    TakeInput();
    // Marked read only once the replay has started.
    if (OpenReplay(*this, ReplaySceneName, record->flagName) == nullptr)
        return;
    // Value 2 is what SetRecord maps to the check mark. SetMarks(1, 0) shows it on this box at
    // once, without a page reload.
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
        system->SetValue(record->flagName, 2);
    entry.SetMarks(1, 0);
}

} // namespace Scenes
