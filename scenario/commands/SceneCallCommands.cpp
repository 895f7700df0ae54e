// The tags that hand the screen to another scene and wait for it: "movie",
// "ending" (the staff roll) and "messageboard". The scenario waits in its
// scene-wait state until the called scene returns.
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/CalledScenes.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/ReadAhead.h"
#include "scenario/commands/ScenarioSceneCommand.h"
#include "scene/SceneManager.h"

namespace Scenario {

namespace {

constexpr ScenarioStateId kSceneWait = 8;
// The message board's window state: hidden, and not shown again by the
// player's click or right click, only by the script.
constexpr int kHeldHidden = 4;

// A scene made by name that implements the interface; null, logged, when
// none could be made. A scene of another class is given back unopened.
template <class Screen> Scenes::Scene* CreateCalledScene(const char* tag, const std::string& name, Screen*& screen)
{
    screen = nullptr;
    Scenes::SceneManager* manager = Scenes::SceneManager::GetInstance();
    Scenes::Scene* made = manager != nullptr ? manager->CreateScene(name) : nullptr;
    screen = dynamic_cast<Screen*>(made);
    if (screen != nullptr)
        return made;
    if (made != nullptr)
        manager->QueueDeletion(made);
    Debug::DebugManager::LogF("<%s>：%sを開けません。\n", tag, name.c_str());
    return nullptr;
}

// The caller stays alive under the called scene and becomes current again
// when the called scene returns.
ScenarioStateId Call(Scenes::Scene* child, Scenes::ScenarioScene& owner)
{
    Scenes::SceneManager::GetInstance()->CallScene(child, &owner);
    return kSceneWait;
}

// The movie a "movie" tag plays is opened while the pages before it play.
std::vector<std::string> MovieOfTag(const Element& element)
{
    const std::string& file = element.GetAttribute("file");
    if (file.empty())
        return {};
    return {file + ".dat"};
}
const ReadAhead::MovieRegistrar s_movieOfTag("movie", &MovieOfTag);

// "movie": a movie over the whole screen, skippable, never in a jump.
class MovieCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        if (owner.GetConductor().playMode == PlayJump)
            return 1;
        const std::string& file = element.GetAttribute("file");
        if (file.empty()) {
            Debug::DebugManager::Log("<movie>：fileの指定が必要です。\n");
            return 1;
        }
        Scenes::IMovieScreen* movie = nullptr;
        Scenes::Scene* child = CreateCalledScene("movie", "MovieScene", movie);
        if (child == nullptr)
            return 1;
        movie->SetMovieName(file);
        movie->SetNextSceneName(std::string());
        // The movie scene releases every sound as it starts; they fade first.
        if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
            sounds->FadeOutType(-1, 100);
        return Call(child, owner);
    }
};

// "ending": the staff roll; a choice half collected is dropped.
class EndingCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element&) override
    {
        owner.ClearCaseItems();
        StopForPlayer(owner);
        Scenes::IEndingScreen* ending = nullptr;
        Scenes::Scene* child = CreateCalledScene("ending", "EndingScene", ending);
        return child != nullptr ? Call(child, owner) : 1;
    }
};

// "messageboard": a full-screen picture with a sound, faded in and out.
class MessageBoardCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        const std::string& image = element.GetAttribute("image");
        if (image.empty()) {
            Debug::DebugManager::Log("<messageboard>：imageを指定してください。\n");
            return 1;
        }
        if (StopForPlayer(owner)) {
            if (Objects::TextBox* box = owner.GetCurrentTextBox()) {
                box->HideImmediately();
                box->state = kHeldHidden;
            }
        }
        Scenes::IMessageBoardScreen* board = nullptr;
        Scenes::Scene* child = CreateCalledScene("messageboard", "MessageBoardScene", board);
        if (child == nullptr)
            return 1;
        board->Open(element.GetAttribute("se"), image);
        return Call(child, owner);
    }
};

const CommandRegistrar<MovieCommand> s_registerMovieCommand("movie");
const CommandRegistrar<EndingCommand> s_registerEndingCommand("ending");
const CommandRegistrar<MessageBoardCommand> s_registerMessageBoardCommand("messageboard");

} // namespace

} // namespace Scenario
