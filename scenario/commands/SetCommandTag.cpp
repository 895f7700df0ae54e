/*
 * Handles the "set" tag, which places the picture named by `object` on the layer named by
 * `position`. The picture is first marked as seen as an event graphic. The kind of layer picks the
 * loader: background, character or face, or event image. A background is shifted by whole screens
 * according to "section". A character or face gets the face from "type", any voice link, and the
 * "color" and "alpha" attributes; a background gets only the colour and alpha.
 */
#include <initializer_list>
#include <string_view>

#include "audio/SoundManager.h"
#include "controls/Accessory.h"
#include "data/EventGraphicManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/FaceChangeCommand.h"
#include "scenario/commands/LoaderSupport.h"
#include "scenario/commands/SetCommand.h"
#include "util/StringUtility.h"

namespace Scenario {
namespace {

const CommandRegistrar<SetCommand> s_registerSetCommandTag("set");

// The separators of colour and layer lists in a tag.
constexpr std::string_view kListSeparators = ", \t";

// With no graphics instance, both sizes are 0, so every section offset comes out as 0.
void GameSize(int& width, int& height)
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    width = graphics != nullptr ? graphics->GetGameWidth() : 0;
    height = graphics != nullptr ? graphics->GetGameHeight() : 0;
}

// The blanks a section may hold around its comma.
constexpr const char* kSectionBlanks = " \t\n\v\f\r";

// The place (-1, 0 or 1) of the word of `words` that stands at `pos`, with
// `pos` moved past it; -2 when none does.
int MatchSectionWord(const std::string& text, size_t& pos, std::initializer_list<std::string_view> words)
{
    // `place` starts at -1, so the three words give -1, 0 and 1. For example, "right" at `pos`
    // returns 1 and moves `pos` on by five.
    int place = -1;
    for (std::string_view word : words) {
        if (text.compare(pos, word.size(), word) == 0) {
            pos += word.size();
            return place;
        }
        ++place;
    }
    return -2;
}

} // namespace

// Every path returns 1, including a refusal for a missing attribute. A position whose layer is
// none of the handled kinds places nothing, though the graphic has already been marked as seen.
ScenarioStateId SetCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const std::string& position = element.GetAttribute("position");
    const std::string& object = element.GetAttribute("object");
    if (position.empty() || object.empty()) {
        Debug::DebugManager::Log("<set> : positionとobjectの指定が必要です。");
        return 1;
    }
    if (GameData::EventGraphicManager* events = GameData::EventGraphicManager::GetInstance())
        events->MarkSeen(object);
    // A type that FaceIndex gives as negative falls back to face 0.
    const int face = std::max(FaceChangeCommand::FaceIndex(element.GetAttribute("type")), 0);
    const int layer = Objects::ObjectManager::LayerIndex(position);
    const int playMode = owner->GetConductor().playMode;

    if (IsBackgroundLayer(layer)) {
        int offsetX = 0;
        int offsetY = 0;
        ParseSection(element.GetAttribute("section"), offsetX, offsetY);
        if (Objects::Object* placed = LoadBackground(object, layer, offsetX, offsetY, nullptr, 255))
            ApplyColor(element, *placed);
    } else if (IsCharacterLayer(layer) || IsFaceLayer(layer)) {
        Objects::Character* character = IsCharacterLayer(layer)
                                            ? LoadCharacter(nullptr, object, *this, layer, playMode, false)
                                            : LoadFace(nullptr, object, *this, layer, playMode);
        if (character != nullptr) {
            character->SetFace(face);
            ApplyVoiceTarget(element, position, layer);
            ApplyColor(element, *character);
        }
    } else if (IsEventLayer(layer)) {
        LoadEventImage(object, layer, playMode, nullptr);
    }
    return 1;
}

// The offsets are reset first, so an empty or malformed section leaves the picture unshifted. Each
// start index is tried until a whole "column , row" pair matches, and the first match wins. With a
// 1280 by 720 game, "right, bottom" gives column 1 and row 1, so the offsets are 1280 and 720.
// "left,top" gives -1280 and -720. "rightx, top" fails at that start because the next non-blank
// after "right" is not a comma.
void SetCommand::ParseSection(const std::string& section, int& offsetX, int& offsetY)
{
    offsetX = 0;
    offsetY = 0;
    if (section.empty())
        return;
    // "horizontal , vertical" anywhere in the text, blanks around the comma.
    int column = -2;
    int row = -2;
    for (size_t at = 0; at < section.size() && row == -2; ++at) {
        size_t pos = at;
        column = MatchSectionWord(section, pos, {"left", "center", "right"});
        if (column == -2)
            continue;
        pos = section.find_first_not_of(kSectionBlanks, pos);
        if (pos == std::string::npos || section[pos] != ',')
            continue;
        pos = section.find_first_not_of(kSectionBlanks, pos + 1);
        if (pos != std::string::npos)
            row = MatchSectionWord(section, pos, {"top", "middle", "bottom"});
    }
    // A row of -2 covers both no column word at all and a column word with no valid row word after
    // its comma.
    if (row == -2) {
        Debug::DebugManager::LogF("<set> : sectionの指定に誤りがあります(%s)", section.c_str());
        return;
    }
    int width = 0;
    int height = 0;
    GameSize(width, height);
    offsetX = column * width;
    offsetY = row * height;
}

// A single token is used for all four corners. Four tokens go in the order left-top, right-top,
// left-bottom, right-bottom, which is not the order CornerColors::Bind uses. Any other count
// returns early, before `ok` is set.
ScriptColors SetCommand::ParseCornerColors(const std::string& text)
{
    std::vector<std::string> tokens;
    Utility::SplitString(tokens, text, kListSeparators);
    ScriptColors result;
    if (tokens.size() != 1 && tokens.size() != 4)
        return result;
    uint32_t values[4];
    for (size_t i = 0; i < 4; ++i)
        values[i] = Utility::ReadHex(tokens[i < tokens.size() ? i : 0], nullptr, 6);
    result.ok = true;
    result.colors.leftTop = values[0];
    result.colors.rightTop = values[1];
    result.colors.leftBottom = values[2];
    result.colors.rightBottom = values[3];
    return result;
}

void SetCommand::ApplyColor(const Element& element, Objects::Object& object)
{
    const std::string& text = element.GetAttribute("color");
    if (text.empty())
        return;
    const ScriptColors parsed = ParseCornerColors(text);
    if (!parsed.ok) {
        Debug::DebugManager::LogF("<set>：color指定に誤りがあります。(%s)", text.c_str());
        return;
    }
    parsed.colors.ApplyTo(object);
    // Alpha is applied only after a valid colour, so an "alpha" attribute given without "color"
    // has no effect.
    ApplyAlpha(object, element.GetAttribute("alpha"));
}

// Clamps the alpha to 0 to 255, then stops a running fade-in for three kinds of object. A
// character's state is reset. A background's fade is set to none. An accessory's fade mode is set
// to none with its step at 0. Any other kind of object keeps its fade.
void SetCommand::ApplyAlpha(Objects::Object& object, const std::string& alphaText)
{
    if (alphaText.empty())
        return;
    object.alpha = std::clamp(Utility::ReadInt(alphaText), 0, 255);
    if (auto* character = dynamic_cast<Objects::Character*>(&object)) {
        if (character->state == Objects::Character::FadingIn)
            character->ResetState();
    } else if (auto* background = dynamic_cast<Objects::Background*>(&object)) {
        if (background->fadeState == Objects::Background::FadeIn)
            background->fadeState = Objects::Background::FadeNone;
    } else if (auto* accessory = dynamic_cast<Controls::Accessory*>(&object)) {
        if (accessory->fadeMode == Controls::Accessory::FadeIn) {
            accessory->fadeMode = Controls::Accessory::NoFade;
            accessory->fadeStep = 0;
        }
    }
}

// Both attributes and an object manager are needed. For example, voicetarget "left, right" with
// position "right" links the layer once. A repeated token links the layer again.
void SetCommand::ApplyVoiceTarget(const Element& element, const std::string& position, int layer)
{
    const std::string& targets = element.GetAttribute("voicetarget");
    const std::string& voice = element.GetAttribute("voicefile");
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    if (targets.empty() || voice.empty() || manager == nullptr)
        return;
    std::vector<std::string> tokens;
    Utility::SplitString(tokens, targets, kListSeparators);
    for (const std::string& token : tokens)
        if (token == position)
            LinkLayerToVoice(*manager, layer, voice);
}

void SetCommand::LinkLayerToVoice(Objects::ObjectManager& manager, int layer, const std::string& voice)
{
    // Without a sound manager, nothing is linked. Every character on the layer that is not leaving
    // is linked, not only the one just placed.
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds == nullptr)
        return;
    std::vector<Objects::Object*> objects;
    manager.GetLayerObjects(layer, objects);
    for (Objects::Object* object : objects)
        if (auto* character = dynamic_cast<Objects::Character*>(object);
            character != nullptr && character->state != Objects::Character::Leaving)
            sounds->AddGainListener(voice, character);
}

} // namespace Scenario
