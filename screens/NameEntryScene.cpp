/*
 * Runs the name-entry screen. Update drives the phases in order: FadeIn fades the layout in,
 * SlideIn brings three pictures on, Entry lets the player type a given name, and Closing starts
 * the game. Buttons and text input stay off until Entry. On OK, a non-empty name is filtered,
 * stored in the play data and the system variables, and the circle pictures are loaded.
 * StartScenario fades the circles in fully before it starts the new game with the default family
 * name. If the game cannot start, the screen goes back to Entry with its circles cleared.
 */
#include "screens/NameEntryScene.h"

#include <algorithm>
#include <cstdio>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "platform/TextInput.h"
#include "scenario/ScenarioParser.h"
#include "screens/NewGame.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerNameEntryScene("NameEntryScene",
                                                  &Utility::CreateInstance<Scene, NameEntryScene>);

constexpr const char* OkButton = "nameentry_ok";
constexpr const char* ResetButton = "nameentry_reset";
constexpr const char* TextButton = "nameentry_text";
constexpr const char* CirclePosition = "nameentry_anime";

// The field's own click does nothing more than making it active.
class IgnoreHandler : public Controls::Handler {
public:
    void Invoke(Controls::Control*) override {}
};

} // namespace

void NameEntryScene::Initialize()
{
    ResetCamera();
    LoadScreenLayout(*this, "NameEntryScene", "Nameentry", 0);
    m_phase = FadeIn;
    m_counter = 0;
    BindButtons();
    // Buttons start disabled and are enabled only when the slide-in ends.
    SetButtonsEnabled(0);
    BindSystemButtons();
    // This also moves the pictures off screen and sets the layout alpha to zero, so nothing shows
    // before the first fade step.
    PrepareSlideIn();
    if (auto* off = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild(EmptyNameHint)))
        off->keepOwnAlpha = 1;
    // Hidden at start; only a refused OK shows it.
    ShowEmptyNameHint(false);
    // Its first frame would otherwise open what the story's first page plays.
    m_storyHead.Start(NewGameScript());
}

// An OK on an empty field is refused; the picture under the field says why,
// until the player types a letter, so that the refusal is not silent.
void NameEntryScene::ShowEmptyNameHint(bool shown)
{
    if (auto* hint = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild(EmptyNameHint))) {
        hint->visible = shown ? 1 : 0;
        hint->alpha = shown ? 255 : 0;
    }
}

void NameEntryScene::BindButtons()
{
    for (Objects::Object* child : GetLayout().GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button == nullptr)
            continue;
        // Buttons are matched by their layout names; any other button is left as it is.
        if (button->name == OkButton) {
            button->effect = Controls::Button::ZoomEffect;
            // The button clicks silently: its sound plays once a name is accepted.
            m_okSound = button->clickSound;
            button->clickSound.clear();
            button->SetEventHandler(Controls::Click, Controls::Bind<NameEntryScene>(this, &NameEntryScene::OnOkClicked));
        } else if (button->name == ResetButton) {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click,
                                    Controls::Bind<NameEntryScene>(this, &NameEntryScene::OnResetClicked));
        } else if (button->name == TextButton) {
            // The field button gets no effect, unlike OK and reset.
            button->effect.clear();
            button->SetEventHandler(Controls::Click,
                                    Controls::Bind<NameEntryScene>(this, &NameEntryScene::OnTextClicked));
        }
    }
}

void NameEntryScene::SetButtonsEnabled(int enabled)
{
    // Buttons missing from the layout are skipped.
    for (const char* name : {OkButton, ResetButton, TextButton})
        if (auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(name)))
            button->enabled = enabled;
}

void NameEntryScene::PrepareSlideIn()
{
    if (auto* title = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("nameentry_title"))) {
        // Each slide covers the picture's size plus its layout offset. The picture starts fully
        // off screen, at minus its height or width. The third argument, 60 or 80, matches the last
        // counter SlideInStep uses for that picture. Example: a title 100 high at y 20 gets 120
        // and starts at -100, and a slide value of 120 puts it back at 20.
        m_titleSlide.Setup(2, static_cast<float>(title->GetHeight()) + title->y, 60);
        title->y = static_cast<float>(-title->GetHeight());
    }
    if (auto* silhouette = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("nameentry_silhouette"))) {
        m_silhouetteSlide.Setup(2, static_cast<float>(silhouette->GetWidth()) + silhouette->x, 80);
        silhouette->x = static_cast<float>(-silhouette->GetWidth());
    }
    if (auto* heroine = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("nameentry_heroine"))) {
        m_heroineSlide.Setup(2, static_cast<float>(heroine->GetWidth()) + heroine->x, 60);
        heroine->x = static_cast<float>(-heroine->GetWidth());
    }
    // The whole layout starts transparent; FadeInStep raises it.
    GetLayout().alpha = 0;
    // The circle placeholder stays hidden; OK uses only its position.
    if (Objects::Object* anime = GetLayout().FindChild(CirclePosition))
        anime->visible = 0;
    m_entry.visible = 0;
    SetupTextEdit();
}

void NameEntryScene::SetupTextEdit()
{
    // Without its place in the layout the field still works, at (0, 0).
    const Objects::Object* place = GetLayout().FindChild("textbox");
    if (place == nullptr)
        Debug::DebugManager::Log("NameEntryScene: layout has no textbox; the field is at (0, 0)\n");
    // Not editing while the screen comes in: text input stays off until the
    // entry phase.
    m_entry.SetActive(false);
    m_entry.Initialize();
    m_entry.x = place != nullptr ? place->x : 0.0f;
    m_entry.y = place != nullptr ? place->y : 0.0f;
    m_entry.name = "textEdit";
    // The field opens with DefaultGivenName already typed, so OK works without any typing.
    m_entry.SetEnteredText(DefaultGivenName);
    m_entry.SetEventHandler(Controls::Click, new IgnoreHandler());
    m_entry.visible = 1;
    m_entry.alpha = 255;
}

void NameEntryScene::Finalize()
{
    Scene::Finalize();
    m_entry.Finalize();
    m_circles.clear();
    m_circleCounters.clear();
}

void NameEntryScene::FadeInStep()
{
    // Steps of 5 from 0 reach 255 on the 51st frame, and the slide-in then begins with its counter
    // reset.
    const int a = m_counter + 5;
    GetLayout().alpha = std::min(a, 255);
    m_entry.alpha = a;
    if (a >= 255) {
        m_phase = SlideIn;
        m_counter = 0;
    } else {
        m_counter = a;
    }
}

void NameEntryScene::SlideInStep()
{
    const int n = m_counter;
    // The silhouette moves on every frame up to counter 80. The title and heroine move only
    // through counter 60 and then stay where that frame left them.
    if (auto* silhouette = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("nameentry_silhouette")))
        silhouette->x = m_silhouetteSlide.GetValue(n) - static_cast<float>(silhouette->GetWidth());
    if (n <= 60) {
        if (auto* title = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("nameentry_title")))
            title->y = m_titleSlide.GetValue(n) - static_cast<float>(title->GetHeight());
        if (auto* heroine = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("nameentry_heroine")))
            heroine->x = m_heroineSlide.GetValue(n) - static_cast<float>(heroine->GetWidth());
    }
    m_counter = n + 1;
    // Counters 0 to 80 take 81 frames; only after that do the buttons and text input turn on.
    if (m_counter > 80) {
        m_phase = Entry;
        SetButtonsEnabled(1);
        m_entry.SetActive(true);
    }
}

void NameEntryScene::StartScenario()
{
    // Once the game has been started, later Closing frames do nothing.
    if (m_started)
        return;
    bool changed = false;
    for (size_t i = 0; i < m_circles.size(); ++i) {
        // Circles that are missing or already opaque are skipped, so the loop finds nothing to
        // change once every circle is at 255.
        if (m_circles[i] == nullptr || m_circles[i]->quad == nullptr || m_circles[i]->quad->alpha == 255)
            continue;
        // Counters start at 0, -100, -200 and so on, which staggers the fades. For example, circle
        // 2 climbs from -100 to 0 in 5 frames, then from 0 to 255 in 13 more, where 260 is clamped
        // to 255.
        m_circleCounters[i] += 20;
        m_circles[i].SetAlpha(std::clamp(m_circleCounters[i], 0, 255));
        changed = true;
    }
    // The game waits while any circle is still fading. With no circles at all, it starts on the
    // first Closing frame.
    if (changed)
        return;
    m_started = true;
    // The entered text is the filtered name that OnOkClicked wrote back into the field.
    if (StartNewGame(this, m_entry.GetEnteredText(), DefaultFamilyName))
        return;
    // No scenario scene: the entry stays usable.
    m_started = false;
    m_phase = Entry;
    m_circles.clear();
    m_circleCounters.clear();
    SetButtonsEnabled(1);
    m_entry.SetActive(true);
}

void NameEntryScene::PlaceTextInput()
{
    // The input method's candidate list opens just below the field.
    const Input::InputManager* input = Input::InputManager::GetInstance();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (input == nullptr || settings == nullptr)
        return;
    // The rectangle uses the field's base size from the settings. Both corners are converted to
    // window coordinates, so the width and height passed on are measured in the window.
    const Utility::Size size{settings->TextEdit.BaseSize.Width, settings->TextEdit.BaseSize.Height};
    const Utility::Point topLeft =
        input->ToWindow({static_cast<int32_t>(m_entry.x), static_cast<int32_t>(m_entry.y)});
    const Utility::Point bottomRight = input->ToWindow(
        {static_cast<int32_t>(m_entry.x) + size.width, static_cast<int32_t>(m_entry.y) + size.height});
    Platform::TextInput::SetRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

void NameEntryScene::Update()
{
    Scene::Update();
    switch (m_phase) {
    case FadeIn:
        FadeInStep();
        break;
    case SlideIn:
        SlideInStep();
        break;
    case Closing:
        StartScenario();
        return; // the scene may have gone to the scenario
    default:
        break;
    }
    if (m_entry.IsActive())
        PlaceTextInput();
    m_entry.Update();
    if (!m_entry.GetEnteredText().empty())
        ShowEmptyNameHint(false);
}

void NameEntryScene::DrawScene()
{
    Scene::DrawScene();
    m_entry.Draw();
    for (const Drawing::OwnedBoard& circle : m_circles)
        circle.Draw();
}

void NameEntryScene::OnOkClicked(Controls::Control*)
{
    // Clicks before Entry, or after a name has been accepted, are ignored.
    if (m_phase != Entry)
        return;
    const std::string typed = m_entry.GetEnteredText();
    if (typed.empty()) {
        // The field is made active again so the player can type straight away.
        m_entry.SetActive(true);
        ShowEmptyNameHint(true);
        return;
    }
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance(); sounds != nullptr && !m_okSound.empty()) {
        if (sounds->Load(m_okSound, Audio::Se, false, true))
            sounds->Play(m_okSound, false);
    }
    // The name as the story will show it, and the field shows the same.
    const std::string name = Scenario::FilterPlayerName(typed);
    m_entry.SetEnteredText(name);
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->givenName = name;
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
        system->SetString(name, "lastfirstname");
    m_phase = Closing;
    // Buttons and editing turn off so the name cannot change while the circles play and the game
    // starts.
    SetButtonsEnabled(0);
    m_entry.SetActive(false);

    const Objects::Object* anime = GetLayout().FindChild(CirclePosition);
    // Without the placeholder no circles are loaded, so StartScenario starts the game on the next
    // frame.
    if (anime == nullptr) {
        Debug::DebugManager::Log("NameEntryScene: layout has no nameentry_anime; no circles\n");
        return;
    }
    GetLayout().FindChild(CirclePosition)->visible = 0;
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // Circles 1 to CircleCount are loaded in order, each placed at the placeholder's position. A
    // picture that fails to load is skipped, so fewer circles may play.
    for (int k = 1; k <= CircleCount && boards != nullptr; ++k) {
        char picture[64];
        std::snprintf(picture, sizeof picture, "UI\\NameEntry\\nameentry_circle_%d.png", k);
        const std::string path = ResourcePath(static_cast<int>(IO::FolderKind::Texture), picture);
        Drawing::TextureBoard* board = path.empty() ? nullptr : boards->CreateBoardFromImage(path);
        if (board == nullptr)
            continue;
        board->x = static_cast<int32_t>(anime->x);
        board->y = static_cast<int32_t>(anime->y);
        m_circles.emplace_back(board);
        m_circles.back().SetAlpha(0);
        // Circle k starts its counter at -100 times (k - 1), giving 0, -100, -200, which
        // StartScenario uses to stagger the fades.
        m_circleCounters.push_back(-100 * (k - 1));
    }
}

void NameEntryScene::OnResetClicked(Controls::Control*)
{
    // Reset puts back DefaultGivenName rather than an empty field, and leaves the field ready for
    // typing.
    m_entry.ClearText();
    m_entry.SetEnteredText(DefaultGivenName);
    m_entry.SetActive(true);
}

void NameEntryScene::OnTextClicked(Controls::Control*) { m_entry.SetActive(true); }

void NameEntryScene::OnKeyUp(int key)
{
    // Enter ends editing only when there is text; with an empty field, editing continues.
    if (IsEnterKey(key) && m_entry.IsActive() && !m_entry.GetEnteredText().empty())
        m_entry.SetActive(false);
}

void NameEntryScene::OnLeftButtonDown(const Utility::Point* cursor)
{
    Scene::OnLeftButtonDown(cursor);
    // The field takes a press only once the screen has come in and until a
    // name is accepted: while the pictures slide in or the circles play,
    // editing stays off and text input with it.
    if (m_phase == Entry)
        m_entry.OnLeftButtonDown(cursor);
}

void NameEntryScene::Back(Controls::Control*)
{
    // Leaving goes back to the calling scene, or to the title when there is none.
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->ReturnSceneOrTitle(this);
}

} // namespace Scenes
