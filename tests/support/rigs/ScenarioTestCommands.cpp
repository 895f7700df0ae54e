/*
 * Registers five script commands under test names when the program starts, through static
 * registrars. Each command's Execute reads the element's attributes, sets fields of the scenario
 * scene's conductor or current window, and returns the state id the conductor moves to next. The
 * empty LinkScenarioTestCommands gives a test a symbol to call, so that this file is linked and
 * its registrars run.
 */
#include "tests/support/rigs/ScenarioTestCommands.h"

#include <string>

#include "audio/SoundManager.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "util/StringUtility.h"

namespace Testing {

namespace {

// The reference dynamic_cast throws std::bad_cast when the scene is not a scenario scene, so these
// commands work only inside one.
Scenes::ScenarioScene& Owner(Scenes::Scene& scene) { return dynamic_cast<Scenes::ScenarioScene&>(scene); }

class SayCommand : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene& scene, const Scenario::Element& element) override
    {
        Objects::TextBox* box = Owner(scene).GetCurrentTextBox();
        // Without a window or its setting there is no font to lay letters in, so the text is
        // dropped and the script goes on as state 1.
        if (box == nullptr || box->GetSetting() == nullptr)
            return 1;
        const std::string& text = element.GetAttribute("text");
        // Splits the UTF-8 text into whole characters by lead byte: for "aあ", 'a' takes 1 byte,
        // then lead 0xE3 takes 3, ending at 4; ASCII and stray continuation bytes count as one
        // byte each.
        for (size_t at = 0; at < text.size();) {
            size_t length = 1;
            const auto lead = static_cast<unsigned char>(text[at]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            box->body.AppendLetter(text.substr(at, length), box->GetSetting()->Font);
            at += length;
        }
        return 1;
    }
};

class PageEndCommand : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene& scene, const Scenario::Element& element) override
    {
        Scenes::ScenarioScene& owner = Owner(scene);
        // The page-end wait counts from this moment on the rig's clock.
        owner.GetConductor().waitStart = Platform::TimeGetTime();
        owner.GetConductor().restartFlag = 1;
        if (Objects::TextBox* box = owner.GetCurrentTextBox())
            box->pageScriptLine = element.GetLine();
        // State 5 is one of the waits that PlayerTurn answers with a click.
        return 5;
    }
};

class WaitCommand : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene& scene, const Scenario::Element& element) override
    {
        Scenario::ScenarioConductor& conductor = Owner(scene).GetConductor();
        conductor.waitStart = Platform::TimeGetTime();
        conductor.waitDuration = static_cast<uint32_t>(Utility::ReadInt(element.GetAttribute("time")));
        // Only key="1" gives the key wait 2; a missing or other value gives the timed wait 3.
        return element.GetAttribute("key") == "1" ? 2 : 3;
    }
};

class AnswerCommand : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene&, const Scenario::Element& element) override
    {
        // The id is returned unchanged as the next state, so a script can drive the conductor into
        // any state.
        return Utility::ReadInt(element.GetAttribute("id"));
    }
};

class VoiceCommand : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene& scene, const Scenario::Element& element) override
    {
        Objects::TextBox* box = Owner(scene).GetCurrentTextBox();
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        const std::string& name = element.GetAttribute("name");
        if (box == nullptr || sounds == nullptr)
            return 1;
        box->pageVoice = name;
        // Cleared before loading, so an earlier page's voice end is not taken for this one's.
        box->voiceEnded = 0;
        // The window listens to the voice's gain and it plays only when loading succeeded; a
        // failed load leaves only the page's voice name set.
        if (sounds->Load(name, 2, false, true)) {
            sounds->AddGainListener(name, box);
            sounds->Play(name, false);
        }
        return 1;
    }
};

const Scenario::CommandRegistrar<SayCommand> s_say("t_say");
const Scenario::CommandRegistrar<PageEndCommand> s_pb("t_pb");
const Scenario::CommandRegistrar<WaitCommand> s_wait("t_wait");
const Scenario::CommandRegistrar<AnswerCommand> s_answer("t_answer");
const Scenario::CommandRegistrar<VoiceCommand> s_voice("t_voice");

} // namespace

void LinkScenarioTestCommands() {}

} // namespace Testing
