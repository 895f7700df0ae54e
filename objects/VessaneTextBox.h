#pragma once

#include <array>
#include <string>

#include "objects/LayoutObject.h"
#include "objects/TextBox.h"

namespace Objects {

// The game's own message window: at the page end it shows one of four
// alternative icons, chosen by the largest of four play variables, in place
// of the ordinary page-end icon.
class VessaneTextBox : public TextBox {
public:
    // The play variables in icon order; a missing one counts 0.
    static constexpr const char* kSoulVariables[4] = {"荒魂値", "奇魂値", "和魂値", "幸魂値"};

    VessaneTextBox();
    ~VessaneTextBox() override;

    void Create(const std::string& layoutName, const std::string& overlayName) override;
    void Finalize() override;
    void Update() override;
    void Draw() override;

    // After the base update decided the overlay: exactly one icon (ordinary
    // or alternative) once the page is fully revealed, none before.
    void ChoosePageEndIcon();

    std::array<LayoutObject, 4> icons;
};

} // namespace Objects
