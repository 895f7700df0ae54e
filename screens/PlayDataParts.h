#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "controls/Control.h"
#include "objects/Board.h"
#include "objects/LayoutObject.h"
#include "screens/SaveLoadUVData.h"

namespace Scenes {

// One slot of the save and load screen: the slot number, the date of the
// save, its thumbnail, the route emblem and the mark of the slot saved last,
// drawn from the layout "Save_Box" at the slot's position. The screen owns
// the ten slots and feeds them the mouse itself.
class PlayDataParts : public Controls::Control {
public:
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Redraws the slot's children from its fields.
    virtual void Refresh();
    // The slot's contents: empty, or filled with a save whose date may not
    // have parsed (then its digits show the blank position).
    void Clear();
    void Fill(std::optional<std::time_t> saveTime, bool isNew, const std::string& thumbnail, int route);
    bool IsFilled() const { return m_filled; }

    int loadMode = 0;
    int id = 0;

    Objects::LayoutObject& GetSlotLayout() { return m_layout; }
    const std::string& GetThumbnailPath() const { return m_thumbnailPath; }

private:
    bool HitsSlot(const Utility::Point* cursor) const;
    void ShowThumbnail();
    void ShowRoute();

    bool m_filled = false;
    std::optional<std::time_t> m_saveTime;
    bool m_new = false;
    std::string m_thumbnailPath;
    int m_route = 0;
    // The thumbnail child's own picture in the layout, shown by a filled
    // slot whose thumbnail file is gone or does not load.
    std::string m_emptyPicture;
    Objects::Board m_emptyRect;
    Objects::LayoutObject m_layout;
    SaveGlyphs m_glyphs;
    SaveLoadUVData m_routes;
};

} // namespace Scenes
