#pragma once

#include <ctime>
#include <optional>

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "screens/SaveLoadUVData.h"

namespace Scenes {

// One row of the quick-load list: the row's list index as "%03d", the date
// of the quick save and the mark of the quick save made last, drawn from the
// layout "ADV_qload_Box" at the row's position.
class QuickLoadPlayData : public Controls::Control {
public:
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    virtual void Refresh();

    void Clear();
    void Fill(std::optional<std::time_t> saveTime, bool isNew);
    bool IsFilled() const { return m_filled; }
    bool IsNew() const { return m_new; }

    // The list index: id 100 + index.
    int index = 0;

    Objects::LayoutObject& GetRowLayout() { return m_layout; }

private:
    bool HitsRow(const Utility::Point* cursor) const;

    bool m_filled = false;
    std::optional<std::time_t> m_saveTime;
    bool m_new = false;
    Objects::LayoutObject m_layout;
    SaveGlyphs m_glyphs;
};

} // namespace Scenes
