#pragma once

#include <cstdint>
#include <string>

#include "scenario/ScriptCommand.h"

namespace Objects { class TextBox; }

namespace Scenario {

// "letter": one character of the page (or a line feed) into the current
// window, revealed over time in the window's current font and colour.
class LetterCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // The colour a letter takes now: the glossary colour while a tips key is
    // open, else the top of the window's colour stack.
    static uint32_t LetterColor(const Objects::TextBox& box);
    // One letter appended to the body as the page shows it, with its link
    // area while a tips key is open.
    static void AppendLetter(Objects::TextBox& box, const std::string& letter);
    // Closes the window's open ruby: its base letters and the reading above
    // them. Nothing beyond leaving ruby mode when the body has no ruby.
    static void CloseRuby(Objects::TextBox& box);
    // A ruby still open when the page ends is closed as "/ruby" would close
    // it, so its letters are drawn and reach the backlog; the script's
    // mistake is logged.
    static void CloseOpenRubyAtPageEnd(Objects::TextBox& box);
};

} // namespace Scenario
