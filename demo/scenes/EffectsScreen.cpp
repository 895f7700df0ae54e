/*
 * Lists every registered screen effect and lets each one be started and stopped in turn, over a
 * background and a character so their effect can be seen. Initialize places the pictures, builds
 * one Row per registered effect name from the sample table and the End tag table, then draws the
 * list as one Text object on the UI layer. The arrow and page keys move the selection and redraw
 * the list; Enter or Space calls Press, which starts the row's effect the first time and stops it
 * by the row's Stop kind the next. Escape leaves through Back, and every other key goes on to the
 * scenario scene.
 */
#include "demo/scenes/EffectsScreen.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "input/KeyCode.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "util/FactoryRegistrar.h"

namespace Demo {
namespace {

// Registers EffectsScreen under its SceneName at static initialisation, so the scene can be
// created by that name.
const Utility::FactoryRegistrar<Scenes::Scene> s_registerEffectsScreen(EffectsScreen::SceneName,
                                                          &Utility::CreateInstance<Scenes::Scene, EffectsScreen>);

constexpr const char* kBackground = "bg_demo.png";
constexpr const char* kCharacter = "girl";
constexpr const char* kCharacterLayer = "立ち絵左";
constexpr const char* kFont = "メイリオ18";
constexpr size_t kRowsShown = 16;

// The position is a layer name, or empty when the effect is not tied to a layer.
struct Sample {
    const char* argument;
    const char* position;
    EffectsScreen::Stop stop;
};

// A sample argument and position for the names that need one, and how the
// effects that run until told are stopped. Any other registered name is
// tried on the character's layer with no argument and cleared.
const std::map<std::string_view, Sample>& Samples()
{
    using Stop = EffectsScreen::Stop;
    // Built once on first call; keys are views of string literals, so looking up a row's
    // std::string compares by content.
    static const std::map<std::string_view, Sample> samples = {
        {"個別横揺れ", {"fast", kCharacterLayer, Stop::Clear}},
        {"個別縦揺れ", {"slow", kCharacterLayer, Stop::Clear}},
        {"横揺れ", {"fast", "", Stop::Clear}},
        {"縦揺れ", {"slow", "", Stop::Clear}},
        {"前揺れ", {"slow", "", Stop::Clear}},
        {"画面揺らぎ", {"", "背景下", Stop::Off}},
        {"下火", {"", kCharacterLayer, Stop::Off}},
        {"砂煙", {"", "", Stop::Off}},
        {"覗き", {"", "", Stop::Off}},
        {"トランジション", {"night;rule_circle;8;32;Show", "", Stop::Clear}},
        {"フェードイン開始", {"ffffff", "", Stop::EndTag}},
        {"フェードアウト開始", {"000000", "", Stop::EndTag}},
        {"忍者", {"出現", kCharacterLayer, Stop::Clear}},
        {"常世開門", {"nomovie", "", Stop::Clear}},
        {"キャラ上昇アイコン", {"葵", "中", Stop::Clear}},
        {"波動", {"300;60;3", "", Stop::Clear}},
        {"背景行灯", {"bg_night", "", Stop::Clear}},
        {"画面色フラッシュ", {"赤", "", Stop::Clear}},
        {"雨ふりはじめ", {"3000", "", Stop::Clear}},
        {"シルエット", {"兵士", "", Stop::Clear}},
        {"薄暗く", {"上下", "", Stop::Off}},
    };
    return samples;
}

// The End tag of each transition's Start.
const std::map<std::string_view, std::string_view>& EndTags()
{
    // A name found here is stopped by its End tag whatever Samples gives it, since BuildRows
    // checks this table second.
    static const std::map<std::string_view, std::string_view> tags = {
        {"フェードイン開始", "フェードイン終了"},     {"フェードアウト開始", "フェードアウト終了"},
        {"ゆっくり暗転", "ゆっくり暗転終了"},         {"フェード開始左から", "フェード終了左から"},
        {"パネル場面転換開始", "パネル場面転換終了"}, {"場面転換開始", "場面転換終了"},
    };
    return tags;
}

} // namespace

void EffectsScreen::Initialize()
{
    // The base scene is initialised first, so its object manager and conductor exist before
    // pictures, rows and the list are added.
    Scenes::ScenarioScene::Initialize();
    PlacePictures();
    BuildRows();
    m_list = new Objects::Text();
    m_list->Initialize();
    m_list->name = "effects_list";
    m_list->x = 600.0f;
    m_list->y = 16.0f;
    m_list->alpha = 255;
    GetObjectManager().Add(m_list, Objects::ObjectManager::LayerIndex("UI"));
    // Only after m_list exists: ShowRows does nothing while it is null.
    ShowRows();
    // The rows stay usable without their script; only the tour is missing.
    if (!GetConductor().Start(ScriptName))
        Debug::DebugManager::LogF("%s: the tour script does not open\n", SceneName);
}

void EffectsScreen::Finalize()
{
    // Cleared before the base Finalize, so ShowRows cannot reach a list the layers have deleted;
    // the rows' references are dropped too, so none outlives the scene.
    m_list = nullptr; // the layers delete it
    for (Row& row : m_rows)
        row.effect.Reset();
    Scenes::ScenarioScene::Finalize();
}

void EffectsScreen::PlacePictures()
{
    Objects::ObjectManager& objects = GetObjectManager();
    Scenario::SetCommand::LoadBackground(kBackground, Objects::ObjectManager::LayerIndex("背景下"), 0, 0, &objects,
                                         255);
    Scenario::SetCommand::LoadCharacter(&objects, kCharacter, m_set, Objects::ObjectManager::LayerIndex(kCharacterLayer),
                                        0, true);
}

void EffectsScreen::BuildRows()
{
    // Every name the engine can make, present and future.
    m_rows.clear();
    for (const std::string& name : Effects::EffectManager::RegisteredNames()) {
        Row row;
        row.name = name;
        row.position = kCharacterLayer;
        // Rows not in Samples keep the character's layer and an empty argument.
        if (const auto it = Samples().find(name); it != Samples().end()) {
            row.argument = it->second.argument;
            row.position = it->second.position;
            row.stop = it->second.stop;
        }
        // For example パネル場面転換開始 has no sample, so it keeps the character's layer and no argument
        // but is stopped by running パネル場面転換終了.
        if (const auto it = EndTags().find(name); it != EndTags().end()) {
            row.stop = Stop::EndTag;
            row.endName = it->second;
        }
        m_rows.push_back(std::move(row));
    }
}

Effects::Effect* EffectsScreen::RunEffect(const std::string& name, const std::string& argument,
                                          const std::string& position)
{
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (effects == nullptr)
        return nullptr;
    // CreateEffect takes the position before the argument, unlike this method's parameters.
    Effects::Effect* effect = effects->CreateEffect(name, position, argument, this);
    if (effect == nullptr) {
        Debug::DebugManager::LogF("EffectsScreen: %s cannot be made.\n", name.c_str());
        return nullptr;
    }
    // Null also when the effect could not be added to a layer, so the caller keeps no reference to
    // it.
    return Effects::Effect::AddToLayer(effect) ? effect : nullptr;
}

void EffectsScreen::Press(size_t index)
{
    if (index >= m_rows.size())
        return;
    Row& row = m_rows[index];
    // started is set even when RunEffect fails, so the next press still goes through the stop
    // branch and resets the row.
    if (!row.started) {
        row.effect = Objects::ObjectRef<Effects::Effect>(RunEffect(row.name, row.argument, row.position));
        row.started = true;
    } else {
        switch (row.stop) {
        // Runs the same effect again with the argument off on the same position.
        case Stop::Off:
            RunEffect(row.name, "off", row.position);
            break;
        case Stop::EndTag:
            RunEffect(row.endName, "", "");
            break;
        case Stop::Clear:
            // Removes the effect only if the stored reference still yields it in this scene's
            // objects.
            if (Effects::Effect* effect = row.effect.Get(&GetObjectManager()))
                Effects::EffectManager::GetInstance()->RemoveEffect(effect);
            break;
        }
        row.effect.Reset();
        row.started = false;
    }
    ShowRows();
}

void EffectsScreen::Select(size_t row)
{
    if (m_rows.empty())
        return;
    // Clamps past the last row, so Down and Page Down stop on it; with no rows the selection is
    // left as it is.
    m_selected = std::min(row, m_rows.size() - 1);
    ShowRows();
}

void EffectsScreen::ShowRows()
{
    if (m_list == nullptr)
        return;
    m_list->Clear();
    std::string text = "効果 " + std::to_string(m_selected + 1) + "/" + std::to_string(m_rows.size()) +
                       "（↑↓で選択、Enterで開始と停止、Escで戻る）<br>";
    // Keeps the selection eight rows from the top where it can: with 30 rows and row 20 selected
    // rows 12 to 27 are shown; with row 25 selected rows 17 to 29, only 13 rows, since the window
    // does not move back at the end.
    const size_t first = m_selected >= kRowsShown / 2 ? m_selected - kRowsShown / 2 : 0;
    const size_t last = std::min(m_rows.size(), first + kRowsShown);
    for (size_t i = first; i < last; ++i) {
        const Row& row = m_rows[i];
        text += i == m_selected ? "＞" : "　";
        text += row.started ? "●" : "○";
        text += row.name;
        if (!row.argument.empty())
            text += "（" + row.argument + "）";
        text += "<br>";
    }
    m_list->SetText(text, kFont, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u);
}

// The one list of keys the screen keeps for itself; OnKeyDown and OnKeyUp both use it, so a key is
// either wholly the screen's or wholly the scenario's.
bool EffectsScreen::Handles(int key)
{
    switch (key) {
    case Input::DIK_UP:
    case Input::DIK_DOWN:
    case Input::DIK_PRIOR:
    case Input::DIK_NEXT:
    case Input::DIK_RETURN:
    case Input::DIK_SPACE:
    case Input::DIK_ESCAPE:
        return true;
    default:
        return false;
    }
}

void EffectsScreen::OnKeyDown(int key)
{
    // The screen's own keys never reach the scenario.
    if (!Handles(key))
        Scenes::ScenarioScene::OnKeyDown(key);
}

void EffectsScreen::OnKeyUp(int key)
{
    // Keys the screen does not use go to the scenario scene and nothing more happens here.
    if (!Handles(key)) {
        Scenes::ScenarioScene::OnKeyUp(key);
        return;
    }
    switch (key) {
    case Input::DIK_UP:
        Select(m_selected > 0 ? m_selected - 1 : 0);
        break;
    case Input::DIK_DOWN:
        Select(m_selected + 1);
        break;
    case Input::DIK_PRIOR:
        // Goes to row 0 from any row up to the sixteenth; Select clamps Page Down at the end.
        Select(m_selected > kRowsShown ? m_selected - kRowsShown : 0);
        break;
    case Input::DIK_NEXT:
        Select(m_selected + kRowsShown);
        break;
    case Input::DIK_RETURN:
    case Input::DIK_SPACE:
        Press(m_selected);
        break;
    case Input::DIK_ESCAPE:
        Back(nullptr);
        break;
    default:
        break;
    }
}

} // namespace Demo
