#pragma once

#include <set>
#include <string>

namespace Testing {

// The script language's tags, each carried out by one command.
inline const std::set<std::string>& ScriptTags()
{
    static const std::set<std::string> tags = {
        "accessory", "animation", "asksave", "bgm", "camera", "case", "cheekchange", "clear", "color", "/color",
        "effect", "else", "/if", "ending", "eventgraphic", "eventgraphicend", "facechange", "font", "/font", "if",
        "jump", "letter", "messageboard", "monologue", "/monologue", "move", "movie", "name", "objectcolor", "pb",
        "picture", "place", "random", "/ruby", "ruby", "save", "scenarioend", "se", "select", "/select",
        "selectitem", "/selectitem", "set", "shikon", "/shikon", "test", "textbox", "textboxtype", "tips", "/tips",
        "value", "voice", "volume", "wait",
    };
    return tags;
}

// Tags whose commands this build does not have yet: the choice lists and the
// scenes a script calls. The tag table and the playthroughs leave them out.
inline const std::set<std::string>& TagsNotYetBuilt()
{
    static const std::set<std::string> tags = {
        "select", "/select", "shikon", "/shikon", "selectitem", "/selectitem", "movie", "ending", "messageboard",
    };
    return tags;
}

} // namespace Testing
