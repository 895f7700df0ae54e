/*
 * Runs the demo game headlessly for tests on top of ScreenRig. It swaps the main scenario scene
 * for a probe that records what its Finalize leaves behind, and installs an executor hook that
 * counts every tag and tracks the backgrounds and pictures the script sets. Step drives a frame at
 * a time: it presses the mode's toolbar button, clicks through pages and keys through choice
 * lists. On each new page it notes the playing music and can save screenshots and check the drawn
 * backdrop against what the script set. Free functions turn the backlog and the transcript file
 * into comparable strings; the recorded state lives in file globals shared by every DemoRun.
 */
#include "tests/support/rigs/DemoRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/ChoiceState.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "objects/SelectObject.h"
#include "objects/ShikonSelectObject.h"
#include "objects/TextBox.h"
#include "platform/ImageCodec.h"
#include "data/Preference.h"
#include "scenario/CommandManager.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "screens/MovieScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "scenario/commands/ScriptVariables.h"
#include "screens/NewGame.h"
#include "util/Random.h"

namespace Testing {

namespace {

// What a headless run of the demo may log: the rig makes its own scene in
// place of the demo's first, and its clock runs far ahead of the movie pair
// of "場面転換開始", whose movies play in real time (the movie transition is
// tested against its real movies with the effects), so their effect wait
// runs out.
bool ExpectedHeadless(const std::string& message)
{
    // The two quoted names pick out the movie pair's messages. A message that an effect did not
    // let the scenario go on is tolerated only together with one of them, never for other effects.
    const bool moviePair = message.find("\"場面転換開始\"") != std::string::npos ||
                           message.find("\"場面転換終了\"") != std::string::npos;
    // A run without the right to raise a priority (not as root) says so.
    return message.find("create start scene failed") != std::string::npos ||
           message.find("frame thread left at the usual priority") != std::string::npos ||
           (moviePair && message.find("did not let the scenario go on") != std::string::npos);
}

// Written by the probe scene's Finalize and read through LastFinalized; Probes resets it whenever
// a rig is built.
DemoRun::Finalized g_finalized;

// The game's main scenario scene, telling what its end left behind.
class FinalizeProbeScene : public Scenes::VessaneScenarioScene {
public:
    void Finalize() override
    {
        Scenario::ScenarioConductor& conductor = GetConductor();
        g_finalized = DemoRun::Finalized();
        // Read before the base Finalize runs, so it tells whether the conductor had already
        // stopped when the end began.
        g_finalized.stoppedFirst = conductor.stateId == 0;
        Scenes::VessaneScenarioScene::Finalize();
        ++g_finalized.count;
        // These are read after the base Finalize, so they report what it left behind: a joined
        // worker, no current text box, no objects.
        g_finalized.workerJoined = !conductor.HasWorker();
        g_finalized.windowsGone = GetCurrentTextBox() == nullptr;
        bool empty = true;
        std::vector<Objects::Object*> objects;
        // The scan stops at the first layer that still holds an object, which leaves empty false.
        for (int layer = 0; layer < Objects::ObjectManager::LayerCount && empty; ++layer) {
            objects.clear();
            GetObjectManager().GetLayerObjects(layer, objects);
            empty = objects.empty();
        }
        g_finalized.objectsGone = empty;
    }
};

// Every tag that reached its command since the run began, whichever scenes
// and executors it passed through.
std::map<std::string, int, std::less<>> g_dispatched;

// What the script has set behind the story, as its tags say: the
// backgrounds of the two background layers by layer and section, and the
// pictures of "picture" set since the last background of the middle of the
// screen. A "set" in a selectitem block is read as set too: the demo's
// blocks repeat the scene as it stands.
struct Backdrop {
    // A key looks like "1|center,middle": the layer index, then the section with its spaces
    // removed.
    std::map<std::string, std::string> backgrounds; // "layer|section" -> picture
    std::vector<std::string> pictures;
};
Backdrop g_backdrop;

// Strips every space, so "center, middle" and "center,middle" give the same key.
std::string Squeezed(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

void NoteBackdrop(const Scenario::Element& element)
{
    const std::string& tag = element.GetName();
    if (tag == "set") {
        const int layer = Objects::ObjectManager::LayerIndex(element.GetAttribute("position"));
        const std::string& object = element.GetAttribute("object");
        // Only layers 0 and 1 count as background layers here, and the object must contain a dot,
        // as a file name does; any other set is ignored.
        if ((layer != 0 && layer != 1) || object.find('.') == std::string::npos)
            return;
        std::string section = Squeezed(element.GetAttribute("section"));
        // A set with no section is filed as the middle of the screen.
        if (section.empty())
            section = "center,middle";
        g_backdrop.backgrounds[std::to_string(layer) + "|" + section] = object;
        // A new background in the middle of the screen starts a fresh list of pictures.
        if (section == "center,middle")
            g_backdrop.pictures.clear();
    } else if (tag == "picture") {
        g_backdrop.pictures.push_back(element.GetAttribute("name"));
    } else if (tag == "clear") {
        const std::string& target = element.GetAttribute("target");
        const std::string& argument = element.GetAttribute("argument");
        if (target == "all") {
            // Clearing everything forgets pictures as well as backgrounds.
            g_backdrop = Backdrop();
        } else if (target == "object") {
            const int layer = Objects::ObjectManager::LayerIndex(argument);
            // An argument of "all" removes every background. Otherwise only keys that begin with
            // the layer's index and "|" go, e.g. "1|center,middle" for layer 1; pictures stay
            // either way.
            for (auto at = g_backdrop.backgrounds.begin(); at != g_backdrop.backgrounds.end();)
                if (argument == "all" || at->first.rfind(std::to_string(layer) + "|", 0) == 0)
                    at = g_backdrop.backgrounds.erase(at);
                else
                    ++at;
        }
    }
}

void ResetDispatched()
{
    g_dispatched.clear();
    g_backdrop = Backdrop();
    // The hook is set through the class, so counting continues across every scene and executor
    // until the next reset reinstalls it.
    Scenario::ScenarioExecutor::SetDispatchHook([](const Scenario::Element& element) {
        if (auto counted = g_dispatched.find(element.GetName()); counted != g_dispatched.end())
            ++counted->second;
        else
            g_dispatched.emplace(element.GetName(), 1);
        NoteBackdrop(element);
    });
}

// The scene's pictures: backgrounds and full-screen pictures.
bool ScenePicture(const Objects::Object* object)
{
    return dynamic_cast<const Objects::Background*>(object) != nullptr ||
           dynamic_cast<const Objects::EventImage*>(object) != nullptr;
}

// See PageBackdrop::charactersOutside.
std::vector<std::string> CharactersOutside(Objects::ObjectManager& objects, int width, int height)
{
    std::vector<std::string> outside;
    std::vector<Objects::Object*> standing;
    const int first = Objects::ObjectManager::LayerIndex("立ち絵左");
    const int last = Objects::ObjectManager::LayerIndex("立ち絵４");
    // Every layer from the first named layer to the second is scanned, inclusively, so the check
    // relies on their indices being contiguous.
    for (int layer = first; layer <= last; ++layer) {
        standing.clear();
        objects.GetLayerObjects(layer, standing);
        for (const Objects::Object* object : standing) {
            const auto* character = dynamic_cast<const Objects::Character*>(object);
            // Characters leaving, faded out, or with stepsLeft of zero or more are skipped; only
            // the rest are judged.
            if (character == nullptr || character->state == Objects::Character::Leaving ||
                character->state == Objects::Character::FadedOut || character->stepsLeft >= 0)
                continue;
            const Effects::PictureRest rest = Effects::EffectManager::PictureAtRest(*character);
            // The position at rest plus its offset: on an 800-wide screen, a 200-wide character at
            // left 700 ends at 900 and is listed, as is one at left -10.
            const float left = rest.x + rest.offsetX, top = rest.y + rest.offsetY;
            if (left < 0 || top < 0 || left + static_cast<float>(character->GetWidth()) > static_cast<float>(width) ||
                top + static_cast<float>(character->GetHeight()) > static_cast<float>(height))
                outside.push_back(character->name + " on " + std::to_string(layer) + " at (" +
                                  std::to_string(static_cast<int>(left)) + ", " + std::to_string(static_cast<int>(top)) +
                                  ")");
        }
    }
    return outside;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains from is not
    // replaced again: Replace("aa", "a", "ab") gives "abab".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Probes() runs as the base's argument, so g_finalized is reset before ScreenRig makes any scene.
DemoRun::DemoRun() : ScreenRig(Probes())
{
    ResetDispatched();
    Utility::SeedRandom(kSeed);
    // When QV_KEEP_FRAMES is set, it names the folder where LookAtPage saves a screenshot of each
    // page.
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
        m_keepFrames = keep;
}

DemoRun::DemoRun(const std::filesystem::path& game, const std::filesystem::path& saveHome)
    : ScreenRig(Probes(), game, saveHome)
{
    ResetDispatched();
    Utility::SeedRandom(kSeed);
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
        m_keepFrames = keep;
}

ScreenRig::SceneCreators DemoRun::Probes()
{
    g_finalized = Finalized();
    return {{Scenes::VessaneScenarioScene::SceneName, []() -> Scenes::Scene* { return new FinalizeProbeScene(); }}};
}

const DemoRun::Finalized& DemoRun::LastFinalized() { return g_finalized; }

Picture DemoRun::Screenshot()
{
    // A frame is drawn first, so the render target holds the current state rather than the last
    // frame the loop drew.
    Manager().Draw();
    return ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
}

bool DemoRun::NewGame(const std::string& script)
{
    ResetDispatched();
    Utility::SeedRandom(kSeed);
    // Every per-game record is cleared, so a second game in the same rig starts from nothing, the
    // mode button included.
    m_modeSet = false;
    m_choices = 0;
    m_pageMusic.clear();
    m_notedPage.clear();
    m_lookedAtPage.clear();
    m_backdrops.clear();
    if (!Scenes::StartNewGame(Current(), Scenes::DefaultGivenName, Scenes::DefaultFamilyName, script))
        return false;
    // Succeeds only when the current scene is a scenario scene after the start.
    return Scenario() != nullptr;
}

bool DemoRun::ToTitle()
{
    Scenes::ScenarioScene* scene = Scenario();
    if (scene == nullptr)
        return false;
    scene->OpenSaveScreen();
    Settle();
    if (!ClickChild("!_title"))
        return false;
    // Waits out the button's zoom updates plus two frames before answering the dialog.
    Frame(Controls::Button::ZoomUpdates + 2);
    if (!AnswerDialog("Title", 2))
        return false;
    Settle();
    return OnTitle();
}

bool DemoRun::InMovie() const { return dynamic_cast<const Scenes::MovieScene*>(Current()) != nullptr; }

Scenes::ScenarioScene* DemoRun::Scenario() const { return dynamic_cast<Scenes::ScenarioScene*>(Current()); }

bool DemoRun::Stopped() const
{
    Scenes::ScenarioScene* scene = Scenario();
    // Stopped means the current scene is a scenario scene whose conductor stands in state 0.
    return scene != nullptr && scene->GetConductor().stateId == 0;
}

void DemoRun::Step(Mode mode)
{
    Scenes::ScenarioScene* scene = Scenario();
    if (scene == nullptr) {
        Frame();
        return;
    }
    Scenario::ScenarioConductor& conductor = scene->GetConductor();
    // The mode's button, pressed once the first page stands.
    if (!m_modeSet && conductor.stateId == 5) {
        m_modeSet = true;
        if (mode == Mode::Auto)
            scene->OnToolbarButton("tbU_AUTO");
        else if (mode == Mode::SkipAll) {
            Preference().skipmode = 1;
            scene->OnToolbarButton("tbU_SKIP");
        } else if (mode == Mode::Jump)
            scene->OnToolbarButton("tbU_JUMP");
    }
    const int state = conductor.stateId;
    // In state 5 the page is recorded for music, and looked at, on every frame.
    if (state == 5) {
        NotePageMusic();
        LookAtPage();
    }
    if (state == 4) {
        // Once the list waits for keys: Down or Up until the item to take is
        // the cursor, then Enter. The four-soul list starts with no box
        // chosen, and Right chooses one. A key reaches the list a frame after
        // it is pressed, so the next one waits a few frames.
        const Objects::SelectObject* select = conductor.GetSelectObject();
        // Keys go only on every fourth frame while the list waits, e.g. frames 0, 4 and 8 of the
        // choice.
        if (select != nullptr && select->GetState() == Objects::Waiting && m_choiceStep % 4 == 0) {
            const bool souls = dynamic_cast<const Objects::ShikonSelectObject*>(select) != nullptr;
            const size_t choice = static_cast<size_t>(m_choices);
            // A choice beyond the listed items takes item 0.
            const int item = choice < m_items.size() ? m_items[choice] : 0;
            const int cursor = select->GetCursor();
            if (cursor < 0)
                Press(SDL_SCANCODE_RIGHT);
            else if (souls || cursor == item)
                Press(SDL_SCANCODE_RETURN);
            else
                Press(cursor < item ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP);
        }
        ++m_choiceStep;
    } else {
        // Leaving state 4 after any frames in it counts one choice as made, so the next list reads
        // the next entry of m_items.
        if (m_choiceStep != 0)
            ++m_choices;
        m_choiceStep = 0;
        const bool clicks = mode == Mode::Normal || mode == Mode::Jump;
        // With m_handClicks set, a frame right after a click sends none, so clicks arrive every
        // other frame.
        const bool resting = m_handClicks && m_clickedLastFrame;
        m_clickedLastFrame = false;
        // Auto and SkipAll never click; Normal and Jump click only in states 2 and 5.
        if (clicks && (state == 2 || state == 5) && !resting) {
            Click();
            m_clickedLastFrame = true;
        }
    }
    Frame();
}

void DemoRun::NotePageMusic()
{
    const Objects::TextBox* box = Scenario()->GetCurrentTextBox();
    if (box == nullptr)
        return;
    const std::string page = Scenario()->GetConductor().scriptFile + "|" + std::to_string(box->pageScriptLine) + "|";
    // The backlog count leads the key, so the same script line reached again after new history is
    // noted again.
    const std::string noted = std::to_string(Scenario::HistoryManager::GetInstance()->GetCount()) + "|" + page;
    if (noted == m_notedPage)
        return;
    m_notedPage = noted;
    const std::string music = Audio::SoundManager::GetInstance()->GetPlayingMusic();
    // A page with no music playing is recorded with "-".
    m_pageMusic.push_back(page + (music.empty() ? "-" : music));
}

void DemoRun::LookAtPage()
{
    // Nothing to do unless pages are checked or frames kept.
    if (!m_checkPages && m_keepFrames.empty())
        return;
    const Objects::TextBox* box = Scenario()->GetCurrentTextBox();
    // Only a box fully shown counts: shown state, alpha 255, body revealed. A screenshot then
    // holds the whole page.
    if (box == nullptr || box->state != Objects::TextBoxShown || box->alpha != 255 || !box->body.IsRevealed())
        return;
    const std::string script = Scenario()->GetConductor().scriptFile;
    const std::string line = std::to_string(box->pageScriptLine);
    const std::string looked =
        std::to_string(Scenario::HistoryManager::GetInstance()->GetCount()) + "|" + script + "|" + line;
    if (looked == m_lookedAtPage)
        return;
    m_lookedAtPage = looked;
    if (!m_keepFrames.empty()) {
        const Picture frame = Screenshot();
        // The route folder is m_route when set, else "walk" when there is no first item or it is
        // 0, else "stay".
        const std::string route = !m_route.empty()                     ? m_route
                                  : m_items.empty() || m_items[0] == 0 ? "walk"
                                                                       : "stay";
        const std::filesystem::path folder = std::filesystem::path(m_keepFrames) / route;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        char name[32];
        // Gives a name like "_007.png", padded to three digits, appended to the script file's
        // name.
        std::snprintf(name, sizeof name, "_%03d.png", box->pageScriptLine);
        // The row pitch is width × 4 because the picture's rows are packed.
        Platform::ImageCodec::SavePng((folder / (script + name)).string(), frame.argb.data(), frame.width,
                                      frame.height, frame.width * 4);
    }
    if (m_checkPages)
        m_backdrops.push_back(CheckBackdrop(script + "|" + line));
}

DemoRun::PageBackdrop DemoRun::CheckBackdrop(const std::string& page)
{
    PageBackdrop backdrop;
    backdrop.page = page;
    for (const auto& [at, picture] : g_backdrop.backgrounds)
        backdrop.backgrounds.push_back(picture);

    // Everything the scene draws is put out of sight but the pictures asked
    // for, and put back afterwards.
    Objects::ObjectManager& objects = Scenario()->GetObjectManager();
    // Each object's visibility is remembered, so both screenshots can hide freely and everything
    // is restored afterwards.
    std::vector<std::pair<Objects::Object*, int>> shown;
    std::vector<Objects::Object*> layer;
    for (int index = 0; index < Objects::ObjectManager::LayerCount; ++index) {
        objects.GetLayerObjects(index, layer);
        for (Objects::Object* object : layer)
            shown.emplace_back(object, object->visible);
    }
    Objects::TextBox* box = Scenario()->GetCurrentTextBox();
    const int boxVisible = box->visible;
    // The text box is kept out of both shots and restored with the objects.
    box->visible = 0;
    const auto drawOnly = [&](const auto& keep) {
        for (const auto& [object, visible] : shown)
            object->visible = keep(object) ? visible : 0;
        return Screenshot();
    };
    // The first shot keeps every background and full-screen picture, whatever the script set.
    const Picture scene = drawOnly([](const Objects::Object* object) { return ScenePicture(object); });
    const auto named = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // The second shot keeps only backgrounds whose names the script set, and pictures named by
    // picture tags since the last middle background.
    const Picture set = drawOnly([&](const Objects::Object* object) {
        if (dynamic_cast<const Objects::Background*>(object) != nullptr)
            return named(backdrop.backgrounds, object->name);
        return dynamic_cast<const Objects::EventImage*>(object) != nullptr && named(g_backdrop.pictures, object->name);
    });
    for (const auto& [object, visible] : shown)
        object->visible = visible;
    box->visible = boxVisible;

    // A column counts as bare when every pixel in it has RGB 0 in the first shot; rows are counted
    // the same way below.
    for (int x = 0; x < scene.width; ++x) {
        int y = 0;
        while (y < scene.height && scene.Rgb(x, y) == 0)
            ++y;
        backdrop.bareColumns += y == scene.height ? 1 : 0;
    }
    for (int y = 0; y < scene.height; ++y) {
        int x = 0;
        while (x < scene.width && scene.Rgb(x, y) == 0)
            ++x;
        backdrop.bareRows += x == scene.width ? 1 : 0;
    }
    // Counts pixels whose RGB differs between the shots, i.e. drawn by something the script did
    // not set; alpha is ignored.
    for (size_t i = 0; i < scene.argb.size() && i < set.argb.size(); ++i)
        backdrop.foreignPixels += (scene.argb[i] & 0x00FFFFFFu) != (set.argb[i] & 0x00FFFFFFu) ? 1 : 0;
    backdrop.charactersOutside = CharactersOutside(objects, scene.width, scene.height);
    return backdrop;
}

std::vector<std::string> DemoRun::UnexpectedMessages() const
{
    std::vector<std::string> unexpected;
    for (const std::string& message : log.Messages())
        if (!ExpectedHeadless(message))
            unexpected.push_back(message);
    return unexpected;
}

std::vector<std::string> BacklogPages()
{
    const Scenario::HistoryManager& history = *Scenario::HistoryManager::GetInstance();
    const auto count = static_cast<unsigned int>(history.GetCount());
    std::vector<std::string> read;
    for (unsigned int k = 0; k < count; ++k) {
        // A page read starts only where four records remain.
        const unsigned int start = count < 4 ? 0 : std::min(k, count - 4);
        std::vector<Scenario::HistoryEntry> page;
        // Stops at the first page read too short to hold entry k - start.
        if (history.ReadPage(start, page) <= k - start)
            break;
        const Scenario::HistoryEntry& entry = page[k - start];
        // Drops the text's last character, then one trailing "<br>", leaving the text comparable
        // with the transcript's.
        std::string text = entry.text.substr(0, entry.text.size() - 1);
        if (text.size() >= 4 && text.compare(text.size() - 4, 4, "<br>") == 0)
            text.resize(text.size() - 4);
        read.push_back(entry.voice + "|" + entry.speaker + "|" + entry.scriptFile + "|" + std::to_string(entry.line) +
                       "|" + text);
    }
    return read;
}

namespace {

// The rows of one branch of the transcript, split into their fields.
std::vector<std::vector<std::string>> TranscriptRows(const std::string& branch)
{
    // The file's format: blank lines and lines starting with '#' are skipped, "[branch]" lines
    // open a branch, and other lines are tab-separated rows.
    std::istringstream in(ReadFile(SourceDir() / "demo" / "scenario" / "transcript.tsv"));
    std::vector<std::vector<std::string>> rows;
    bool inBranch = false;
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#')
            continue;
        if (row[0] == '[') {
            // Each header switches to its own branch, so a branch's rows may be spread over
            // several sections of the file.
            inBranch = row == "[" + branch + "]";
            continue;
        }
        if (!inBranch)
            continue;
        std::vector<std::string> fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // Rows with fewer than six fields are dropped, so callers can index fields 0 to 5.
        if (fields.size() >= 6)
            rows.push_back(fields);
    }
    return rows;
}

} // namespace

std::vector<std::string> TranscriptMusic(const std::string& branch)
{
    std::vector<std::string> music;
    for (const std::vector<std::string>& fields : TranscriptRows(branch))
        music.push_back(fields[2] + "|" + fields[3] + "|" + fields[5]);
    return music;
}

std::vector<std::string> TranscriptBranch(const std::string& branch, const std::string& given,
                                          const std::string& family)
{
    std::vector<std::string> pages;
    for (const std::vector<std::string>& fields : TranscriptRows(branch)) {
        // A speaker that is exactly "%name%" becomes "__heroine__"; in any other speaker the given
        // name is substituted.
        const std::string speaker = fields[1] == "%name%" ? "__heroine__" : Replace(fields[1], "%name%", given);
        // A literal backslash-n in the file becomes "<br>", and then the name placeholders are
        // filled, matching the shape of BacklogPages' strings.
        const std::string text =
            Replace(Replace(Replace(fields[4], "\\n", "<br>"), "%name%", given), "%family%", family);
        pages.push_back(fields[0] + "|" + speaker + "|" + fields[2] + "|" + fields[3] + "|" + text);
    }
    return pages;
}

int ScriptValue(const std::string& name)
{
    int value = 0;
    Scenario::FindScriptVariable(name, &value);
    return value;
}

// Counts tags dispatched since the last reset by a constructor or NewGame.
const std::map<std::string, int, std::less<>>& DispatchedTags() { return g_dispatched; }

} // namespace Testing
