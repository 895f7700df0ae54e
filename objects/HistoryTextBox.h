#pragma once

#include <cstdint>
#include <string>

#include "objects/TextBox.h"

namespace Objects {

// The backlog's page box: one stored page shown whole, never animated, no
// name plate, no faces touched.
class HistoryTextBox : public TextBox {
public:
    HistoryTextBox();
    ~HistoryTextBox() override;

    void Create(const std::string& layoutName, const std::string& overlayName) override;
    // Only records the request and shows the box.
    void SetState(int newState) override;
    void ShowImmediately() override;
    void HideImmediately() override;
    // Nothing animates: a recorded opening or closing stays as it is.
    void SlideInStep() override {}
    void SlideOutStep() override {}
    void FadeInStep() override {}
    void FadeOutStep() override {}

    // Replaces the whole page; markup is applied.
    void SetText(const std::string& page);

    // Set by the backlog before it shows text.
    std::string fontSpec;
    uint32_t foreColor = 0xFFFFFFFFu;
    uint32_t shadowColor = 0;
    uint32_t lineColor = 0;
};

} // namespace Objects
