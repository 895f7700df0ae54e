#include "objects/HistoryTextBox.h"

namespace Objects {

HistoryTextBox::HistoryTextBox() = default;

HistoryTextBox::~HistoryTextBox() = default;

void HistoryTextBox::Create(const std::string& layoutName, const std::string& overlayName)
{
    // Only the "history" item applies, whatever the box is called, and only
    // once: applying two items would stack two colours on the body.
    CreateParts(layoutName, overlayName);
    if (FindSetting("history", layoutName)) {
        namePlate.visible = 0;
        HideImmediately();
    }
}

void HistoryTextBox::SetState(int newState)
{
    state = newState;
    visible = 1;
}

void HistoryTextBox::ShowImmediately()
{
    ShowFadedIn();
    visible = 1;
    SetButtonsEnabled(1);
}

void HistoryTextBox::HideImmediately()
{
    HideFadedOut();
    visible = 0;
    SetButtonsEnabled(0);
}

void HistoryTextBox::SetText(const std::string& page)
{
    body.Clear();
    body.SetText(page, fontSpec, foreColor, withShadow, withLine, foreColor, shadowColor, lineColor);
}

} // namespace Objects
