#include "scenario/commands/ReadAhead.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "effects/EffectPictures.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "objects/LayoutLoader.h"
#include "objects/ObjectLoader.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "objects/SelectBoxParts.h"
#include "objects/SelectObject.h"
#include "objects/StopMotionAnimation.h"
#include "objects/TextLetter.h"
#include "platform/MoviePrefetch.h"
#include "scenario/BlockSearcher.h"
#include "scenario/Element.h"
#include "scenario/ElementCollector.h"
#include "scenario/ScenarioParser.h"
#include "scenario/SelectState.h"
#include "scenario/commands/EventGraphicCommand.h"
#include "scenario/commands/SetCommand.h"
#include "util/StringUtility.h"

namespace Scenario {
namespace {

std::map<std::string, ReadAhead::Lister>& TagListers()
{
    static std::map<std::string, ReadAhead::Lister> listers;
    return listers;
}

std::map<std::string, ReadAhead::MovieLister>& MovieListers()
{
    static std::map<std::string, ReadAhead::MovieLister> listers;
    return listers;
}

std::map<std::string, ReadAhead::SoundLister>& SoundListers()
{
    static std::map<std::string, ReadAhead::SoundLister> listers;
    return listers;
}

} // namespace

ReadAhead::Registrar::Registrar(const char* tag, Lister lister) { TagListers()[tag] = lister; }

ReadAhead::MovieRegistrar::MovieRegistrar(const char* tag, MovieLister lister) { MovieListers()[tag] = lister; }

ReadAhead::SoundRegistrar::SoundRegistrar(const char* tag, SoundLister lister) { SoundListers()[tag] = lister; }

ReadAhead ReadAhead::Capture()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Drawing::PictureCache* cache = graphics != nullptr ? graphics->GetPictureCache() : nullptr;
    const IO::FileManager* files = IO::FileManager::GetInstance();
    ReadAhead readAhead(cache, Objects::TextureFolder(), Objects::ObjectFolder(),
                        files != nullptr ? files->GetPath(IO::FolderKind::Layout) : "",
                        Objects::ObjectLoader::CharacterPatched(),
                        cache != nullptr ? EventGraphicCommand::ReadPages() : nullptr);
    if (graphics != nullptr && files != nullptr)
        readAhead.SetMovies(graphics->GetMoviePrefetch(), files, files->GetPath(IO::FolderKind::Movie));
    // The sound manager outlives every scene, and so every parse worker.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance(); sounds != nullptr && sounds->IsInitialized())
        readAhead.SetSounds(sounds);
    return readAhead;
}

void ReadAhead::SetMovies(Platform::MoviePrefetch* movies, const IO::FileManager* files, std::string movieFolder)
{
    m_movies = movies;
    m_files = files;
    m_movieFolder = std::move(movieFolder);
}

ReadAhead::ReadAhead(Drawing::PictureCache* cache, std::string textureFolder, std::string objectFolder,
                     std::string layoutFolder, bool characterPatched, std::shared_ptr<const EventPages> eventPages)
    : m_cache(cache), m_textureFolder(std::move(textureFolder)), m_objectFolder(std::move(objectFolder)),
      m_layoutFolder(std::move(layoutFolder)), m_characterPatched(characterPatched),
      m_eventPages(std::move(eventPages))
{
}

const std::string* ReadAhead::EventPageFile(const std::string& eventName, int page) const
{
    if (m_eventPages == nullptr)
        return nullptr;
    const auto found = m_eventPages->find({eventName, page});
    return found != m_eventPages->end() ? &found->second : nullptr;
}

void ReadAhead::SetLetters(std::shared_ptr<const LetterStyles> styles, std::shared_ptr<std::string> window)
{
    m_letterStyles = std::move(styles);
    m_letterWindow = std::move(window);
}

void ReadAhead::FollowLetters(const Element& element) const
{
    const std::string& tag = element.GetName();
    std::string& window = *m_letterWindow;
    const auto known = [this](const std::string& name) { return m_letterStyles->count(name) != 0; };
    if (tag == "monologue" && known("monologue")) {
        window = "monologue";
    } else if (tag == "textboxtype" && known(element.GetAttribute("type"))) {
        window = element.GetAttribute("type");
    } else if ((tag == "select" || (tag == "textbox" && element.GetAttribute("visible") != "off"
                                    && window.find("monologue") != std::string::npos))
               && known("dialogue")) {
        // A choice shows the dialogue window, and so does a window shown
        // again after a monologue.
        window = "dialogue";
    } else if (tag == "letter") {
        const std::string& letter = element.GetAttribute("value");
        const auto style = m_letterStyles->find(window);
        if (letter.empty() || letter == "\r" || letter == "\n" || letter == "<br>" || style == m_letterStyles->end())
            return;
        const LetterStyle& drawn = style->second;
        // Written as the letter tag writes it: with its shadow and outline.
        Objects::TextLetter::CellTexture(drawn.face, drawn.size, letter, drawn.vertical, 1, 1, drawn.fore,
                                         drawn.shadow, drawn.line);
    }
}

void ReadAhead::operator()(const Element& element)
{
    if (m_letterStyles != nullptr && m_letterWindow != nullptr)
        FollowLetters(element);
    const std::string& tag = element.GetName();
    if (tag == "if" || tag == "else")
        m_inBranch = true;
    else if (tag == "/if")
        m_inBranch = false;
    if (tag == "jump") {
        const bool sure = !m_inBranch && !m_branchJumped;
        m_branchJumped = m_branchJumped || m_inBranch;
        FollowJump(element, sure);
        return;
    }
    FollowChoice(element);
    if (m_cache != nullptr) {
        const std::vector<std::string> pictures = PicturesOf(element);
        // A rule wipe's start is made from its two pictures, which it asks
        // for first.
        if (tag == "effect" && pictures.size() == 2 && Effects::EffectPictures::Wipes(element.GetAttribute("name")))
            m_cache->PrefetchWipe(pictures[0], pictures[1]);
        else
            for (const std::string& path : pictures)
                m_cache->Prefetch(path);
        if (tag == "effect")
            for (const std::string& animation :
                 Effects::EffectAnimations::Of(element.GetAttribute("name"), element.GetAttribute("argument")))
                ReadAnimation(animation);
    }
    if (m_movies != nullptr)
        for (const std::string& path : MoviesOf(element))
            m_movies->Prepare(path);
    if (m_sounds != nullptr)
        for (const auto& [name, type] : SoundsOf(element))
            if (m_openSongs || type != Audio::Bgm)
                m_sounds->Prefetch(name, type);
}

std::vector<std::pair<std::string, int>> ReadAhead::SoundsOf(const Element& element)
{
    const std::string& tag = element.GetName();
    std::vector<std::pair<std::string, int>> sounds;
    if (tag == "effect") {
        for (std::string& name : Effects::EffectSounds::Of(element.GetAttribute("name")))
            sounds.emplace_back(std::move(name), static_cast<int>(Audio::Se));
        return sounds;
    }
    if (const auto lister = SoundListers().find(tag); lister != SoundListers().end())
        sounds = lister->second(element);
    static const std::pair<const char*, Audio::SoundType> kLoaders[] = {
        {"bgm", Audio::Bgm}, {"se", Audio::Se}, {"voice", Audio::Voice}};
    for (const auto& [loader, type] : kLoaders)
        if (tag == loader && !element.GetAttribute("name").empty())
            sounds.emplace_back(element.GetAttribute("name"), static_cast<int>(type));
    return sounds;
}

void ReadAhead::ReadAnimation(const std::string& animation) const
{
    // The table is read here and kept by the cache, which the effect's
    // sprites then read it from; the sheet it names is decoded by the worker.
    Objects::StopMotionAnimation table;
    if (table.ReadFrameTable(Objects::StopMotionAnimation::TablePath(m_textureFolder, animation), m_cache)
        && !table.pictureName.empty())
        m_cache->Prefetch(Objects::StopMotionAnimation::SheetPath(m_textureFolder, table.pictureName));
}

void ReadAhead::FollowJump(const Element& jump, bool sure) const
{
    // A chapter's first background is behind a jump into another script;
    // that script is opened only when the jump runs, on the frame that then
    // sets the background. Its first chunk is read here instead, on its own,
    // so its pictures are decoded while the page before the jump plays.
    // A jump the script may not take (one of two chapters an "if" chooses
    // between) still has its pictures named, which the cache's bound keeps
    // in check, but not its songs. A jump to a block of the playing script
    // lands where its reader does not go on to: it is followed the same way.
    const std::string& file = jump.GetAttribute("file");
    const std::string& block = jump.GetAttribute("block");
    if (!file.empty())
        FollowTo(file, block, sure);
    else if (!block.empty() && !m_script.empty())
        FollowTo(m_script, block, sure);
}

void ReadAhead::FollowTo(const std::string& file, const std::string& block, bool sure) const
{
    if (file.empty() || (m_cache == nullptr && m_movies == nullptr && m_sounds == nullptr))
        return;
    std::uint32_t line = 0;
    if (!block.empty()) {
        std::uint64_t position = 0;
        if (BlockSearcher().Find(file, block, position, line, "block") == 0)
            return;
    }
    // What goes wrong here is said when the jump runs and reads it for real.
    ScenarioParser head;
    if (head.OpenToReadAhead(file) == 0)
        return;
    head.SkipToLine(line);
    ScenarioParser::ChunkContext context;
    ElementCollector elements;
    head.ParseChunk(context, elements);
    // A jump at the head of that script is not followed: one script ahead
    // is enough, and a loop of jumps would never end.
    ReadAhead landing = *this;
    landing.m_inBranch = false;
    landing.m_branchJumped = false;
    landing.m_openSongs = m_openSongs && sure;
    // Nor are the cases of a choice there: a menu that comes back to itself
    // would be read round and round.
    landing.m_script.clear();
    // The window the letters go to is the script's as read up to here: a
    // chunk read on the side leaves it as it was.
    const std::string window = m_letterWindow != nullptr ? *m_letterWindow : std::string();
    while (std::unique_ptr<Element> element = elements.PopFront())
        if (element->GetName() != "jump")
            landing(*element);
    if (m_letterWindow != nullptr)
        *m_letterWindow = window;
}

void ReadAhead::FollowChoice(const Element& element)
{
    const std::string& tag = element.GetName();
    if (tag == "select") {
        m_cases = 0;
    } else if (tag == "case") {
        ++m_cases;
        // The player's choice jumps to its block of this script on the frame
        // it is made, and opens what the block's first page plays then: each
        // case's is opened while the choice waits, but its songs, as for a
        // jump the script may not take.
        if (const std::string& block = element.GetAttribute("block"); !block.empty() && !m_script.empty())
            FollowTo(m_script, block, false);
        // A case that raises a liking shows its rise and sounds its chime.
        if (!element.GetAttribute("name").empty() && Utility::ReadInt(element.GetAttribute("point")) > 0) {
            Element rise("effect");
            rise.AddAttribute("name", SelectState::AffectionRiseEffect);
            (*this)(rise);
            if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
                settings != nullptr && m_sounds != nullptr && !settings->System.LoveUpSe.empty())
                m_sounds->Prefetch(settings->System.LoveUpSe, static_cast<int>(Audio::Se));
        }
    } else if (tag == "/select" && m_cache != nullptr && m_cases > 0) {
        // The list of as many boxes, and its boxes.
        for (const std::string& layout : {Utility::FormatNumbered(Objects::SelectObject::LayoutNameFormat, m_cases),
                                          std::string(Objects::SelectBoxParts::BoxLayoutName)})
            for (const std::string& picture : LayoutPictures(layout))
                m_cache->Prefetch(m_textureFolder + picture);
    }
}

std::vector<std::string> ReadAhead::MoviesOf(const Element& element) const
{
    const auto lister = MovieListers().find(element.GetName());
    if (lister == MovieListers().end() || m_files == nullptr)
        return {};
    std::vector<std::string> paths;
    std::string relative;
    // Resolved as the movie screens resolve them (a name spelt in another
    // case finds its file); a name that would leave the folder is left for
    // the screen to refuse and report.
    for (const std::string& movie : lister->second(element))
        if (IO::FileManager::NormalizeResourceName(movie, relative))
            if (std::string path = m_files->ResolvePath(m_movieFolder + relative); !path.empty())
                paths.push_back(std::move(path));
    return paths;
}

std::string ReadAhead::CharacterSheet(const std::string& name, bool face) const
{
    const std::string definition =
        Objects::ObjectLoader::PatchedPath(m_objectFolder + (face ? "Face/" : "Character/") + name + ".qvobj",
                                           m_characterPatched);
    std::string sheet;
    if (!Objects::ObjectLoader::ReadCharacterSheet(definition, sheet) || sheet.empty())
        return {};
    return m_textureFolder + "Character/" + sheet;
}

std::vector<std::string> ReadAhead::LayoutPictures(const std::string& layout) const
{
    if (m_layoutFolder.empty())
        return {};
    return Objects::LayoutLoader::Pictures(m_layoutFolder + layout + ".qvlay", m_objectFolder);
}

std::vector<std::string> ReadAhead::PicturesOf(const Element& element) const
{
    const std::string& tag = element.GetName();
    std::vector<std::string> pictures;
    if (tag == "effect")
        pictures = Effects::EffectPictures::Of(element.GetAttribute("name"), element.GetAttribute("argument"));
    else if (const auto lister = TagListers().find(tag); lister != TagListers().end())
        pictures = lister->second(element, *this);
    if (!pictures.empty()) {
        // A name from the script that would leave the texture folder is left
        // for its loader to refuse and report; the others keep the spelling
        // their loader asks the cache for.
        std::vector<std::string> paths;
        std::string relative;
        for (const std::string& picture : pictures)
            if (IO::FileManager::NormalizeResourceName(picture, relative))
                paths.push_back(m_textureFolder + picture);
        return paths;
    }
    if (tag != "set")
        return {};
    // Names the loaders would refuse are left for them to report.
    std::string relative;
    if (!IO::FileManager::NormalizeResourceName(element.GetAttribute("object"), relative))
        return {};
    const int layer = Objects::ObjectManager::LayerIndex(element.GetAttribute("position"));
    if (SetCommand::IsBackgroundLayer(layer)) {
        // A name without an extension is a movie.
        if (relative.find('.') == std::string::npos)
            return {};
        return {m_textureFolder + "Background/" + relative};
    }
    if (SetCommand::IsEventLayer(layer))
        return {m_textureFolder + "Event/" + relative};
    if (SetCommand::IsCharacterLayer(layer) || SetCommand::IsFaceLayer(layer)) {
        std::string sheet = CharacterSheet(relative, SetCommand::IsFaceLayer(layer));
        if (!sheet.empty())
            return {std::move(sheet)};
    }
    return {};
}

} // namespace Scenario
