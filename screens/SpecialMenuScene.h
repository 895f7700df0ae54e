#pragma once

#include <set>
#include <string>
#include <vector>

#include "scene/Scene.h"

namespace Scenes {

// The extras menu: one button per extra, each row of "special_menu" naming
// a button of the layout, the scene it calls and the condition over system
// variables that enables it. The extras return to it; its own way back goes
// to its opener, or to a new title when it has none.
class SpecialMenuScene : public Scene {
public:
    static constexpr const char* LayoutName = "SP_Menu";

    struct SpecialMenuRow {
        std::string buttonName;
        std::string sceneName;
        std::string condition;
    };

    // "a|b": any of the named system variables above 0; otherwise "a&b": all
    // of them. Blanks around names and empty pieces do not count; there is
    // no precedence ("a&b|c" names a variable "a&b"). An empty condition is
    // met, one of "|" alone is not.
    static bool IsConditionMet(const std::string& condition);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void Back(Controls::Control* sender) override;
    // An extra may have changed the unlocks meanwhile.
    void OnActivate() override;

    void OnMenuButton(Controls::Control* button);

    const std::vector<SpecialMenuRow>& GetRows() const { return m_rows; }
    // Every accessory of the layout starts its first animation over.
    void RestartAccessories();

private:
    void LoadMenuRows();
    void BindMenuButtons();
    // Each row's condition onto its button, in row order (the last row of a
    // button decides).
    void ApplyConditions();

    std::vector<SpecialMenuRow> m_rows;
    std::set<std::string> m_loggedTables;
    bool m_leave = false;
    bool m_initialized = false;
};

} // namespace Scenes
