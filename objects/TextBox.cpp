/*
 * A message window that loads a window layout and an optional overlay, looks up the text box
 * setting whose Type matches the object's name, and places a body text and a name plate inside it.
 * A state (shown, opening, closing, hidden) moves the window by sliding or fading. Update advances
 * that animation one step per frame, and SetState starts it. The faces on four object layers fade
 * in step with the window, and the toolbar buttons follow its state. The scenario `source`
 * supplies the play mode, state id, object manager and pending toolbar command, and receives each
 * finished page as a backlog line. Tips areas link hit rectangles to body letters by index, so
 * only letters already revealed respond to the cursor.
 */
#include "objects/TextBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "controls/Accessory.h"
#include "controls/Button.h"
#include "controls/ControlEvent.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "input/InputManager.h"
#include "input/MouseDecorater.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "objects/ScenarioStateSource.h"
#include "objects/TextMarkup.h"
#include "platform/Clock.h"

namespace Objects {

namespace {

// "フェイス下", "フェイス上", "上フェイス下", "上フェイス上".
constexpr int kFaceLayers[] = {17, 18, 21, 22};
// Alpha moved per frame in fade mode. From 0 it takes 16 frames to reach 255, because the 16th
// step gives 256 and std::min clamps it.
constexpr int kFadeStep = 16;
// Marks a toolbar command whose press has started but not finished. Click replaces it with the
// button's name only while this mark still stands.
constexpr const char* kDeciding = "_diciding_";

// An empty suffix always matches. For example, "btn_skip" ends with "_skip".
bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

TextBox::TextBox() = default;

// Detaches from the gain callbacks so none reach a destroyed box.
TextBox::~TextBox()
{
    if (auto* sounds = Audio::SoundManager::GetInstance())
        sounds->RemoveGainListener(this);
}

// The skip and auto indicators are hidden only when a setting matching this object's name was
// found and applied.
void TextBox::Create(const std::string& layoutName, const std::string& overlayName)
{
    CreateParts(layoutName, overlayName);
    if (FindSetting(name, layoutName))
        HideModeIndicators();
}

// Clears the per-page data before loading. The overlay starts hidden whether or not one was
// loaded; Update shows it once the body is fully revealed.
void TextBox::CreateParts(const std::string& layoutName, const std::string& overlayName)
{
    body.Initialize();
    namePlate.Initialize();
    pageScriptFile.clear();
    tipsKey.clear();
    speakerName.clear();
    pageVoice.clear();
    endedVoice.clear();
    pageScriptLine = 0;
    m_pageKeyed = false;
    tipsAreas.clear();
    windowLayout.Load(layoutName);
    windowLayout.RestartAccessoryAnimations();
    if (!overlayName.empty()) {
        overlayLayout.Load(overlayName);
        overlayLayout.RestartAccessoryAnimations();
    }
    overlayLayout.visible = 0;
    state = TextBoxShown;
    animationStep = 0;
    heroineSpeaker = 0;
}

void TextBox::HideModeIndicators()
{
    SetChildrenVisibleBySuffix("_skip", 0);
    SetChildrenVisibleBySuffix("_auto", 0);
}

// The first item whose Type matches wins. Its copy in m_setting is what SetName later checks for
// centering. With no match, nothing is applied and m_setting is left as it was.
bool TextBox::FindSetting(const std::string& type, const std::string& layoutName)
{
    if (const auto* settings = Setting::SettingManager::GetInstance()) {
        for (const Setting::TextBoxItem& item : settings->TextBox.TextBox) {
            if (item.Type == type) {
                m_setting = item;
                ApplySetting(item);
                return true;
            }
        }
        if (settings->System.DebugWindow != 0)
            Debug::DebugManager::LogF("%s textbox initialize error(%s)", type.c_str(), layoutName.c_str());
    }
    return false;
}

// Positions are set before FitBodyToWindow, which measures from body.x and body.y. HideImmediately
// comes last, so a freshly set up box starts hidden.
void TextBox::ApplySetting(const Setting::TextBoxItem& item)
{
    withShadow = item.Font.WithShadow;
    withLine = item.Font.WithLine;
    body.x = static_cast<float>(item.TextPosition.X);
    body.y = static_cast<float>(item.TextPosition.Y);
    namePlate.x = static_cast<float>(item.NamePosition.X);
    namePlate.y = static_cast<float>(item.NamePosition.Y);

    body.fontSpec = MakeFontSpec(item.Font.Name, item.Font.Size);
    body.PushColor(static_cast<uint32_t>(item.Font.ForeColor));
    body.shadowColor = static_cast<uint32_t>(item.Font.ShadowColor);
    body.lineColor = static_cast<uint32_t>(item.Font.LineColor);
    body.withShadow = item.Font.WithShadow;
    body.withLine = item.Font.WithLine;

    nameFontSpec = MakeFontSpec(item.NameFont.Name, item.NameFont.Size);
    nameColor = static_cast<uint32_t>(item.NameFont.ForeColor);
    // The plate is outlined like the body, whatever the name font says.
    namePlate.shadowColor = static_cast<uint32_t>(item.Font.ShadowColor);
    namePlate.lineColor = static_cast<uint32_t>(item.Font.LineColor);
    namePlate.withShadow = item.Font.WithShadow;
    namePlate.withLine = item.Font.WithLine;

    BindToolbarButtons();
    FitBodyToWindow();
    HideImmediately();
}

void TextBox::FitBodyToWindow()
{
    // The window's frame is everything its layout holds. Across a line the
    // body's near margin also holds the speaker's face, which the far side
    // does not: the lines end as far inside the far edge as the body stands
    // inside the frame's top, the window's own margin (down a column, as
    // far as they begin inside its near edge).
    const LayoutObject::Span frame = windowLayout.ChildrenSpan(body.vertical != 0);
    // -1 makes ExtentInside mirror the near margin. For example, with frame low 0, high 1280,
    // body.x 100, body.y 40 and frame.top 0, farMargin is 40, so the extent is 1280 - 40 - 100 =
    // 1140.
    const int farMargin = body.vertical != 0 ? -1 : static_cast<int>(body.y) - frame.top;
    // A layout with no children gives 0, so the body never wraps.
    body.wrapExtent = frame.any ? Text::ExtentInside(frame.low, frame.high - frame.low,
                                                     static_cast<int>(body.vertical != 0 ? body.y : body.x), farMargin)
                                : 0;
}

void TextBox::BindToolbarButtons()
{
    for (Object* child : windowLayout.GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button == nullptr)
            continue;
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::ClickStarted, Controls::Bind(this, &TextBox::OnToolbarClickStarted));
        button->SetEventHandler(Controls::Click, Controls::Bind(this, &TextBox::OnToolbarClick));
    }
}

// Claims only an empty pending command, so a command already queued is not replaced by the mark.
void TextBox::OnToolbarClickStarted(Controls::Control* /*sender*/)
{
    std::string* command = source != nullptr ? source->GetPendingToolbarCommand() : nullptr;
    if (command != nullptr && command->empty())
        *command = kDeciding;
}

// Only a command still holding the mark takes the sender's name. A press that started while
// another command was pending leaves that command alone.
void TextBox::OnToolbarClick(Controls::Control* sender)
{
    std::string* command = source != nullptr ? source->GetPendingToolbarCommand() : nullptr;
    if (command != nullptr && *command == kDeciding && sender != nullptr)
        *command = sender->name;
}

// For example, "A%B" shows "A", and "%B" shows "%B". The plate always draws with shadow and
// outline on, in the name colour.
void TextBox::SetName(const std::string& speaker)
{
    speakerName = speaker;
    // "name%reading": the plate shows the name; a leading "%" is shown whole.
    std::string shown = speaker;
    const size_t mark = speaker.find('%');
    if (mark != std::string::npos && mark != 0)
        shown = speaker.substr(0, mark);
    namePlate.SetText(shown, nameFontSpec, nameColor, 1, 1, nameColor, namePlate.shadowColor, namePlate.lineColor);
    // Runs after layout because centering shifts every letter left by half the measured width.
    if (m_setting && m_setting->IsNameCentering != 0)
        namePlate.CenterHorizontally();
}

// With no source the window always animates. Play modes 2 and 3 skip the animation, except in
// state id 4.
bool TextBox::OpensAtOnce() const
{
    if (source == nullptr)
        return false;
    const int mode = source->GetPlayMode();
    return (mode == 2 || mode == 3) && source->GetStateId() != 4;
}

void TextBox::SetState(int newState)
{
    state = newState;
    switch (newState) {
    case TextBoxShown:
        alpha = 255;
        x = 0.0f;
        y = 0.0f;
        break;
    case TextBoxOpening:
        if (OpensAtOnce()) {
            // ShowImmediately stores TextBoxShown, replacing the opening state stored just above.
            ShowImmediately();
            visible = 1;
        } else {
            BeginOpening();
        }
        break;
    case TextBoxClosing:
        if (OpensAtOnce())
            HideImmediately();
        else
            BeginClosing();
        break;
    case TextBoxHidden:
        x = 0.0f;
        // Kept kSlideDistance below, which is where a slide-in starts.
        y = static_cast<float>(kSlideDistance);
        HideFaces();
        break;
    default:
        break;
    }
}

// In fade mode alpha is left as it is, so FadeInStep climbs from wherever the window stands.
void TextBox::BeginOpening()
{
    if (slideMode == 1) {
        slideCurve.Setup(2, static_cast<float>(kSlideDistance), kSlideSteps);
        alpha = 255;
    }
    SetFacesFadeAll(34, 1);
    visible = 1;
}

// Buttons are disabled at once so nothing can be pressed while the window leaves.
void TextBox::BeginClosing()
{
    if (slideMode == 1)
        slideCurve.Setup(1, static_cast<float>(kSlideDistance), kSlideSteps);
    SetFacesFadeAll(10, 3);
    SetButtonsEnabled(0);
}

void TextBox::ShowImmediately()
{
    if (slideMode == 1)
        ShowSlidIn();
    else
        ShowFadedIn();
    visible = 1;
}

void TextBox::HideImmediately()
{
    if (slideMode == 1)
        HideSlidOut();
    else
        HideFadedOut();
}

void TextBox::ShowSlidIn()
{
    x = 0.0f;
    y = 0.0f;
    state = TextBoxShown;
    SetFacesShownAll(0, 255);
    alpha = 255;
    SetButtonsEnabled(1);
    locked = 0;
}

void TextBox::HideSlidOut()
{
    x = 0.0f;
    y = static_cast<float>(kSlideDistance);
    state = TextBoxHidden;
    SetFacesShownAll(3, 0);
    SetButtonsEnabled(0);
}

void TextBox::ShowFadedIn()
{
    state = TextBoxShown;
    alpha = 255;
    SetFacesShownAll(0, 255);
    SetButtonsEnabled(1);
    locked = 0;
}

void TextBox::HideFadedOut()
{
    state = TextBoxHidden;
    alpha = 0;
    SetFacesShownAll(3, 0);
    SetButtonsEnabled(0);
}

// Runs kSlideSteps + 1 frames, with animationStep going from 0 to kSlideSteps. On the last frame
// it resets to 0 so the next animation starts fresh.
void TextBox::SlideInStep()
{
    const float v = slideCurve.GetValue(animationStep);
    x = 0.0f;
    y = std::trunc(static_cast<float>(kSlideDistance) - v);
    if (animationStep + 1 > kSlideSteps) {
        state = TextBoxShown;
        SetButtonsEnabled(1);
        animationStep = 0;
        locked = 0;
    } else {
        ++animationStep;
    }
}

// Uses the curve value directly as the offset. Buttons stay disabled from BeginClosing.
void TextBox::SlideOutStep()
{
    x = 0.0f;
    y = std::trunc(slideCurve.GetValue(animationStep));
    if (animationStep + 1 > kSlideSteps) {
        state = TextBoxHidden;
        animationStep = 0;
    } else {
        ++animationStep;
    }
}

void TextBox::FadeInStep()
{
    alpha = std::min(255, alpha + kFadeStep);
    if (alpha >= 255) {
        state = TextBoxShown;
        SetButtonsEnabled(1);
        locked = 0;
    }
}

void TextBox::FadeOutStep()
{
    // Clamps at 0. From 255 the 16th step would give -1, which becomes 0 and ends the fade.
    alpha = alpha - kFadeStep > 0 ? alpha - kFadeStep : 0;
    if (alpha == 0)
        state = TextBoxHidden;
}

// Empty when there is no source or no object manager.
std::vector<Object*> TextBox::FaceLayerObjects(int faceLayer) const
{
    std::vector<Object*> found;
    if (ObjectManager* objects = source != nullptr ? source->GetObjectManager() : nullptr)
        objects->GetLayerObjects(faceLayer, found);
    return found;
}

// Characters already leaving, and accessories in fadeMode 2, keep their own fade instead of being
// redirected.
void TextBox::SetFacesFade(int step, int faceLayer, int faceState)
{
    for (Object* object : FaceLayerObjects(faceLayer)) {
        if (auto* face = dynamic_cast<Character*>(object)) {
            if (face->state != Character::Leaving) {
                face->state = faceState;
                face->fadeStep = step;
            }
        } else if (auto* accessory = dynamic_cast<Controls::Accessory*>(object)) {
            if (accessory->fadeMode != 2) {
                accessory->fadeMode = faceState;
                accessory->fadeStep = step;
            }
        }
    }
}

// Only Characters take an immediate state and alpha; accessories on the layer are untouched.
void TextBox::SetFacesShown(int faceLayer, int faceState, int faceAlpha)
{
    for (Object* object : FaceLayerObjects(faceLayer)) {
        auto* face = dynamic_cast<Character*>(object);
        if (face != nullptr && face->state != Character::Leaving) {
            face->state = faceState;
            face->alpha = faceAlpha;
        }
    }
}

void TextBox::SetFacesFadeAll(int step, int faceState)
{
    for (int faceLayer : kFaceLayers)
        SetFacesFade(step, faceLayer, faceState);
}

void TextBox::SetFacesShownAll(int faceState, int faceAlpha)
{
    for (int faceLayer : kFaceLayers)
        SetFacesShown(faceLayer, faceState, faceAlpha);
}

// Every button takes `flag` except tbU_JUMP, which follows the choice state and the preference.
void TextBox::SetButtonsEnabled(int flag)
{
    for (Object* child : windowLayout.GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button == nullptr)
            continue;
        if (button->name == "tbU_JUMP") {
            // Jumping is never offered while a choice is open, nor when the
            // player switched it off, whatever the box's state.
            const auto* preference = Variable::Preference::GetInstance();
            if (source != nullptr && source->IsChoiceOpen())
                button->enabled = 0;
            else
                button->enabled = preference != nullptr ? preference->jumpmode : 0;
        } else {
            button->enabled = flag;
        }
    }
}

// Runs at the end of every Update, after any SetButtonsEnabled. The four save and load buttons are
// therefore enabled only in state ids 4 and 5, whatever the window's state.
void TextBox::FollowSaveState()
{
    if (source == nullptr)
        return;
    const int id = source->GetStateId();
    const int flag = id == 4 || id == 5 ? 1 : 0;
    for (const char* buttonName : {"tbD_SAVE", "tbU_QSAVE", "tbD_LOAD", "tbU_QLOAD"})
        if (Controls::Button* button = FindButton(buttonName))
            button->enabled = flag;
}

// The first child Button with that name, or null.
Controls::Button* TextBox::FindButton(std::string_view buttonName) const
{
    for (Object* child : windowLayout.GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button != nullptr && button->name == buttonName)
            return button;
    }
    return nullptr;
}

// A checked toggle also returns to its normal look. An unchecked one keeps its state.
void TextBox::ReleaseToggle(std::string_view buttonName)
{
    if (Controls::Button* button = FindButton(buttonName)) {
        if (button->checked == 1)
            button->state = Controls::Normal;
        button->checked = 0;
    }
}

void TextBox::SetChildrenVisibleBySuffix(std::string_view suffix, int flag)
{
    for (Object* child : windowLayout.GetChildren())
        if (EndsWith(child->name, suffix))
            child->visible = flag;
}

void TextBox::SetMonologueBaseVisible(int flag)
{
    if (name != "monologue")
        return;
    if (Object* base = windowLayout.FindChild("monologue_base"))
        base->visible = flag;
}

// Stored in the window's coordinates by adding the body's offset. For example, a letter spanning y
// 0 to 30 with body.y 100 gives top 100 and bottom 122.
void TextBox::AddTipsArea(int left, int top, int right, int bottom, size_t letterIndex)
{
    if (tipsKey.empty())
        return;
    const int bx = static_cast<int>(body.x);
    const int by = static_cast<int>(body.y);
    // The link stops short of the line below, so stacked links stay apart.
    tipsAreas.emplace(letterIndex, TipsArea{tipsKey, left + bx, top + by, right + bx, bottom + by - 8});
}

void TextBox::AddTipsLetter(size_t letterIndex)
{
    const TextLetter* letter = body.GetLetter(letterIndex);
    if (tipsKey.empty() || letter == nullptr)
        return;
    AddTipsArea(letter->x, letter->y, letter->x + letter->GetWidth(), letter->y + letter->GetHeight(), letterIndex);
}

// Rectangles include their left and top edges and exclude their right and bottom. A hit also
// switches the cursor to a hand, and Update calls this every frame for that reason.
const TipsArea* TextBox::TipsAreaAt(Utility::Point point) const
{
    if (state != TextBoxShown)
        return nullptr;
    // Only letters already released: the revealed count is how many there are.
    const size_t released = body.revealedCount > 0 ? static_cast<size_t>(body.revealedCount) : 0;
    for (const auto& [index, area] : tipsAreas) {
        // Stops at the first unreleased letter, which relies on the areas being visited in rising
        // letter order.
        if (index >= released)
            break;
        if (point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom) {
            if (auto* decorater = Input::MouseDecorater::GetInstance())
                decorater->SetCursorKind(Input::MouseDecorater::Hand);
            return &area;
        }
    }
    return nullptr;
}

// Once the voice has ended, later callbacks are ignored until Reset clears voiceEnded. A position
// of -1 marks the end and starts the source's wait clock.
void TextBox::OnGain(uint16_t /*level*/, int32_t position)
{
    if (voiceEnded == 1)
        return;
    if (position == -1) {
        voiceEnded = 1;
        if (source != nullptr)
            source->SetWaitStart(Platform::TimeGetTime());
    } else {
        voiceEnded = 0;
    }
}

// Only windows whose name contains "dialogue" record a voice, falling back to the voice that
// ended. The heroine flag and ended voice are cleared for the next page.
void TextBox::OnPageEnd()
{
    BacklogLine line;
    line.text = body.text;
    if (name.find("dialogue") != std::string::npos)
        line.voice = !pageVoice.empty() ? pageVoice : endedVoice;
    if (name == "monologue" || name == "mobilephone")
        line.speaker = "__monologue__";
    else if (heroineSpeaker == 1)
        line.speaker = "%name%";
    else
        line.speaker = speakerName;
    line.scriptFile = pageScriptFile;
    line.line = pageScriptLine;
    if (source != nullptr)
        source->OnPageEnd(line);
    heroineSpeaker = 0;
    endedVoice.clear();
}

// The first Text line keyed on a page fixes its script line. Other kinds overwrite it on each
// call. The line is also copied into PlayData.
void TextBox::KeyPage(PageLineKind kind, int line)
{
    if (kind == PageLineKind::Text && m_pageKeyed)
        return;
    m_pageKeyed = true;
    pageScriptLine = line;
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->scriptLine = line;
}

// Gain callbacks are dropped here too, so a voice still playing cannot mark the next page as
// ended.
void TextBox::Reset()
{
    body.Clear();
    namePlate.Clear();
    speakerName.clear();
    tipsKey.clear();
    pageVoice.clear();
    endedVoice.clear();
    tipsAreas.clear();
    voiceEnded = 0;
    m_pageKeyed = false;
    if (auto* sounds = Audio::SoundManager::GetInstance())
        sounds->RemoveGainListener(this);
    overlayLayout.visible = 0;
    heroineSpeaker = 0;
}

void TextBox::Finalize()
{
    if (auto* sounds = Audio::SoundManager::GetInstance())
        sounds->RemoveGainListener(this);
    body.Finalize();
    namePlate.Finalize();
    windowLayout.Finalize();
    overlayLayout.Finalize();
    tipsKey.clear();
    tipsAreas.clear();
}

// The body reveals letters only while the window is fully shown. The overlay appears once every
// letter has faded in and at least one exists.
void TextBox::Update()
{
    if (visible != 1)
        return;
    windowLayout.Update();
    overlayLayout.Update();
    if (state == TextBoxShown)
        body.Update();
    namePlate.Update();
    if (state == TextBoxOpening) {
        if (slideMode == 1)
            SlideInStep();
        else
            FadeInStep();
    } else if (state == TextBoxClosing) {
        if (slideMode == 1)
            SlideOutStep();
        else
            FadeOutStep();
    }
    if (const auto* input = Input::InputManager::GetInstance())
        TipsAreaAt(input->GetCursorPosition());
    overlayLayout.visible = body.IsRevealed() && body.revealedCount > 0 ? 1 : 0;
    FollowSaveState();
}

void TextBox::Draw()
{
    if (visible != 1)
        return;
    // Passed down so the layouts, body and plate all slide with the window.
    const glm::mat4 world = LocalTransform(nullptr);
    windowLayout.alpha = alpha;
    windowLayout.DrawWithTransform(&world);
    if (state == TextBoxShown)
        body.DrawWithTransform(&world);
    if (overlayLayout.visible == 1) {
        overlayLayout.alpha = alpha;
        overlayLayout.DrawWithTransform(&world);
    }
    // The plate's letters take the window's alpha each frame, overriding any fade of their own.
    // The body's letters keep theirs.
    for (auto& letter : namePlate.letters)
        letter->SetAlpha(alpha);
    namePlate.DrawWithTransform(&world);
}

// Mouse input goes only to the window layout, where the toolbar buttons live.
void TextBox::OnLeftButtonDown(const Utility::Point* cursor)
{
    windowLayout.OnLeftButtonDown(cursor);
}

void TextBox::OnLeftButtonUp(const Utility::Point* cursor)
{
    windowLayout.OnLeftButtonUp(cursor);
}

void TextBox::OnMouseMove(const Utility::Point* cursor)
{
    windowLayout.OnMouseMove(cursor);
}

} // namespace Objects
