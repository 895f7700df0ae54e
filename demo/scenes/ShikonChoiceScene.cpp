/*
 * Runs the four-choice select list on a screen of its own. Initialize puts a backdrop on layer 0
 * and a result text and the list on the UI layer, then opens the list. Each Update advances the
 * layers and then checks the list: once it has finished, the choice is written below it and a
 * countdown of kReopenFrames frames starts, after which the text is cleared and the list built
 * again. Key and mouse events go to the scene base first and then to the list.
 */
#include "demo/scenes/ShikonChoiceScene.h"

#include <string>
#include <vector>

#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "demo/scenes/EscapeKey.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/BoardObject.h"
#include "objects/ObjectManager.h"
#include "objects/ShikonSelectBoxParts.h"
#include "objects/ShikonSelectObject.h"
#include "objects/Text.h"
#include "objects/TextLetter.h"
#include "util/FactoryRegistrar.h"

namespace Demo {

const char* const ShikonChoiceScene::Name = "ShikonChoiceScene";

namespace {

// Registers the scene's factory under Name when static objects are built, so it can be created by
// that name.
const Utility::FactoryRegistrar<Scenes::Scene> s_registerShikonChoiceScene(ShikonChoiceScene::Name,
                                                          &Utility::CreateInstance<Scenes::Scene, ShikonChoiceScene>);

const std::vector<std::string> kChoices = {"光を信じる;幸", "手を取り合う;和", "立ち向かう;荒", "ただ見送る"};
// ShowResult indexes this table with the list's soul answer whenever it is not negative, so that
// answer has to stay below 4.
const char* const kSoulNames[4] = {"幸魂", "和魂", "荒魂", "奇魂"};
// Frames between a finished choice and the list opening again.
constexpr int kReopenFrames = 120;

} // namespace

void ShikonChoiceScene::Initialize()
{
    Scenes::Scene::Initialize();
    Debug::DebugManager::Log("ShikonChoiceScene: the pointer or the arrow keys and Enter choose, Escape goes back.\n");
    Objects::ObjectManager& layers = GetObjectManager();
    auto* backdrop = new Objects::BoardObject();
    backdrop->pictureFile = "Background/demo_bg.png";
    backdrop->rect = Objects::Board(0, 0, 1024, 576);
    backdrop->alpha = 255;
    backdrop->Initialize();
    layers.Add(backdrop, 0);

    m_result = new Objects::Text();
    m_result->Initialize();
    m_result->x = 80;
    m_result->y = 500;
    layers.Add(m_result, Objects::ObjectManager::LayerIndex("UI"));

    m_list = new Objects::ShikonSelectObject();
    m_list->Initialize();
    layers.Add(m_list, Objects::ObjectManager::LayerIndex("UI"));
    // OpenList clears m_result and fills m_list, so both must exist before this call.
    OpenList();
}

void ShikonChoiceScene::OpenList()
{
    m_result->Clear();
    m_list->Create(kChoices);
    // -1 means the list is open; Update looks for a finished list only while the counter is
    // negative.
    m_reopenIn = -1;
}

void ShikonChoiceScene::ShowResult()
{
    const int chosen = m_list->GetCursor();
    const int soul = m_list->GetChosenSoul();
    // The cursor is 0-based and shown 1-based: a cursor of 2 reads as number 3. A negative soul
    // shows the no-soul wording.
    std::string line = "選んだのは " + std::to_string(chosen + 1) + " 番目";
    line += soul >= 0 ? std::string("（") + kSoulNames[soul] + "）" : std::string("（魂なし）");
    Debug::DebugManager::LogF("ShikonChoiceScene: chose %d, soul %d.\n", chosen, soul);
    if (const auto* settings = Setting::SettingManager::GetInstance())
        m_result->SetText(line, settings->Select.Font);
    for (size_t i = 0; i < m_result->GetLetterCount(); ++i)
        m_result->GetLetter(i)->SetAlpha(255);
}

void ShikonChoiceScene::Update()
{
    Scenes::Scene::Update();
    GetObjectManager().Update();
    // Trace: a finished list seen at -1 shows the result and sets 120; each later Update counts
    // down, and the one that reaches 0 reopens the list and sets -1 again. While counting, the
    // still-finished list is not read again.
    if (m_reopenIn < 0 && m_list->IsFinished()) {
        ShowResult();
        m_reopenIn = kReopenFrames;
    } else if (m_reopenIn > 0 && --m_reopenIn == 0) {
        OpenList();
    }
}

void ShikonChoiceScene::DrawScene()
{
    Scenes::Scene::DrawScene();
    GetObjectManager().Draw();
}

void ShikonChoiceScene::OnKeyDown(int key)
{
    Scenes::Scene::OnKeyDown(key);
    // The list gets key presses; Escape is taken on release instead, below.
    m_list->OnKeyDown(key);
}

void ShikonChoiceScene::OnKeyUp(int key)
{
    Scenes::Scene::OnKeyUp(key);
    // EscapeGoesBack clears the input flag, so the same Escape press does not act a second time
    // this frame.
    EscapeGoesBack(*this, key);
}

void ShikonChoiceScene::OnLeftButtonDown(const Utility::Point* cursor)
{
    Scenes::Scene::OnLeftButtonDown(cursor);
    m_list->OnLeftButtonDown(cursor);
}

void ShikonChoiceScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    Scenes::Scene::OnLeftButtonUp(cursor);
    m_list->OnLeftButtonUp(cursor);
}

void ShikonChoiceScene::OnMouseMove(const Utility::Point* cursor)
{
    Scenes::Scene::OnMouseMove(cursor);
    m_list->OnMouseMove(cursor);
}

} // namespace Demo
