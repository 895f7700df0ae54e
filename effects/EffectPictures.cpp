/*
 * Keeps four registries filled by registrar objects built during static initialization: picture
 * listers, animation listers, sound names and the set of wiping effects. Each registry is a
 * function-local static, so it exists before the first registrar uses it, whatever order the
 * files' statics are made in. Each look-up returns a copy, or an empty list for an unknown name.
 */
#include "effects/EffectPictures.h"

#include <map>
#include <set>

#include "util/StringUtility.h"

namespace Effects {
namespace {

std::map<std::string, EffectPictures::Lister>& Listers()
{
    static std::map<std::string, EffectPictures::Lister> listers;
    return listers;
}

std::map<std::string, std::vector<std::string>>& Sounds()
{
    static std::map<std::string, std::vector<std::string>> sounds;
    return sounds;
}

std::map<std::string, EffectPictures::Lister>& AnimationListers()
{
    static std::map<std::string, EffectPictures::Lister> listers;
    return listers;
}

std::set<std::string>& Wipers()
{
    static std::set<std::string> wipers;
    return wipers;
}

} // namespace

EffectSounds::Registrar::Registrar(const char* effectName, const char* soundName)
{
    // Sounds accumulate, so one effect may register several.
    Sounds()[effectName].push_back(soundName);
}

std::vector<std::string> EffectSounds::Of(const std::string& effectName)
{
    const auto it = Sounds().find(effectName);
    return it == Sounds().end() ? std::vector<std::string>() : it->second;
}

EffectAnimations::Registrar::Registrar(const char* effectName, EffectPictures::Lister lister)
{
    // A later registration for the same name replaces the lister.
    AnimationListers()[effectName] = lister;
}

std::vector<std::string> EffectAnimations::Of(const std::string& effectName, const std::string& argument)
{
    const auto it = AnimationListers().find(effectName);
    return it == AnimationListers().end() ? std::vector<std::string>() : it->second(argument);
}

EffectPictures::Registrar::Registrar(const char* effectName, Lister lister, bool wipes)
{
    Listers()[effectName] = lister;
    // The wipe flag is only ever added, so registering again without it does not clear it.
    if (wipes)
        Wipers().insert(effectName);
}

bool EffectPictures::Wipes(const std::string& effectName) { return Wipers().count(effectName) != 0; }

std::vector<std::string> EffectPictures::Of(const std::string& effectName, const std::string& argument)
{
    const auto it = Listers().find(effectName);
    return it == Listers().end() ? std::vector<std::string>() : it->second(argument);
}

std::vector<std::string> EffectPictures::Numbered(const std::string& prefix, int count)
{
    std::vector<std::string> pictures;
    // Numbering runs from 1 to count. A count below 1 gives an empty list.
    for (int i = 1; i <= count; ++i)
        pictures.push_back(Utility::AppendTwoDigits(prefix, i) + ".png");
    return pictures;
}

} // namespace Effects
