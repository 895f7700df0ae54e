/*
 * Places pictures of a "set" in an object manager: characters and faces, backgrounds or looping
 * movies, and event pictures. Characters and faces share LoadCharacterFile, which reads the object
 * file through the command's own loader, and PlaceCharacter, which clears the layer and then shows
 * or fades in the new one. Backgrounds first remove what rests at the same screen section, and
 * event pictures first fade out those already on the layer. A null manager is replaced by the
 * current scene's, and nothing is placed when there is none.
 */
#include "scenario/commands/SetCommand.h"

#include <cmath>
#include <vector>

#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/TextureBoard.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/MovieBoard.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "scenario/commands/LoaderSupport.h"

namespace Scenario {
namespace {

// The character layers are 3 to 13 inclusive; only LoadCharacter checks this range, and LoadFace
// checks no layer.
constexpr int kFirstCharacterLayer = 3;
constexpr int kLastCharacterLayer = 13;
// Per-update alpha steps of a character coming in and of an event picture.
constexpr int kCharacterFadeInStep = 34;

// Without a file manager this is empty, so a movie path becomes the relative name alone.
std::string MovieFolder()
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    return files != nullptr ? files->GetPath(IO::FolderKind::Movie) : std::string();
}

} // namespace

// The loader's file is opened by the object loads made through LoadCharacterFile.
SetCommand::~SetCommand() { m_loader.File().Close(); }

// Only a failed read is logged; a bad resource name or an object that is not a Character gives
// null without a log here.
Objects::Character* SetCommand::LoadCharacterFile(const std::string& name, const char* folder, SetCommand& command)
{
    std::string relative;
    if (!ResourceName(name, "<set>", relative))
        return nullptr;
    // For example, folder "Face/" opens ObjectFolder() + "Face/" + relative + ".qvobj".
    Objects::Object* loaded = command.m_loader.Load(Objects::ObjectFolder() + folder + relative + ".qvobj");
    if (loaded == nullptr) {
        Debug::DebugManager::LogF("<set>：読み込みに失敗しました。(%s)", name.c_str());
        return nullptr;
    }
    auto* character = dynamic_cast<Objects::Character*>(loaded);
    // The loaded object belongs to no manager yet, so it is finalized and deleted here.
    if (character == nullptr) {
        loaded->Finalize();
        delete loaded;
        return nullptr;
    }
    // The character keeps the script's name, not the file path.
    character->name = name;
    return character;
}

Objects::Character* SetCommand::LoadCharacter(Objects::ObjectManager* manager, const std::string& name,
                                              SetCommand& command, int layer, int playMode, bool immediate)
{
    // An empty name returns null silently, before the layer is checked.
    if (name.empty())
        return nullptr;
    // For example, layer 2 or 14 is refused and logged.
    if (layer < kFirstCharacterLayer || layer > kLastCharacterLayer) {
        Debug::DebugManager::LogF("<set>：キャラクターは立ち絵レイヤーのみ配置可能です。(%s)", name.c_str());
        return nullptr;
    }
    manager = ManagerOrCurrent(manager);
    Objects::Character* character = manager != nullptr ? LoadCharacterFile(name, "Character/", command) : nullptr;
    // The character is placed at once when immediate is set or the play mode is 2 to 4.
    if (character != nullptr)
        PlaceCharacter(layer, *character, *manager, immediate || PlacesAtOnce(playMode));
    return character;
}

Objects::Character* SetCommand::LoadFace(Objects::ObjectManager* manager, const std::string& name,
                                         SetCommand& command, int layer, int playMode)
{
    if (name.empty())
        return nullptr;
    manager = ManagerOrCurrent(manager);
    // Unlike LoadCharacter, there is no immediate flag, so only the play mode decides between
    // showing at once and fading in.
    Objects::Character* character = manager != nullptr ? LoadCharacterFile(name, "Face/", command) : nullptr;
    if (character != nullptr)
        PlaceCharacter(layer, *character, *manager, PlacesAtOnce(playMode));
    return character;
}

void SetCommand::PlaceCharacter(int layer, Objects::Character& character, Objects::ObjectManager& manager,
                                bool atOnce)
{
    // The character takes the layer's fixed position, so where it stands depends only on the
    // layer.
    const Objects::LayerPosition position = Objects::ObjectManager::GetLayerPosition(layer);
    character.x = static_cast<float>(position.x);
    character.y = static_cast<float>(position.y);
    // The characters already on the layer make way; one that is leaving
    // already goes on fading.
    manager.ExitCharacters(layer, atOnce);
    // At once means full alpha and shown; otherwise it starts at alpha 0 and fades in by
    // kCharacterFadeInStep per update.
    if (atOnce) {
        character.alpha = 255;
        character.state = Objects::Character::Shown;
    } else {
        character.alpha = 0;
        character.state = Objects::Character::FadingIn;
        character.fadeStep = kCharacterFadeInStep;
    }
    // Adding after ExitCharacters keeps the new character out of those told to leave.
    manager.Add(&character, layer);
}

Objects::Object* SetCommand::LoadBackground(const std::string& name, int layer, int offsetX, int offsetY,
                                            Objects::ObjectManager* manager, int alpha)
{
    manager = ManagerOrCurrent(manager);
    std::string relative;
    if (manager == nullptr || !ResourceName(name, "<set>", relative))
        return nullptr;
    // What stood at the same section goes, even when the new picture cannot
    // be opened: the script asked for that place to change.
    std::vector<Objects::Object*> present;
    // Every object on the layer is collected, but only those at the requested section are removed
    // below.
    manager->GetLayerObjects(layer, present);
    for (Objects::Object* object : present) {
        // By the section it rests in: a jolt running over it moves only
        // what is drawn.
        const Effects::PictureRest rest = Effects::EffectManager::PictureAtRest(*object);
        // The offsets are compared after truncation, so a rest offset of 1.0 matches section
        // offset 1, while objects at other sections of the layer stay.
        if (static_cast<int>(rest.offsetX) == offsetX && static_cast<int>(rest.offsetY) == offsetY)
            manager->RemoveLater(object);
    }

    Objects::Object* placed = nullptr;
    // Any dot in the name selects a picture: "sky.png" is a picture and "sea" is a movie.
    if (name.find('.') != std::string::npos) {
        auto* background = new Objects::Background;
        // On failure the removals queued above still take effect, so the section is left empty.
        if (!background->AttachPicture(Objects::TextureFolder() + "Background/" + relative)) {
            delete background;
            return nullptr;
        }
        // The layer gives the base position, and the section offsets are stored apart from it.
        const Objects::LayerPosition position = Objects::ObjectManager::GetLayerPosition(layer);
        background->name = name;
        background->alpha = alpha;
        background->x = static_cast<float>(position.x);
        background->y = static_cast<float>(position.y);
        background->offsetX = static_cast<float>(offsetX);
        background->offsetY = static_cast<float>(offsetY);
        placed = background;
    } else {
        // A name without an extension is a looping movie; it keeps its own
        // place and opacity.
        auto* movie = new Objects::MovieBoard;
        movie->Open(MovieFolder() + relative, false);
        // A movie that opened without a board is finalized and deleted, and null is returned.
        if (movie->GetBoard() == nullptr) {
            movie->Finalize();
            delete movie;
            return nullptr;
        }
        movie->name = name;
        // The movie is set to loop and its player started before it is added.
        movie->loop = 1;
        movie->Renderer().Player().Run();
        placed = movie;
    }
    // Only a picture or movie that opened reaches the manager.
    manager->Add(placed, layer);
    return placed;
}

Objects::EventImage* SetCommand::LoadEventImage(const std::string& name, int layer, int playMode,
                                                Objects::ObjectManager* manager)
{
    manager = ManagerOrCurrent(manager);
    if (manager == nullptr)
        return nullptr;
    // Event pictures already on the layer fade out before the name is checked, so even a bad name
    // clears the layer.
    manager->FadeOutEventImages(layer);
    std::string relative;
    if (!ResourceName(name, "<set>", relative))
        return nullptr;
    auto* image = new Objects::EventImage;
    image->SetImage(Objects::TextureFolder() + "Event/" + relative);
    if (image->GetBoard() == nullptr) {
        image->Finalize();
        delete image;
        return nullptr;
    }
    image->name = name;
    // Skipping or a jump puts the picture at full alpha with no fade; otherwise it fades in from
    // its board's alpha.
    if (PlacesAtOnce(playMode)) {
        // The picture's fade runs on its board's alpha.
        if (image->GetBoard()->quad)
            image->GetBoard()->quad->alpha = 255;
        image->fadeState = Objects::EventImage::FadeNone;
    } else {
        image->fadeState = Objects::EventImage::FadeIn;
    }
    // The picture is marked seen only after its picture opened, so a failed open leaves it
    // unmarked.
    Objects::EventImage::MarkSeen(name);
    manager->Add(image, layer);
    return image;
}

} // namespace Scenario
