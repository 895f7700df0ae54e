#pragma once

#include <string>
#include <vector>

namespace Objects {

class Object;

// Reads a layout file (".qvlay"): a count, then per record a reserved int,
// x, y, a type word and its body. Pictures ("board") are built here; buttons,
// accessories and scroll bars come from their definition files through the
// object loader.
class LayoutLoader {
public:
    // Appends the objects read, positioned, uninitialised, owned by the caller.
    // False when the file cannot be opened or its structure breaks (a short
    // read, an unknown type word): reading stops there and what was read
    // stays in the list. A record whose definition file is missing or broken
    // is logged and skipped, so the rest of the screen is still built.
    static bool Load(const std::string& path, std::vector<Object*>& out);
    // The pictures of the layout's boards and buttons (the buttons' from
    // their definitions below `objectFolder`), below the texture folder as
    // they open them, without building anything: only the files are read, so
    // any thread may ask, to have them decoded before the screen is built.
    // What a broken file held up to the break is listed.
    static std::vector<std::string> Pictures(const std::string& path, const std::string& objectFolder);

    // The definition file and the replacement name of a button record
    // ("ok.qvobj#adv_no"): the text before the first "#", and the text after
    // it with every leading "#" removed (empty: keep the file's name).
    static void SplitButtonFile(const std::string& field, std::string& file, std::string& rename, bool& hasHash);
};

} // namespace Objects
