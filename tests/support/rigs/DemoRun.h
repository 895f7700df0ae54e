#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/rigs/ScreenRig.h"

namespace Scenes {
class ScenarioScene;
}

namespace Testing {

// The demo game played as a player plays it: the whole engine headless on
// the demo's game folder (the screen rig: the game's own title follows the
// scenario's end), the engine's generator seeded, a new game begun as the
// start scene's F6 begins it, and at every wait the input of a play mode.
class DemoRun : public ScreenRig {
public:
    enum class Mode {
        // A left click at every wait; at a choice, Down or Up until the
        // item to take is the cursor (the first unless TakeItems says
        // otherwise), then Enter.
        Normal,
        // The toolbar's Auto from the first page; no click, keys at a choice.
        Auto,
        // Skip with skipmode 1 from the first page; no click, keys at a choice.
        SkipAll,
        // The jump button on the first page, then as Normal.
        Jump,
    };
    static constexpr std::uint32_t kSeed = 20261213;

    DemoRun();
    // On another built game (the packed copy) or with a save home that
    // outlives the run (a restart).
    DemoRun(const std::filesystem::path& game, const std::filesystem::path& saveHome);

    // Begins a new game with the default heroine on `script` (the settings'
    // start script when empty). False when no scenario scene came of it.
    bool NewGame(const std::string& script = std::string());
    // The current scene as a scenario scene, or null.
    Scenes::ScenarioScene* Scenario() const;
    // One frame with the mode's input for the state the scenario waits in.
    void Step(Mode mode);
    // Frames of `mode` until the title is current, the scenario stopped
    // (a "test"), `until` holds, or `limit` frames ran. True unless the limit
    // ran out.
    // Frames are counted against the limit only outside movies: a movie
    // plays on the wall clock, not the run's, so its frames are bounded by
    // time instead.
    template <class Condition> bool PlayUntil(Mode mode, Condition until, int limit = 30000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (int i = 0; i < limit;) {
            if (OnTitle() || Stopped() || until())
                return true;
            const bool movie = InMovie();
            Step(mode);
            if (!movie)
                ++i;
            else if (std::chrono::steady_clock::now() > deadline)
                return false;
        }
        return false;
    }
    bool PlayToEnd(Mode mode, int limit = 30000)
    {
        return PlayUntil(mode, [] { return false; }, limit);
    }
    bool OnTitle() const { return CurrentName() == "title"; }
    // From a page of the story back to the title as the player goes there:
    // the save screen's title button and the question's yes. False when the
    // title did not come.
    bool ToTitle();
    // A movie scene is current.
    bool InMovie() const;
    // The scenario scene is current and its conductor stopped.
    bool Stopped() const;
    // Choices decided by keys so far.
    int Choices() const { return m_choices; }
    // The item to take at each choice of the list, in order (the first item
    // at a choice past its end).
    void TakeItems(std::vector<int> items) { m_items = std::move(items); }
    // The music heard on each page as its first wait began, one
    // "script|line|music" a page ("-" for none).
    const std::vector<std::string>& PageMusic() const { return m_pageMusic; }

    // Draws the current frame and reads it back.
    Picture Screenshot();

    // What one page showed behind the story at its first frame with the
    // window whole: the backgrounds and the pictures of "picture" and of
    // the event layers drawn alone (the scene's pictures), against the
    // backgrounds the script set last, with the pictures set on them since.
    struct PageBackdrop {
        std::string page; // "script|line"
        // The backgrounds the script set last, by name; empty where it set
        // none (a page on black).
        std::vector<std::string> backgrounds;
        // Columns and rows of the scene's pictures that are black from end
        // to end: the screen left uncovered there.
        int bareColumns = 0;
        int bareRows = 0;
        // Pixels where the scene's pictures differ from the backgrounds and
        // pictures the script set (a picture left from before shows here).
        int foreignPixels = 0;
        // The standing characters whose body, where it rests once the page's
        // effects are over, reaches past an edge of the screen, as "name on
        // layer". Those the script stands off the screen (the two "out"
        // layers), sends away or is gliding elsewhere are not looked at.
        std::vector<std::string> charactersOutside;
    };
    // Checks every page so from now on: three draws a page, so only the
    // tests that look at the pages ask for it.
    void CheckPages() { m_checkPages = true; }
    const std::vector<PageBackdrop>& PageBackdrops() const { return m_backdrops; }
    // Normal and Jump leave a frame without a click after each click, as a
    // hand does: no second click is on its way when a page ends into a wait
    // that takes clicks of its own.
    void ClickAsAHand() { m_handClicks = true; }
    // The folder below QV_KEEP_FRAMES that the pages' frames are kept in;
    // by default the route the first choice takes, "walk" or "stay".
    void SetRoute(std::string route) { m_route = std::move(route); }

    // What the last scenario scene to be finalised left behind.
    struct Finalized {
        int count = 0;
        // Its conductor had stopped before the scene was finalised.
        bool stoppedFirst = false;
        // Afterwards: no chunk in the worker's hands, no window, no object
        // on any layer.
        bool workerJoined = false;
        bool windowsGone = false;
        bool objectsGone = false;
    };
    static const Finalized& LastFinalized();

    // The logged messages that are not expected of a headless run.
    std::vector<std::string> UnexpectedMessages() const;

private:
    static SceneCreators Probes();

    void NotePageMusic();
    // At a page's first frame with its window whole: its backdrop checked
    // and its frame kept, each once a page.
    void LookAtPage();
    PageBackdrop CheckBackdrop(const std::string& page);

    bool m_modeSet = false;
    int m_choiceStep = 0;
    int m_choices = 0;
    std::vector<int> m_items;
    std::vector<std::string> m_pageMusic;
    // The backlog's count, script and line of the page last noted: a wait
    // inside a page notes nothing new.
    std::string m_notedPage;
    bool m_checkPages = false;
    bool m_handClicks = false;
    bool m_clickedLastFrame = false;
    std::vector<PageBackdrop> m_backdrops;
    std::string m_route;
    // Where QV_KEEP_FRAMES asks the pages' frames to be written; empty when
    // it is unset, and then nothing is drawn for it.
    std::string m_keepFrames;
    std::string m_lookedAtPage;
};

// The backlog's records as "voice|speaker|script|line|text", without the
// page's last line break.
std::vector<std::string> BacklogPages();
// The pages of one branch of the transcript as the backlog keeps them, the
// player's names put in.
std::vector<std::string> TranscriptBranch(const std::string& branch, const std::string& given,
                                          const std::string& family);
// The music of each page of one branch of the transcript, as
// DemoRun::PageMusic notes it.
std::vector<std::string> TranscriptMusic(const std::string& branch);
// A play variable, else a system variable, by name (0 when neither has it).
int ScriptValue(const std::string& name);
// Every tag the executor sent to a command since the run began, with its count.
const std::map<std::string, int, std::less<>>& DispatchedTags();

} // namespace Testing
