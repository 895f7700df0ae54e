/*
 * Builds the status screen by choosing one of two states from the route play variable at
 * initialization, then forwarding each update, draw and finalization to that state. Before a
 * route, CommonStatusState places one gauge at each layout child "barNN" whose affection variable
 * is nonzero. Each gauge loads its own parts layout, whose bar and three digits count up by two
 * per update. On a route, IndividualStatusState shows only the route's character pictures and sets
 * four two-digit soul counters in the scene's own layout, which count up the same way. It also
 * shows the picture of the pair holding the largest soul value. Every digit is drawn by moving a
 * picture's texture source to a glyph position.
 */
#include "screens/StatusScene.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseManager.h"
#include "data/VariableManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
#include "objects/BoardObject.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerStatusScene("StatusScene",
                                                             &Utility::CreateInstance<Scene, StatusScene>);

constexpr const char* kAffectionSuffix = "好感度";
// Amount by which current rises per update, for both gauges and souls; a target of 7 shows 2, 4, 6
// and then 7.
constexpr int kCountStep = 2;
// Texture source x that Refresh gives the bar; only the source y changes with the shown height.
constexpr int kGaugePictureX = 420;

struct SoulEntry {
    const char* variable;
    const char* format;
};
// The index is the soul kind: kinds 0 and 1 form the pair shown by "status_sorn", kinds 2 and 3
// the pair shown by "status_zelvi". Each format is filled with 10 and with 1 to name the tens and
// ones pictures.
constexpr SoulEntry kSoulVariableTable[4] = {{"荒魂値", "magatama_blue_%d"},
                                             {"奇魂値", "magatama_green_%d"},
                                             {"幸魂値", "magatama_yellow_%d"},
                                             {"和魂値", "magatama_red_%d"}};

// Digit glyphs of the parts texture: 56 pixels apart in rows 48 apart.
Utility::Point GaugeDigit(int d) { return {132 + 56 * (d % 5), 48 * (d / 5)}; }
// The soul counters' glyphs run 1 to 9 and then 0.
Utility::Point SoulDigit(int d)
{
    // The digit 0 becomes glyph 10: 0 maps to (672, 396) and 1 maps to (448, 348).
    const int n = d == 0 ? 10 : d;
    return {448 + 56 * ((n - 1) % 5), 348 + 48 * ((n - 1) / 5)};
}

// Null for a null layout, a missing child, or a child that is not a BoardObject.
Objects::BoardObject* Picture(Objects::LayoutObject* layout, const std::string& name)
{
    return layout != nullptr ? dynamic_cast<Objects::BoardObject*>(layout->FindChild(name)) : nullptr;
}

// Does nothing when the picture or its board is missing or the character is not a digit, so that
// picture keeps whatever it showed before.
void ShowDigit(Objects::LayoutObject* layout, const std::string& child, char c, Utility::Point (*table)(int))
{
    Objects::BoardObject* picture = Picture(layout, child);
    if (picture == nullptr || picture->GetBoard() == nullptr || c < '0' || c > '9')
        return;
    const Utility::Point at = table(c - '0');
    picture->GetBoard()->SetSourcePosition(at.x, at.y);
}

void SetShown(Objects::LayoutObject* layout, const std::string& child, bool shown)
{
    // A missing child or a null layout is ignored.
    if (Objects::Object* found = layout != nullptr ? layout->FindChild(child) : nullptr)
        found->visible = shown ? 1 : 0;
}

} // namespace

std::array<std::string, 6> AffectionVariableTable()
{
    std::array<std::string, 6> table;
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return table;
    auto statement = databases->GetGameDataBase().Prepare("SELECT name FROM playvariable ORDER BY rowid");
    if (statement == nullptr) {
        Debug::DebugManager::Log("StatusScene: playvariable not read\n");
        return table;
    }
    const std::string suffix = kAffectionSuffix;
    size_t count = 0;
    while (count < table.size() && statement->Step()) {
        const std::string name = statement->GetColumnText(0);
        // A name must be strictly longer than the suffix, so a name that is the suffix alone is
        // skipped; the scan stops once six are found.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            table[count++] = name;
    }
    return table;
}

int PlayVariable(const std::string& name)
{
    // Starts at 0, so a missing variable manager also yields 0.
    int value = 0;
    if (const Variable::VariableManager* variables = Variable::VariableManager::GetInstance())
        variables->GetValues().Get(name, value);
    return value;
}

// ---- The scene

void StatusScene::Initialize()
{
    ResetCamera();
    // Any nonzero route, including values outside 1 to 6, picks the individual state.
    if (PlayVariable(RouteVariable) != 0)
        m_state = std::make_unique<IndividualStatusState>();
    else
        m_state = std::make_unique<CommonStatusState>();
    m_state->Enter(&GetLayout());
    BindSystemButtons();
}

void StatusScene::Finalize()
{
    // Leave runs before reset, so gauges finalize their layouts while the state still exists.
    if (m_state != nullptr)
        m_state->Leave();
    m_state.reset();
    Scene::Finalize();
}

void StatusScene::Update()
{
    Scene::Update();
    if (m_state != nullptr)
        m_state->Update();
}

void StatusScene::DrawScene()
{
    Scene::DrawScene();
    if (m_state != nullptr)
        m_state->Draw();
}

// ---- Before a route: the gauges

void CommonStatusState::Enter(Objects::LayoutObject* layout)
{
    StatusState::Enter(layout);
    if (!layout->Load("Status_1"))
        Debug::DebugManager::Log("StatusScene: layout Status_1 not loaded\n");
    layout->visible = 1;
    layout->alpha = 255;
    const std::array<std::string, 6> variables = AffectionVariableTable();
    // Gauge i uses child "bar" numbered i + 1 and variable i. A missing child, an empty variable
    // or a zero value adds no gauge, so m_gauges can hold fewer than six and its index need not
    // match i.
    for (int i = 0; i < 6; ++i) {
        const Objects::Object* place = layout->FindChild(NumberedName("bar%02d", i + 1));
        const std::string& variable = variables[static_cast<size_t>(i)];
        if (place == nullptr || variable.empty())
            continue;
        const int value = PlayVariable(variable);
        if (value == 0)
            continue;
        auto gauge = std::make_unique<Progress>();
        // The place's coordinates are truncated to whole pixels.
        gauge->Initialize(value, static_cast<float>(static_cast<int>(place->x)),
                          static_cast<float>(static_cast<int>(place->y)));
        m_gauges.push_back(std::move(gauge));
    }
}

void CommonStatusState::Progress::Initialize(int value, float x, float y)
{
    target = value;
    current = 0;
    if (!layout.Load("StatusParts_1"))
        Debug::DebugManager::Log("StatusScene: layout StatusParts_1 not loaded\n");
    layout.visible = 1;
    layout.alpha = 255;
    layout.x = x;
    layout.y = y;
    // The bar's original place and size are kept for Refresh. The bar is moved down one full
    // height, which is the position it keeps if Refresh returns early for lack of a quad.
    if (Objects::BoardObject* bar = Picture(&layout, "bar")) {
        barX = static_cast<int>(bar->x);
        barY = static_cast<int>(bar->y);
        barHeight = bar->GetHeight();
        barWidth = bar->GetWidth();
        bar->y += static_cast<float>(barHeight);
    }
    Refresh();
}

void CommonStatusState::Progress::Refresh()
{
    // Three digits: a value past 999 shows 999 rather than its first three.
    char text[16];
    std::snprintf(text, sizeof text, "%03d", std::clamp(current, 0, 999));
    const char* const digits[3] = {"number100", "number10", "number1"};
    for (int i = 0; i < 3; ++i)
        ShowDigit(&layout, digits[i], text[i], &GaugeDigit);
    Objects::BoardObject* bar = Picture(&layout, "bar");
    if (bar == nullptr || bar->GetBoard() == nullptr || bar->GetBoard()->quad == nullptr)
        return;
    // The bar stops at the top of its gauge: above 100 it would show the
    // texture above the gauge picture.
    const int shown =
        std::clamp(static_cast<int>(static_cast<double>(barHeight) / 100.0 * current), 0, barHeight);
    // With barHeight 200 and current 50, shown is 100: the top moves to barY + 100, the bar is 100
    // tall and its source starts 100 down, so its bottom edge stays fixed.
    bar->x = static_cast<float>(barX);
    bar->y = static_cast<float>(barY + barHeight - shown);
    bar->rect.h = shown;
    bar->GetBoard()->quad->width = barWidth;
    bar->GetBoard()->quad->height = shown;
    bar->GetBoard()->SetSourcePosition(kGaugePictureX, barHeight - shown);
}

void CommonStatusState::Update()
{
    for (auto& gauge : m_gauges) {
        gauge->layout.Update();
        // Refresh runs only while counting; the layout itself updates every frame.
        if (gauge->current < gauge->target) {
            gauge->current = std::min(gauge->target, gauge->current + kCountStep);
            gauge->Refresh();
        }
    }
}

void CommonStatusState::Draw()
{
    for (auto& gauge : m_gauges)
        gauge->layout.Draw();
}

void CommonStatusState::Leave()
{
    // Each layout is finalized before clear destroys its gauge.
    for (auto& gauge : m_gauges)
        gauge->layout.Finalize();
    m_gauges.clear();
}

// ---- On a route: the souls

void IndividualStatusState::Enter(Objects::LayoutObject* layout)
{
    StatusState::Enter(layout);
    if (!layout->Load("Status_2"))
        Debug::DebugManager::Log("StatusScene: layout Status_2 not loaded\n");
    layout->visible = 1;
    layout->alpha = 255;
    const int route = PlayVariable(StatusScene::RouteVariable);
    if (route < 1 || route > 6)
        Debug::DebugManager::LogF("StatusScene: route %d has no character\n", route);
    for (int i = 1; i <= 6; ++i) {
        SetShown(layout, NumberedName("status_ch%02d", i), route == i);
        SetShown(layout, NumberedName("status_name_ch%02d", i), route == i);
    }
    // Because max starts at 0 and the comparison is strict, ties go to the lower kind, and when no
    // value is positive neither pair picture shows.
    int max = 0;
    int dominant = -1;
    for (int k = 0; k < 4; ++k) {
        const int value = PlayVariable(kSoulVariableTable[k].variable);
        auto soul = std::make_unique<SoulObject>();
        soul->kind = k;
        // Souls draw into the scene's layout rather than their own, which is why Draw is empty and
        // Leave has nothing to finalize.
        soul->layout = layout;
        // The target is capped at 99 to fit two digits, but dominance compares the uncapped value.
        soul->target = std::min(value, 99);
        // Current is still 0 here, so "00" shows at once.
        soul->Refresh();
        m_souls.push_back(std::move(soul));
        if (value > max) {
            max = value;
            dominant = k;
        }
    }
    SetShown(layout, "status_sorn", max > 0 && (dominant == 0 || dominant == 1));
    SetShown(layout, "status_zelvi", max > 0 && (dominant == 2 || dominant == 3));
}

void IndividualStatusState::SoulObject::Refresh()
{
    char text[16];
    // For example, current 42 gives "42": the tens picture shows 4 and the ones picture shows 2.
    std::snprintf(text, sizeof text, "%02d", std::clamp(current, 0, 99));
    const char* format = kSoulVariableTable[kind].format;
    ShowDigit(layout, NumberedName(format, 10), text[0], &SoulDigit);
    ShowDigit(layout, NumberedName(format, 1), text[1], &SoulDigit);
}

void IndividualStatusState::Update()
{
    for (auto& soul : m_souls) {
        if (soul->current < soul->target) {
            soul->current = std::min(soul->target, soul->current + kCountStep);
            soul->Refresh();
        }
    }
}

void IndividualStatusState::Leave() { m_souls.clear(); }

} // namespace Scenes
