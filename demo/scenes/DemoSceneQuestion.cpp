// The demo's yes/no question: F2 asks whether the player likes the garden;
// the answer is written under the question's key hint. Escape still asks
// whether to quit, through the same confirmation dialog.
#include "debug/DebugManager.h"
#include "demo/scenes/DemoScene.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "scene/SceneManager.h"

namespace Demo {
namespace {

constexpr const char* QuestionName = "DemoQuestion";
constexpr const char* AnswerTextName = "demo_answer";

} // namespace

void DemoScene::AskDemoQuestion()
{
    if (Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance())
        scenes->ShowDialog(QuestionName, "このお庭は気に入りましたか？\\n（はい：○　いいえ：×）");
}

bool DemoScene::ShowDemoAnswer(const std::string& name, int result)
{
    if (name != QuestionName)
        return false;
    const char* answer = result == 2 ? "気に入ってもらえて嬉しいです。" : "次はもっと素敵にしますね。";
    Debug::DebugManager::LogF("DemoScene: the question was answered %d.\n", result);

    Objects::ObjectManager& objects = GetObjectManager();
    const int layer = Objects::ObjectManager::LayerIndex("UI");
    auto* text = dynamic_cast<Objects::Text*>(objects.FindInLayer(layer, AnswerTextName));
    if (text == nullptr) {
        text = new Objects::Text();
        text->Initialize();
        text->name = AnswerTextName;
        text->x = 64;
        text->y = 400;
        text->alpha = 255;
        objects.Add(text, layer);
    }
    text->Clear();
    text->SetText(answer, "メイリオ22", 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u);
    return true;
}

} // namespace Demo
