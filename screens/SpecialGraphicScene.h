#pragma once

#include <set>
#include <string>
#include <vector>

#include "scene/Scene.h"

namespace Scenes {

class EventGraphicItem;

// The picture gallery of the extras: one character page at a time, its
// event pictures and movies in the layout's slots, each opening the extras'
// picture viewer or the movie.
class SpecialGraphicScene : public Scene {
public:
    static constexpr const char* LayoutName = "SP_Graphic";
    static constexpr int MaxMembers = 6;

    // A group variable set once all its members are.
    struct GalleryGroup {
        const char* group;
        const char* members[MaxMembers];
    };
    static const GalleryGroup GalleryGroupTable[7];
    // The name plate's texture position for character index 0 to 6.
    static constexpr int NamePlateCount = 7;
    static const int NamePlateTable[NamePlateCount][2];

    SpecialGraphicScene();
    ~SpecialGraphicScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnActivate() override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void UpdateGalleryGroups();
    void ShowCharacter(int index);
    void OnCharacterButton(Controls::Control* button);
    void PreviousCharacter(Controls::Control* sender);
    void NextCharacter(Controls::Control* sender);
    void OnItemClick(Controls::Control* item);

    int GetCharacterCount() const { return m_characterCount; }
    int GetShownCharacter() const { return m_shownCharacter; }
    const std::vector<EventGraphicItem*>& GetItems() const { return m_items; }

private:
    int QueryCharacterCount();
    void BindButtons();
    void DeleteItems();

    std::vector<EventGraphicItem*> m_items;
    int m_characterCount = 0;
    int m_shownCharacter = -1;
    std::set<std::string> m_loggedTables;
    bool m_leave = false;
    bool m_plateLogged = false;
    // A movie it opened stops every sound; the menu music comes back after.
    bool m_movieOpened = false;
};

} // namespace Scenes
