#pragma once

#include <string>

#include "graphics/OwnedBoard.h"
#include "scene/Scene.h"
#include "screens/ExtrasSupport.h"
#include "screens/EventGraphicPages.h"

namespace Scenes {

// The extras' picture viewer: the pages of one event full size, with
// previous and next buttons and a picture-only mode whose click regions play
// their voices.
class SpecialEventGraphicViewScene : public Scene, public IPictureView {
public:
    static constexpr const char* LayoutName = "SP_Illust";
    enum Mode { LayoutShown = 0, PictureOnly = 1 };

    // The set-up (Initialize does nothing): the opener calls it, then calls
    // the viewer as its child.
    void Open(const std::string& eventName) override;
    // Whether "!_cgclick" offers the picture-only mode; set before Open.
    void SetPictureOnlyButton(bool shown) { m_pictureOnlyButton = shown; }
    // The book gallery's switch: its illustrations open without the
    // picture-only button.
    void SetClickPictureSwitch(int on) override { SetPictureOnlyButton(on != 0); }

    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void ShowPage(int page);
    void PreviousPage(Controls::Control* sender);
    void NextPage(Controls::Control* sender);
    void HideLayout(Controls::Control* sender);

    int GetMode() const { return m_mode; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pages.GetPageCount(); }
    Drawing::TextureBoard* GetPicture() const { return m_picture.Get(); }
    const EventGraphicPages& GetPages() const { return m_pages; }

private:
    void UpdatePageButtons();
    void TurnTo(int page);

    EventGraphicPages m_pages{"SpecialEventGraphicViewScene"};
    Drawing::OwnedBoard m_picture;
    int m_mode = LayoutShown;
    int m_currentPage = 0;
    bool m_pictureOnlyButton = true;
    bool m_opened = false;
    bool m_leave = false;
};

} // namespace Scenes
