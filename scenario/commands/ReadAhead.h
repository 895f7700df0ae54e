#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Audio {
class SoundManager;
}
namespace Drawing {
class PictureCache;
}
namespace IO {
class FileManager;
}
namespace Platform {
class MoviePrefetch;
}

namespace Scenario {

class Element;

// Reads a script's coming resources ahead. Names the pictures a parsed tag
// will show to the picture cache's worker, so that they are decoded while
// the page before them still plays: a "set" (the background, the event
// picture, the character's or the face's sheet), an "effect" (the pictures
// its effect lists, and the frame tables its sprites play, read here and
// kept by the cache, with their sheets), a tag whose screen registered what it shows (the staff
// roll's, an event page's), and a "jump" into another script (what that
// script's first page shows). The sounds such tags load (a "bgm", an "se",
// a "voice", the chime of an effect) are opened ahead the same way, to the
// sound manager's read-ahead. Made on the main thread with what it needs of
// the game copied, the game database's event pages included, so the worker
// never touches a database; called on the parse worker for every element of
// the chunk it reads ahead.
class ReadAhead {
public:
    // The pictures a tag's screen shows, by what the tag says: paths below
    // the texture folder, spelt as the screen opens them, the first shown
    // first; a screen built from a layout asks the read-ahead for its pictures.
    // Screens register their lister beside their factory; the parse worker
    // reads the table, which is only written while the program's statics
    // are made.
    using Lister = std::vector<std::string> (*)(const Element& element, const ReadAhead& readAhead);
    struct Registrar {
        Registrar(const char* tag, Lister lister);
    };
    // The movies a tag's screen plays: files below the movie folder, spelt
    // as the screen opens them ("name.dat"). They are opened ahead, their
    // first frame decoded, like the pictures.
    using MovieLister = std::vector<std::string> (*)(const Element& element);
    struct MovieRegistrar {
        MovieRegistrar(const char* tag, MovieLister lister);
    };

    // The sounds a tag's screen or list loads, as (name, sound type): the
    // music of the screen it leads to, the chime it opens with.
    using SoundLister = std::vector<std::pair<std::string, int>> (*)(const Element& element);
    struct SoundRegistrar {
        SoundRegistrar(const char* tag, SoundLister lister);
    };

    // The picture file of each event page, by event name and page, as the
    // game database lists them.
    using EventPages = std::map<std::pair<std::string, int>, std::string>;

    // Of the engine's picture cache, the game's folders and its event pages
    // as they are now. Does nothing when there is no cache.
    static ReadAhead Capture();
    ReadAhead(Drawing::PictureCache* cache, std::string textureFolder, std::string objectFolder,
              std::string layoutFolder, bool characterPatched, std::shared_ptr<const EventPages> eventPages = nullptr);
    // Where the movies tags name are opened ahead: the files (which resolve
    // their names) and the movie folder.
    void SetMovies(Platform::MoviePrefetch* movies, const IO::FileManager* files, std::string movieFolder);

    // Where the sounds tags load are opened ahead; none by default.
    void SetSounds(Audio::SoundManager* sounds) { m_sounds = sounds; }
    // The script the chunks are read from: a choice's cases and a jump
    // without a file lead to its blocks.
    void SetScript(std::string script) { m_script = std::move(script); }

    // How a window draws the letters the script writes into it: the face and
    // size the font string resolves to, the colours and the writing
    // direction.
    struct LetterStyle {
        std::string face;
        int size = 0;
        bool vertical = false;
        uint32_t fore = 0;
        uint32_t shadow = 0;
        uint32_t line = 0;
    };
    using LetterStyles = std::map<std::string, LetterStyle>;
    // Draws the letters of the coming page into the letter cache, in the
    // style of the window (by name, in `styles`) they will be written into,
    // so that the frame that writes them lays them out without drawing one.
    // `window` names it, and the tags read change it as they will change the
    // scene's (a monologue, a window type, a choice); the reads of the chunks
    // that follow go on from where this one leaves it. None by default.
    void SetLetters(std::shared_ptr<const LetterStyles> styles, std::shared_ptr<std::string> window);
    // Whether there is a device to draw into: the engine's picture cache is
    // made with it.
    bool DrawsAhead() const { return m_cache != nullptr; }

    // Reads one element ahead; the elements of a chunk come in script order,
    // so the read-ahead knows which of them stand in a branch of an "if".
    void operator()(const Element& element);
    // The sounds the tag will load, as (name, sound type).
    static std::vector<std::pair<std::string, int>> SoundsOf(const Element& element);
    // The picture files the tag will load, as the loaders spell them.
    std::vector<std::string> PicturesOf(const Element& element) const;
    // The movie files the tag will open, as their players spell them.
    std::vector<std::string> MoviesOf(const Element& element) const;
    // The pictures of a layout's boards and buttons, below the texture folder.
    std::vector<std::string> LayoutPictures(const std::string& layout) const;
    // The picture file of an event's page; null when the game lists none.
    const std::string* EventPageFile(const std::string& eventName, int page) const;

private:
    // Reads the first chunk a jump lands on and names what its tags show;
    // its songs only for a jump the script surely takes.
    void FollowJump(const Element& jump, bool sure) const;
    // The same for the chunk at a block of a script (its top for none).
    void FollowTo(const std::string& file, const std::string& block, bool sure) const;
    // A choice: what each case leads to (the first chunk of its block, the
    // rise of a liking and its chime) and the list of as many boxes.
    void FollowChoice(const Element& element);
    // Follows the window the script writes into, and draws a letter in its
    // style.
    void FollowLetters(const Element& element) const;
    std::string CharacterSheet(const std::string& name, bool face) const;
    // Reads an effect's frame table into the picture cache and names the
    // sheet it plays.
    void ReadAnimation(const std::string& animation) const;

    Drawing::PictureCache* m_cache;
    std::string m_textureFolder;
    std::string m_objectFolder;
    std::string m_layoutFolder;
    bool m_characterPatched;
    std::shared_ptr<const EventPages> m_eventPages;
    Platform::MoviePrefetch* m_movies = nullptr;
    Audio::SoundManager* m_sounds = nullptr;
    // An "if" of the chunk is decided only when it runs: from an "if" or an
    // "else" to the "/if" the script may or may not pass, and once a jump
    // stood in such a branch, the rest of the chunk is reached only if that
    // jump was not taken.
    bool m_inBranch = false;
    bool m_branchJumped = false;
    // Whether songs are opened ahead: not for the landing of a jump the
    // script may not take, since each is a whole-song buffer and decoder and
    // only the newest few are kept.
    bool m_openSongs = true;
    const IO::FileManager* m_files = nullptr;
    std::string m_movieFolder;
    std::string m_script;
    // The cases of the choice read so far.
    int m_cases = 0;
    std::shared_ptr<const LetterStyles> m_letterStyles;
    std::shared_ptr<std::string> m_letterWindow;
};

} // namespace Scenario
