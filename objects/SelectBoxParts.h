#pragma once

#include <string>

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"

namespace Controls {
class Button;
}

namespace Objects {

// One box of a choice list: a small layout (a frame and the button the
// player clicks) with the choice text over it. The box itself stays at the
// origin; Create moves its layout's children and its text to the place
// reserved for it, so the layout's button keeps hit testing in screen
// coordinates.
class SelectBoxParts : public Controls::Control {
public:
    static const char* const BoxLayoutName;   // "ADV_select_Box"
    static const char* const TextChildName;   // "adv_select_textbox"
    static const char* const ButtonNamePart;  // "adv_select"

    SelectBoxParts();
    ~SelectBoxParts() override;

    // Loads the box layout and lays the choice text out over it.
    void Initialize() override;
    // Releases the layout's children and the text's letters.
    void Finalize() override;
    // While visible: the layout's and the text's animations.
    void Update() override;
    // While visible: the layout and the text with the box's offset and alpha.
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // The layout's buttons hear the presses, releases and moves; the box
    // has no key handling of its own.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Moves every child of the layout and the text by whole pixels.
    void MoveBy(int dx, int dy);
    // The first control of the layout whose name contains "adv_select"
    // (null when there is none).
    Controls::Control* GetButton() const;

    LayoutObject& GetLayout() { return layout; }
    const LayoutObject& GetLayout() const { return layout; }
    Text& GetText() { return text; }
    const Text& GetText() const { return text; }

    // Set before Initialize.
    std::string choiceText;

protected:
    // Initialize with another box layout (the four-soul box has its own).
    void InitializeWithLayout(const std::string& layoutName);

    LayoutObject layout;
    Text text;
};

} // namespace Objects
