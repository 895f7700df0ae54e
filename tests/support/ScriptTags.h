/*
 * Holds the script language's tag names as one set, built once on the first call and shared after;
 * each closing tag is its own entry with a leading slash.
 */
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
    // A reference to the function-local static, valid until the program ends.
    return tags;
}

} // namespace Testing
