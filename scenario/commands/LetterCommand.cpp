/*
 * Handles "letter" elements, each adding one character or one line feed to the current text window
 * of a scenario scene. While a glossary (tips) key is open, the letter takes the settings colour
 * and gets a link area; otherwise it takes the body's current colour. While a ruby is open,
 * letters are held as the last ruby's base characters instead of being drawn. CloseRuby later
 * draws them under their reading, and a page that ends with its ruby still open is closed that
 * same way.
 */
#include "scenario/commands/LetterCommand.h"

#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {
const CommandRegistrar<LetterCommand> s_registerLetterCommand("letter");
} // namespace

uint32_t LetterCommand::LetterColor(const Objects::TextBox& box)
{
    // The settings colour needs both an open tips key and a settings instance; if either is
    // missing, the body colour is used.
    if (!box.tipsKey.empty())
        if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
            return static_cast<uint32_t>(settings->Tips.TextBoxColor);
    return box.body.CurrentColor();
}

void LetterCommand::AppendLetter(Objects::TextBox& box, const std::string& letter)
{
    const uint32_t color = LetterColor(box);
    Objects::DecorativeText& body = box.body;
    body.SetLetterSound("");
    body.Text::AppendLetter(letter, body.fontSpec, color, 1, 1, color, body.shadowColor, body.lineColor);
    // The new letter's index is count - 1; the count check keeps that from going below zero.
    if (!box.tipsKey.empty() && body.GetLetterCount() > 0)
        box.AddTipsLetter(body.GetLetterCount() - 1);
}

void LetterCommand::CloseOpenRubyAtPageEnd(Objects::TextBox& box)
{
    Objects::DecorativeText& body = box.body;
    if (body.rubyOpen == 0)
        return;
    // The reading is only joined for the log message below.
    std::string reading;
    if (const Objects::Ruby* ruby = body.GetLastRuby())
        for (const std::string& c : ruby->readingCharacters)
            reading += c;
    Debug::DebugManager::LogF("<pb>：rubyが閉じられていません。(%s)", reading.c_str());
    CloseRuby(box);
}

void LetterCommand::CloseRuby(Objects::TextBox& box)
{
    Objects::DecorativeText& body = box.body;
    // Ruby mode is left first, so it ends even when no ruby exists to draw.
    body.rubyOpen = 0;
    if (body.GetLastRuby() == nullptr)
        return;
    // The callback gives AddTipsLetter each letter index that EndScenarioRuby passes back.
    body.EndScenarioRuby(body.fontSpec, LetterColor(box), body.shadowColor, body.lineColor,
                         [&box](size_t index) { box.AddTipsLetter(index); });
}

ScenarioStateId LetterCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
    if (owner == nullptr || element.GetAttributes().empty())
        return 1;
    const std::string& value = element.GetAttribute("value");
    Objects::TextBox* box = owner->GetCurrentTextBox();
    // An empty value, a lone carriage return, or no current window adds nothing, and 1 is still
    // answered.
    if (value.empty() || value == "\r" || box == nullptr)
        return 1;
    box->KeyPage(Objects::PageLineKind::Text, element.GetLine());
    Objects::DecorativeText& body = box->body;
    if (body.rubyOpen != 0) {
        // A line feed inside the ruby is held too, so that the page keeps
        // its letters and breaks in the order they were written.
        if (Objects::Ruby* ruby = body.GetLastRuby()) {
            ruby->baseCharacters.push_back(value);
            return 1;
        }
        // Ruby mode without a ruby would swallow every later letter.
        Debug::DebugManager::LogF("<letter>：rubyの対象がありません。(%s)", value.c_str());
        body.rubyOpen = 0;
    }
    // A line feed breaks the line being drawn and also records "<br>" in the body's text.
    if (value == "\n") {
        body.NewLine();
        body.text += "<br>";
        return 1;
    }
    AppendLetter(*box, value);
    return 1;
}

} // namespace Scenario
