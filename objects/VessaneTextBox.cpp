/*
 * Replaces the message window's page-end icon with one of four icons. The base Create loads the
 * window, then each icon's layout is loaded hidden. Every Update runs the base update, advances
 * the visible icons and then reselects which single page-end icon shows. Draw puts the visible
 * icon on top of the base window in the box's own transform.
 */
#include "objects/VessaneTextBox.h"

#include "data/VariableManager.h"
#include "util/StringUtility.h"

namespace Objects {

VessaneTextBox::VessaneTextBox() = default;

VessaneTextBox::~VessaneTextBox()
{
    // A layout empties its list before it finalizes, so this is harmless
    // after Finalize.
    for (LayoutObject& icon : icons)
        icon.Finalize();
}

void VessaneTextBox::Create(const std::string& layoutName, const std::string& overlayName)
{
    TextBox::Create(layoutName, overlayName);
    for (size_t i = 0; i < icons.size(); ++i) {
        // Layout names are numbered from 1 in two digits, so icons[0] loads "ADV_textLF_other_01".
        icons[i].Load(Utility::AppendTwoDigits("ADV_textLF_other_", static_cast<int>(i) + 1));
        icons[i].visible = 0;
        icons[i].alpha = 255;
        icons[i].RestartAccessoryAnimations();
    }
}

void VessaneTextBox::Finalize()
{
    TextBox::Finalize();
    for (LayoutObject& icon : icons)
        icon.Finalize();
}

void VessaneTextBox::Update()
{
    TextBox::Update();
    for (LayoutObject& icon : icons)
        if (icon.visible == 1)
            icon.Update();
    ChoosePageEndIcon();
}

void VessaneTextBox::ChoosePageEndIcon()
{
    // Everything is hidden first, overriding whatever the base update chose, so at most one icon
    // shows.
    overlayLayout.visible = 0;
    for (LayoutObject& icon : icons)
        icon.visible = 0;
    if (body.revealedCount <= 0 || !body.IsRevealed())
        return;
    const auto* variables = Variable::VariableManager::GetInstance();
    int winner = -1;
    // Starting at 0 means that when all four values are zero or negative no alternative wins, and
    // the ordinary overlay shows instead.
    int best = 0;
    for (int i = 0; i < 4; ++i) {
        const int value = variables != nullptr ? variables->GetValue(kSoulVariables[i]) : 0;
        // Strictly above: a tie keeps the earlier name.
        if (value > best) {
            best = value;
            winner = i;
        }
    }
    if (winner < 0)
        overlayLayout.visible = 1;
    else
        icons[static_cast<size_t>(winner)].visible = 1;
}

void VessaneTextBox::Draw()
{
    TextBox::Draw();
    if (visible != 1)
        return;
    // The icons are drawn in the box's transform, so their layout positions are relative to the
    // window.
    const glm::mat4 world = LocalTransform(nullptr);
    for (LayoutObject& icon : icons) {
        if (icon.visible != 1)
            continue;
        icon.alpha = alpha;
        icon.DrawWithTransform(&world);
    }
}

} // namespace Objects
