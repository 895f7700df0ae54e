#include "objects/SelectBoxParts.h"

#include "data/SettingManager.h"
#include "objects/TextLetter.h"

namespace Objects {

const char* const SelectBoxParts::BoxLayoutName = "ADV_select_Box";
const char* const SelectBoxParts::TextChildName = "adv_select_textbox";
const char* const SelectBoxParts::ButtonNamePart = "adv_select";

namespace {

std::string TrimWhiteSpace(const std::string& s)
{
    const char* const space = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

} // namespace

SelectBoxParts::SelectBoxParts() = default;

SelectBoxParts::~SelectBoxParts()
{
    text.Clear();
    layout.Finalize();
}

void SelectBoxParts::Initialize()
{
    InitializeWithLayout(BoxLayoutName);
}

void SelectBoxParts::InitializeWithLayout(const std::string& layoutName)
{
    // A box whose layout cannot be read still shows its text; the layout has
    // logged why.
    layout.Load(layoutName);
    layout.alpha = 0;
    layout.visible = 1;
    // The children take the box's alpha when the layout is drawn, and a
    // button applies it at its next update: starting them at 0 keeps the
    // first frame of a fade-in from showing them opaque.
    for (Object* child : layout.GetChildren())
        child->alpha = 0;
    if (const Object* place = layout.FindChild(TextChildName)) {
        text.x = place->x;
        text.y = place->y;
    }
    // A caption wraps inside its own box, as far from the box's right edge as
    // it stands from its left, and never runs into the next box.
    const LayoutObject::Span box = layout.ChildrenSpan(false, TextChildName);
    text.wrapExtent = box.any ? Text::ExtentInside(box.low, box.high - box.low, static_cast<int>(text.x)) : 0;
    text.Clear();
    if (choiceText.empty())
        return;
    const auto* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return;
    // Face and size are the choice font's; every colour and switch is the
    // history's word font, so choices read like the log's words.
    const Setting::SettingFont& face = settings->Select.Font;
    const Setting::SettingFont& look = settings->History.WordFont;
    const auto fore = static_cast<uint32_t>(look.ForeColor);
    text.SetText(TrimWhiteSpace(choiceText), Text::SettingFontSpec(face), fore, look.WithShadow,
                 look.WithLine, fore, static_cast<uint32_t>(look.ShadowColor), static_cast<uint32_t>(look.LineColor));
    for (size_t i = 0; i < text.GetLetterCount(); ++i)
        text.GetLetter(i)->SetAlpha(0);
    text.visible = 1;
}

void SelectBoxParts::Finalize()
{
    layout.Finalize();
}

void SelectBoxParts::Update()
{
    if (visible != 1)
        return;
    layout.Update();
    text.Update();
}

void SelectBoxParts::DrawWithTransform(const glm::mat4* parent)
{
    (void)parent;
    if (visible != 1)
        return;
    layout.offsetX = offsetX;
    layout.offsetY = offsetY;
    layout.alpha = alpha;
    layout.Draw();
    text.offsetX = offsetX;
    text.offsetY = offsetY;
    for (size_t i = 0; i < text.GetLetterCount(); ++i)
        text.GetLetter(i)->SetAlpha(alpha);
    text.Draw();
}

void SelectBoxParts::OnLeftButtonDown(const Utility::Point* cursor)
{
    layout.OnLeftButtonDown(cursor);
}

void SelectBoxParts::OnLeftButtonUp(const Utility::Point* cursor)
{
    layout.OnLeftButtonUp(cursor);
}

void SelectBoxParts::OnMouseMove(const Utility::Point* cursor)
{
    layout.OnMouseMove(cursor);
}

void SelectBoxParts::MoveBy(int dx, int dy)
{
    for (Object* child : layout.GetChildren()) {
        child->x += static_cast<float>(dx);
        child->y += static_cast<float>(dy);
    }
    text.x += static_cast<float>(dx);
    text.y += static_cast<float>(dy);
}

Controls::Control* SelectBoxParts::GetButton() const
{
    // The text box's name holds "adv_select" too: only a control can be the
    // button, wherever the text box stands in the file.
    for (Object* child : layout.GetChildren())
        if (child->name.find(ButtonNamePart) != std::string::npos)
            if (auto* control = dynamic_cast<Controls::Control*>(child))
                return control;
    return nullptr;
}

} // namespace Objects
