#pragma once

#include <string>
#include <vector>

namespace Effects {

// The pictures an effect shows, by what its tag says: paths below the
// texture folder, spelt as the effect itself opens them, so that a picture
// decoded ahead of the tag is the one the effect asks for. Effects register
// their lister beside their factory; the parse worker reads the table, which
// is only written while the program's statics are made.
class EffectPictures {
public:
    using Lister = std::vector<std::string> (*)(const std::string& argument);

    struct Registrar {
        // `wipes`: the effect wipes its first picture by its second, as a
        // rule: the wipe's start is made ahead with the pictures.
        Registrar(const char* effectName, Lister lister, bool wipes = false);
    };

    // Empty for an effect that shows no picture file of its own.
    static std::vector<std::string> Of(const std::string& effectName, const std::string& argument);
    // Whether the effect wipes its first picture by its second.
    static bool Wipes(const std::string& effectName);
    // "<prefix>01.png" to "<prefix>NN.png": the numbered pictures most
    // effects play in order.
    static std::vector<std::string> Numbered(const std::string& prefix, int count);
};

// The sound effects an effect plays of its own ("SE/" names, as the effect
// loads them), so that they are opened ahead of its tag as its pictures are
// decoded ahead. Registered and read as the pictures' listers are.
class EffectSounds {
public:
    struct Registrar {
        Registrar(const char* effectName, const char* soundName);
    };

    // Empty for an effect that plays no sound of its own.
    static std::vector<std::string> Of(const std::string& effectName);
};

// The frame tables an effect's sprites play, by what its tag says (names
// below "Animation/" without ".frm", as the effect loads them), so that each
// is read ahead of the tag and its sheet decoded, as the pictures are.
// Registered and read as the pictures' listers are.
class EffectAnimations {
public:
    struct Registrar {
        Registrar(const char* effectName, EffectPictures::Lister lister);
    };

    // Empty for an effect that plays no frame table.
    static std::vector<std::string> Of(const std::string& effectName, const std::string& argument);
};

} // namespace Effects
