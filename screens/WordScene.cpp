/*
 * Runs a glossary screen that lists terms from the game's tips table, one tab per kanatype, with
 * the chosen term's title and explanation shown beside the list. Initialize must run first: it
 * creates the word items, places them on the layout's boxes, sets up the tabs and shows the first
 * tab. ShowTab loads that kanatype's rows into m_rows, and FillItem maps each item to row
 * m_firstShown plus its index. The scroll bar and the wheel move m_firstShown. A click shows the
 * term and stores its row in m_selected, which RefreshSelection turns back into an item index
 * after every scroll.
 */
#include "screens/WordScene.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "controls/WordItem.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "objects/BoardObject.h"
#include "screens/ExtrasSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerWordScene("WordScene", &Utility::CreateInstance<Scene, WordScene>);

constexpr const char* kWordTabPrefix = "word_";
constexpr const char* kWordItemPrefix = "wordItem";

std::string WordTabName(int n) { return Utility::AppendTwoDigits(kWordTabPrefix, n); }

} // namespace

WordScene::WordScene() = default;
WordScene::~WordScene() = default;

void WordScene::Initialize()
{
    ResetCamera();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // Without a settings object both counts are 0, which leaves no items and makes every tab call
    // return early.
    m_wordsCount = settings != nullptr ? ClampControlCount(settings->Special.TipsWordsCount, "WordScene", "TipsWordsCount") : 0;
    m_pageCount = settings != nullptr ? ClampControlCount(settings->Special.TipsPageCount, "WordScene", "TipsPageCount") : 0;
    if (m_wordsCount == 0 || m_pageCount == 0)
        Debug::DebugManager::LogF("WordScene: %d word items and %d tabs; the list stays empty\n", m_wordsCount,
                                  m_pageCount);
    // Clearing first keeps a repeated Initialize from adding a second set of items.
    m_items.clear();
    for (int k = 0; k < m_wordsCount; ++k)
        m_items.push_back(std::make_unique<Controls::WordItem>());
    // A layout that fails to load sets m_leave, and Update then leaves the scene through
    // LeaveIfAsked.
    m_leave = !LoadScreenLayout(*this, "WordScene", LayoutName);
    BindSystemButtons();
    SetupTabs();
    if (auto* scrollbar = GetScrollbar())
        scrollbar->SetEventHandler(Controls::ValueChanged, Controls::Bind(this, &WordScene::OnScrollChanged));
    // Box names count from 1 ("word_box" plus k), while items are indexed from 0. An item without
    // a box gets no name and no click handler, but it is still filled and drawn.
    for (int k = 1; k <= m_wordsCount; ++k) {
        Controls::WordItem& item = *m_items[static_cast<size_t>(k - 1)];
        item.Initialize();
        const Objects::Object* place = GetLayout().FindChild(Utility::AppendTwoDigits("word_box", k));
        if (place == nullptr)
            continue;
        item.x = place->x;
        item.y = place->y;
        item.name = Utility::AppendTwoDigits(kWordItemPrefix, k);
        item.SetEventHandler(Controls::Click, Controls::Bind(this, &WordScene::OnWordClick));
    }
    const Objects::Object* titlePlace = GetLayout().FindChild("word_textbox_title");
    const Objects::Object* explanationPlace = GetLayout().FindChild("word_textbox_exp");
    m_hasTitlePlace = titlePlace != nullptr;
    m_hasExplanationPlace = explanationPlace != nullptr;
    // Without its place a text is not shown; the list still works.
    if (titlePlace != nullptr) {
        m_title.x = titlePlace->x;
        m_title.y = titlePlace->y;
    } else {
        Debug::DebugManager::Log("WordScene: no word_textbox_title; the term is not shown\n");
    }
    if (explanationPlace != nullptr) {
        m_explanation.x = explanationPlace->x;
        m_explanation.y = explanationPlace->y;
    } else {
        Debug::DebugManager::Log("WordScene: no word_textbox_exp; the explanation is not shown\n");
    }
    // Selecting the first tab checks it and shows kanatype 0. Without a word_01 button, kanatype 0
    // is shown directly.
    if (auto* first = dynamic_cast<Controls::Button*>(GetLayout().FindChild(WordTabName(1))))
        SelectTab(first);
    else
        ShowTab(0);
    m_selected = -1;
}

Controls::Scrollbar* WordScene::GetScrollbar()
{
    return dynamic_cast<Controls::Scrollbar*>(GetLayout().FindChild("word_scroll"));
}

void WordScene::SetupTabs()
{
    const Objects::Object* first = GetLayout().FindChild(WordTabName(1));
    const Objects::Object* second = GetLayout().FindChild(WordTabName(2));
    // The spacing is the x distance from the first tab to the second. It is used to close the gap
    // each hidden tab leaves; with no second tab it is 0 and nothing moves.
    float spacing = 0.0f;
    if (first != nullptr && second != nullptr)
        spacing = second->x - first->x;
    else
        Debug::DebugManager::Log("WordScene: no word_01 or word_02; the tabs keep their places\n");
    // The shift grows by one spacing per empty tab and moves that tab and every later one left.
    // With spacing 40 and tabs 2 and 3 empty, both are hidden and tab 4 moves 80 left into tab 2's
    // place.
    float shift = 0.0f;
    for (int t = 0; t < m_pageCount; ++t) {
        auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(WordTabName(t + 1)));
        if (button == nullptr)
            continue;
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::Click, Controls::Bind(this, &WordScene::SelectTab));
        // Tab t+1 counts the rows of kanatype t. If the statement cannot be prepared, the tab
        // stays visible.
        if (auto count = PrepareGameStatement("WordScene", "tips", "select count(*) from tips where kanatype = ?",
                                              m_loggedTables)) {
            count->BindInt(1, t);
            // A failed Step counts the same as a count of 0.
            if (!count->Step() || count->GetColumnInt64(0) == 0) {
                shift += spacing;
                button->visible = 0;
            }
        }
        // The int casts drop the fraction, so tabs land on whole pixels.
        button->x = static_cast<float>(static_cast<int>(button->x) - static_cast<int>(shift));
        button->y = static_cast<float>(static_cast<int>(button->y));
    }
}

void WordScene::SelectTab(Controls::Control* button)
{
    if (m_items.empty() || button == nullptr)
        return;
    // Tab numbers start at 1, so tab n shows kanatype n-1. A name that yields a negative number is
    // ignored.
    const int number = ReadControlNumber(button->name, kWordTabPrefix);
    if (number < 0)
        return;
    // Every tab is unchecked before the clicked one is checked, so at most one tab stays checked.
    for (int n = 1; n <= m_pageCount; ++n)
        if (auto* tab = dynamic_cast<Controls::Button*>(GetLayout().FindChild(WordTabName(n))))
            tab->SetChecked(0);
    if (auto* clicked = dynamic_cast<Controls::Button*>(button))
        clicked->SetChecked(1);
    ShowTab(number - 1);
}

void WordScene::FillItem(size_t index, int row)
{
    Controls::WordItem& item = *m_items[index];
    // A row index past the list empties and hides the item, so a short tab shows no leftover
    // titles.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        item.SetTitle(std::string());
        item.visible = 0;
        return;
    }
    const WordRow& data = m_rows[static_cast<size_t>(row)];
    item.variableName = data.variablename;
    item.SetTitle(data.word);
    item.visible = 1;
    // The new mark shows only while the term's system value is exactly 1. OnWordClick stores 2, so
    // a term that has been read loses its mark.
    if (Objects::BoardObject* mark = item.GetNewMark()) {
        const bool fresh = SystemValue(data.variablename) == 1;
        mark->visible = fresh ? 1 : 0;
        mark->alpha = fresh ? 255 : 0;
    }
}

void WordScene::ShowTab(int kanaType)
{
    if (m_items.empty() || kanaType < 0 || kanaType >= m_pageCount)
        return;
    m_rows.clear();
    // Columns 1 to 6 fill WordRow's fields in declaration order; column 0 is not read.
    if (auto rows = PrepareGameStatement("WordScene", "tips", "select * from tips where kanatype = ? order by kana",
                                         m_loggedTables)) {
        rows->BindInt(1, kanaType);
        while (rows->Step())
            m_rows.push_back({rows->GetColumnInt(1), rows->GetColumnText(2), rows->GetColumnText(3),
                              rows->GetColumnText(4), rows->GetColumnText(5), rows->GetColumnText(6)});
    }
    // A tab without rows hides the items: titles left from the previous tab
    // could not be opened.
    for (size_t i = 0; i < m_items.size(); ++i)
        FillItem(i, static_cast<int>(i));
    // A new tab always starts at its first row with no text and no selection.
    m_firstShown = 0;
    m_title.Clear();
    m_explanation.Clear();
    for (auto& item : m_items)
        item->selected = 0;
    if (auto* scrollbar = GetScrollbar()) {
        // The scroll bar shows only when there are more rows than items. For example, 25 rows over
        // 10 items shows it, reset to the top.
        const bool scrolls = m_rows.size() > m_items.size();
        scrollbar->visible = scrolls ? 1 : 0;
        if (scrolls)
            scrollbar->SetValue(0.0);
    }
    m_selected = -1;
    RefreshSelection();
}

void WordScene::ShowFrom(int first)
{
    // A first row outside the list is ignored. A valid one near the end leaves the later items
    // hidden by FillItem.
    if (first < 0 || first >= static_cast<int>(m_rows.size()))
        return;
    for (size_t j = 0; j < m_items.size(); ++j)
        FillItem(j, first + static_cast<int>(j));
    m_firstShown = first;
}

void WordScene::OnScrollChanged(Controls::Control*)
{
    auto* scrollbar = GetScrollbar();
    if (scrollbar == nullptr)
        return;
    const double ratio = scrollbar->GetValue();
    // The value is a fraction of the scroll range, rounded to the nearest row. With 25 rows and 10
    // items, 0.5 gives 0.5 × 15 + 0.5 = 8. When rows do not exceed items the range is negative or
    // zero, and any first row below 0 is skipped.
    const int first =
        static_cast<int>(ratio * (static_cast<double>(m_rows.size()) - static_cast<double>(m_items.size())) + 0.5);
    if (first >= 0)
        ShowFrom(first);
    // Refreshing lets the highlight follow its row, and it disappears when that row scrolls out of
    // view.
    RefreshSelection();
}

void WordScene::OnWheel(int delta)
{
    auto* scrollbar = GetScrollbar();
    // m is the largest first row that still fills every item.
    const int m = static_cast<int>(m_rows.size()) - static_cast<int>(m_items.size());
    if (scrollbar == nullptr || delta == 0 || m <= 0)
        return;
    // 120 a notch, several when the wheel turned fast within one frame: one
    // row each, as far as the list goes; a finer wheel's part notch is one.
    const int notches = std::max(1, (delta < 0 ? -(delta / 120) : delta / 120));
    int target = m_firstShown;
    for (int i = 0; i < notches; ++i) {
        // A negative delta moves down the list. For example, delta −240 is 2 notches: from first
        // row 5 with m = 15 the target is 7, and the loop stops early at 0 or m.
        const int next = delta < 0 ? target + 1 : target - 1;
        if (next < 0 || next > m)
            break;
        target = next;
    }
    if (target == m_firstShown)
        return;
    // The target goes back as a fraction, which OnScrollChanged rounds back to a row: 7 / 15 × 15
    // + 0.5 gives 7.
    scrollbar->SetValue(static_cast<double>(target) / m);
    // Calling the handler directly moves the list and the selection to the new value.
    OnScrollChanged(scrollbar);
}

void WordScene::OnWordClick(Controls::Control* item)
{
    if (item == nullptr || !TakeInputFor(this))
        return;
    const int number = ReadControlNumber(item->name, kWordItemPrefix);
    // Item numbers count from 1 within the visible page, so item 3 with first row 8 is row 10.
    const int row = m_firstShown + number - 1;
    if (number < 1 || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    // The texts are cleared before the read check, so clicking a term whose value is 0 or less
    // leaves both empty and keeps the previous selection index.
    m_title.Clear();
    m_explanation.Clear();
    const WordRow& data = m_rows[static_cast<size_t>(row)];
    if (SystemValue(data.variablename) <= 0)
        return;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    const std::string font = settings != nullptr ? Objects::Text::SettingFontSpec(settings->System.DefaultFont) : "";
    if (m_hasTitlePlace)
        m_title.SetText(data.word, font, 0xFF000000u, 1, 1, 0xFFFFFFFFu, 0, 0);
    if (m_hasExplanationPlace)
        m_explanation.SetText(data.explain2.empty() ? data.explain : data.explain2, font, 0xFF000000u, 1, 1,
                              0xFFFFFFFFu, 0, 0);
    PlaySelectSe();
    m_selected = row;
    RefreshSelection();
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
        system->SetValue(data.variablename, 2);
}

void WordScene::RefreshSelection()
{
    for (auto& item : m_items)
        item->selected = 0;
    // The selection is kept as a row, so the item that shows it is that row minus the first row
    // shown.
    const int index = m_selected - m_firstShown;
    if (m_selected < 0 || index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    Controls::WordItem& item = *m_items[static_cast<size_t>(index)];
    item.selected = 1;
    if (Objects::BoardObject* mark = item.GetNewMark()) {
        mark->visible = 0;
        mark->alpha = 0;
    }
}

void WordScene::Update()
{
    if (LeaveIfAsked(*this, m_leave))
        return;
    Scene::Update();
    m_title.Update();
    m_explanation.Update();
}

void WordScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    GetLayout().Draw();
    GetObjectManager().Draw();
    // Items are drawn after the layout and objects, and the two texts go on top.
    for (auto& item : m_items)
        item->Draw();
    m_title.Draw();
    m_explanation.Draw();
}

void WordScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    GetLayout().OnLeftButtonUp(cursor);
    for (auto& item : m_items)
        item->OnLeftButtonUp(cursor);
}

void WordScene::OnMouseMove(const Utility::Point* cursor)
{
    GetLayout().OnMouseMove(cursor);
    for (auto& item : m_items)
        item->OnMouseMove(cursor);
}

void WordScene::Finalize()
{
    Scene::Finalize();
    for (auto& item : m_items)
        item->Finalize();
    // With no items, SelectTab and ShowTab return early until Initialize runs again.
    m_items.clear();
    m_rows.clear();
}

} // namespace Scenes
