/*
 * Runs a choice list through FadingIn, Waiting, FadingOut and Finished. Create finalizes any
 * earlier list, loads the layout made for the choice count, builds a SelectBoxParts for each
 * placeholder found, moves the box there and binds its button's ClickStarted and Click to
 * OnBoxClicked. A click, or Enter on the cursor box, sets cursor and decidePending. The next
 * Update turns that into the fade-out, and FadeOutStep finalizes everything and reports Finished
 * with cursor as the choice. Pointer and key input reach the boxes only while Waiting.
 */
#include "objects/SelectObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/SelectBoxParts.h"
#include "objects/Text.h"
#include "util/StringUtility.h"

namespace Objects {

// Button names carry a 1-based box number that NumberIn reads back, so "adv_select3" becomes
// cursor 2.
const char* const SelectObject::LayoutNameFormat = "ADV_select%d";
const char* const SelectObject::PlaceholderNameFormat = "adv_select_box%d";
const char* const SelectObject::ButtonNameFormat = "adv_select%d";

namespace {

constexpr uint32_t kDimColor = 0xFFA0A0A0u;
constexpr uint32_t kLightColor = 0xFFFFFFFFu;

} // namespace

// The list starts hidden and transparent; only Create makes it visible.
SelectObject::SelectObject()
{
    alpha = 0;
    visible = 0;
}

SelectObject::~SelectObject()
{
    DeleteBoxes();
}

void SelectObject::Initialize()
{
    // Only the pending flag is reset here; state, cursor and boxes come from Create.
    decidePending = 0;
}

void SelectObject::DeleteBoxes()
{
    // Swapping first empties the member vector before any box is finalized, so the list never
    // holds a pointer to a deleted box.
    std::vector<SelectBoxParts*> old;
    old.swap(boxes);
    for (SelectBoxParts* box : old) {
        box->Finalize();
        delete box;
    }
}

void SelectObject::Finalize()
{
    DeleteBoxes();
    layout.Finalize();
}

// Matches the part of format before "%d" as a prefix and reads the decimal number after it. For
// example, "adv_select12" with "adv_select%d" gives a prefix length of 10, the digits "12" and the
// result 12.
int SelectObject::NumberIn(const std::string& name, const char* format)
{
    const char* const mark = std::strstr(format, "%d");
    if (mark == nullptr)
        return -1;
    const size_t prefix = static_cast<size_t>(mark - format);
    // The name must be longer than the prefix, so a bare "adv_select" gives -1.
    if (name.size() <= prefix || name.compare(0, prefix, format, prefix) != 0)
        return -1;
    const char* digits = name.c_str() + prefix;
    // Requiring a digit here stops strtol from accepting a leading sign or white space.
    if (*digits < '0' || *digits > '9')
        return -1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    // The cap keeps the long inside int range. Characters after the digits are not checked, so
    // "adv_select3x" gives 3.
    if (number > 1000000)
        return -1;
    return static_cast<int>(number);
}

void SelectObject::PlayOpenSound(const std::string& name)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (name.empty() || sounds == nullptr)
        return;
    // The sound plays only when its load succeeds.
    if (sounds->Load(name, Audio::Se, false, true))
        sounds->Play(name, false);
}

// Builds the name from the choice count, so three choices look for "ADV_select3". With packing on,
// presence is checked in the archive as "Layout/ADV_select3.qvlay"; otherwise the file manager
// searches its layout folder.
void SelectObject::LoadLayout(int count)
{
    const std::string name = Utility::FormatNumbered(LayoutNameFormat, count);
    bool present = false;
    const auto* settings = Setting::SettingManager::GetInstance();
    const auto* packed = IO::PackedFileManager::GetInstance();
    if (settings != nullptr && settings->System.Pack != 0 && packed != nullptr)
        present = packed->HasArchive("Layout/" + name + ".qvlay");
    else if (const auto* files = IO::FileManager::GetInstance())
        present = !files->FindResource(IO::FolderKind::Layout, name + ".qvlay").empty();
    // A game without a layout for this many choices falls back to the
    // unformatted name; the layout logs it when that is missing too, so the
    // name looked for is logged here.
    if (!present)
        Debug::DebugManager::LogF("select layout not found(%s)\n", name.c_str());
    // When the numbered layout is missing, the format string itself is loaded as the layout name.
    layout.Load(present ? name : std::string(LayoutNameFormat));
    // The layout starts transparent; DrawWithTransform copies the list's alpha into it on each
    // frame.
    layout.alpha = 0;
}

void SelectObject::Create(const std::vector<std::string>& choices)
{
    // A list created again starts from nothing: the old boxes and the old
    // layout's children would otherwise stay under the new ones.
    Finalize();
    // A list that is created again fades in from 0, with the first box under the cursor.
    visible = 1;
    alpha = 0;
    state = FadingIn;
    decidePending = 0;
    cursor = 0;
    LoadLayout(static_cast<int>(choices.size()));

    // n counts the kept boxes plus one, not the choices: a skipped choice leaves n unchanged, so
    // the next choice takes that placeholder. For example, with choices A, B and C where B's box
    // has no button, A sits at placeholder 1 as "adv_select1" and C at placeholder 2 as
    // "adv_select2". As a result, button number n always names boxes[n-1].
    int n = 1;
    for (const std::string& choice : choices) {
        const Object* place = layout.FindChild(Utility::FormatNumbered(PlaceholderNameFormat, n));
        if (place == nullptr)
            continue;
        auto* box = new SelectBoxParts();
        box->choiceText = choice;
        box->Initialize();
        Controls::Control* button = box->GetButton();
        if (button == nullptr) {
            // Nothing could ever choose this box, and Enter on it would do
            // nothing: leave it out rather than show a dead choice.
            Debug::DebugManager::LogF("select box has no button.(%s)\n", SelectBoxParts::BoxLayoutName);
            box->Finalize();
            delete box;
            continue;
        }
        // The box itself stays at the origin. Moving its children by the placeholder's position
        // keeps button hit tests in screen coordinates.
        box->MoveBy(static_cast<int>(place->x), static_cast<int>(place->y));
        boxes.push_back(box);
        // The renaming follows push_back, so the number in the name equals the box's index plus
        // one, which is what OnBoxClicked relies on.
        button->name = Utility::FormatNumbered(ButtonNameFormat, n);
        button->SetEventHandler(Controls::ClickStarted, Controls::Bind(this, &SelectObject::OnBoxClicked));
        // A button without a click effect raises only Click; without this the
        // choice would never be reported and the scenario would wait for good.
        button->SetEventHandler(Controls::Click, Controls::Bind(this, &SelectObject::OnBoxClickFinished));
        ++n;
    }

    if (boxes.empty()) {
        // Nothing to choose from: finish at once with the first index so the
        // scenario goes on instead of waiting for a choice that cannot come.
        Debug::DebugManager::LogF("select object has no choice box.(%d choices, %s); the first case is taken: %s\n",
                                  static_cast<int>(choices.size()),
                                  Utility::FormatNumbered(LayoutNameFormat, static_cast<int>(choices.size())).c_str(),
                                  choices.empty() ? "" : choices.front().c_str());
        // Releases the layout loaded above. Hiding the list makes Update and Draw return early,
        // and the scenario reads cursor 0.
        layout.Finalize();
        visible = 0;
        state = Finished;
        cursor = 0;
        return;
    }

    if (const auto* settings = Setting::SettingManager::GetInstance())
        PlayOpenSound(settings->System.SelectBoxSe);
    // One update runs at once, so alpha is already FadeStep and the first box is highlighted
    // before the first draw.
    Update();
}

void SelectObject::OnBoxClicked(Controls::Control* sender)
{
    if (sender == nullptr)
        return;
    // For example, "adv_select2" with three boxes gives cursor 1. A number outside 1 to the box
    // count leaves everything unchanged.
    const int k = NumberIn(sender->name, ButtonNameFormat);
    if (k < 1 || k > static_cast<int>(boxes.size()))
        return;
    cursor = k - 1;
    decidePending = 1;
    if (auto* input = Input::InputManager::GetInstance())
        input->inputAvailable = 0;
}

void SelectObject::OnBoxClickFinished(Controls::Control* sender)
{
    // After ClickStarted the decision is already pending or made; only a
    // button that raised nothing before its Click gets here while waiting.
    if (state != Waiting || decidePending != 0)
        return;
    OnBoxClicked(sender);
}

// The fade-out starts; cursor keeps the chosen index.
void SelectObject::Decide()
{
    StartFadeOut();
}

void SelectObject::StartFadeOut()
{
    state = FadingOut;
}

bool SelectObject::IsFinished() const
{
    return state == Finished;
}

// The step that reaches 255 also switches to Waiting. From 0 that takes 26 updates: 10, 20, up to
// 250, then 255.
int SelectObject::FadeInStep()
{
    const bool done = alpha + FadeStep >= 255;
    alpha = std::min(255, alpha + FadeStep);
    return done ? Waiting : FadingIn;
}

int SelectObject::WaitStep()
{
    return Waiting;
}

// From 255 it takes 25 updates to reach 5. Because 5 is not above FadeStep, the next update hides
// the list, finalizes the boxes and the layout, and returns Finished.
int SelectObject::FadeOutStep()
{
    if (alpha > FadeStep) {
        alpha -= FadeStep;
        return FadingOut;
    }
    // Hiding the list before Finalize makes later updates and draws return early while the boxes
    // are gone.
    visible = 0;
    Finalize();
    alpha = 0;
    return Finished;
}

void SelectObject::DimText(Text* text)
{
    if (text != nullptr)
        text->SetColor(kDimColor);
}

void SelectObject::LightText(Text* text)
{
    if (text != nullptr)
        text->SetColor(kLightColor);
}

void SelectObject::DimBox(Object* object)
{
    if (object == nullptr)
        return;
    // All four corner colours are set, so the whole object is tinted evenly.
    object->colorLeftTop = object->colorLeftBottom = object->colorRightTop = object->colorRightBottom = kDimColor;
}

void SelectObject::LightBox(Object* object)
{
    if (object == nullptr)
        return;
    object->colorLeftTop = object->colorLeftBottom = object->colorRightTop = object->colorRightBottom = kLightColor;
}

void SelectObject::Update()
{
    if (visible != 1)
        return;
    // A decision made since the last update becomes FadingOut before the switch, so the first
    // FadeOutStep runs in this same update.
    if (decidePending == 1) {
        Decide();
        decidePending = 0;
    }
    int next = state;
    switch (state) {
    case FadingIn: next = FadeInStep(); break;
    case Waiting: next = WaitStep(); break;
    case FadingOut: next = FadeOutStep(); break;
    default: break;
    }
    layout.Update();
    for (SelectBoxParts* box : boxes)
        box->Update();
    if (decidePending != 1)
        Highlight();
    // The state returned by the step is stored only after the layout and the boxes have updated.
    state = next;
}

void SelectObject::Highlight()
{
    // The cursor box's button is checked when it is a Button and its text is lit; every other box
    // is unchecked and dimmed.
    for (size_t i = 0; i < boxes.size(); ++i) {
        const bool current = static_cast<int>(i) == cursor;
        if (auto* button = dynamic_cast<Controls::Button*>(boxes[i]->GetButton()))
            button->SetChecked(current ? 1 : 0);
        if (current)
            LightText(&boxes[i]->GetText());
        else
            DimText(&boxes[i]->GetText());
    }
}

void SelectObject::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1)
        return;
    // The list's alpha is pushed into the layout and into every box on each frame, which is how
    // the fades reach them.
    layout.alpha = alpha;
    layout.DrawWithTransform(parent);
    for (SelectBoxParts* box : boxes) {
        box->alpha = alpha;
        box->Draw();
    }
}

void SelectObject::OnKeyDown(int key)
{
    if (state != Waiting || boxes.empty())
        return;
    const int count = static_cast<int>(boxes.size());
    switch (key) {
    case Input::DIK_RETURN:
    case Input::DIK_NUMPADENTER: {
        if (cursor < 0 || cursor >= count)
            return;
        Controls::Control* button = boxes[static_cast<size_t>(cursor)]->GetButton();
        // A Button goes through its own Click. Any other control raises ClickStarted directly, the
        // event that Create bound to OnBoxClicked.
        if (auto* image = dynamic_cast<Controls::Button*>(button))
            image->Click();
        else if (button != nullptr)
            button->RaiseEvent(Controls::ClickStarted);
        break;
    }
    case Input::DIK_UP:
    case Input::DIK_LEFT:
        // Wraps from the first box to the last. With 3 boxes, cursor 0 becomes 2 and cursor 2
        // becomes 1; an out-of-range cursor of 5 first clamps to 3 and becomes 2.
        cursor = cursor <= 0 ? count - 1 : std::min(cursor, count) - 1;
        break;
    case Input::DIK_RIGHT:
    case Input::DIK_DOWN:
        // Wraps from the last box to 0, and a negative cursor also goes to 0.
        cursor = cursor >= count - 1 || cursor < 0 ? 0 : cursor + 1;
        break;
    default: break;
    }
}

void SelectObject::OnLeftButtonDown(const Utility::Point* point)
{
    // Presses reach the boxes only while Waiting, not during the fades.
    if (state != Waiting)
        return;
    for (SelectBoxParts* box : boxes)
        box->OnLeftButtonDown(point);
}

void SelectObject::OnLeftButtonUp(const Utility::Point* point)
{
    if (state != Waiting)
        return;
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->OnLeftButtonUp(point);
}

void SelectObject::OnMouseMove(const Utility::Point* point)
{
    if (state != Waiting)
        return;
    for (size_t i = 0; i < boxes.size(); ++i) {
        SelectBoxParts* box = boxes[i];
        box->OnMouseMove(point);
        const Controls::Control* button = box->GetButton();
        if (button == nullptr || !button->HitTest(point))
            continue;
        // The cursor follows the button under the pointer; when buttons overlap, the later box
        // wins. A name with no number gives -1 and leaves the cursor unchanged.
        const int k = NumberIn(button->name, ButtonNameFormat);
        if (k - 1 >= 0)
            cursor = k - 1;
    }
}

} // namespace Objects
