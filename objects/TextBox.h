#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundManager.h"
#include "data/SettingBlocks.h"
#include "input/IMouseListener.h"
#include "objects/DecorativeText.h"
#include "objects/LayoutObject.h"
#include "objects/Object.h"
#include "objects/Text.h"
#include "util/IncrementCalculator.h"
#include "util/Point.h"

namespace Controls {
class Button;
class Control;
}

namespace Objects {

class IScenarioStateSource;

enum TextBoxState : int {
    TextBoxShown = 0,
    TextBoxOpening = 1,
    TextBoxClosing = 2,
    TextBoxHidden = 3,
};

// What a line of the script is to the page on display: a speaker line, a
// monologue or a window change opens the page; a letter is its text.
enum class PageLineKind { Opener, Text };

// A glossary link over body letters, in the box's coordinates.
struct TipsArea {
    std::string key;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The message window of the scenario: the window layout with its toolbar,
// the body text revealed letter by letter, the speaker's name plate, the
// page-end icon (the overlay layout), glossary links over body letters, and
// the open and close animation (a slide from below or a fade) that the faces
// on the face layers follow. It draws only at top level.
class TextBox : public Object, public Audio::SoundManager::IGainListener, public Input::IMouseListener {
public:
    // How far below its place a slid-out box stands, and the frames a slide takes.
    static constexpr int kSlideDistance = 250;
    static constexpr int kSlideSteps = 15;

    TextBox();
    ~TextBox() override;

    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override { (void)parent; }
    void Draw() override;

    virtual void SlideInStep();
    virtual void SlideOutStep();
    virtual void FadeInStep();
    virtual void FadeOutStep();
    virtual void ShowSlidIn();
    virtual void HideSlidOut();
    virtual void ShowFadedIn();
    virtual void HideFadedOut();
    // Called once after the name (the settings item's Type), the slide mode
    // and the state source were set.
    virtual void Create(const std::string& layoutName, const std::string& overlayName);
    // Empties the page before the next one.
    virtual void Reset();
    // Hands the finished page to the state source for the backlog.
    virtual void OnPageEnd();
    virtual void SetState(int newState);
    virtual void ShowImmediately();
    virtual void HideImmediately();

    // The end of the page's voice: position -1 is the end notice.
    void OnGain(uint16_t level, int32_t position) override;

    // The toolbar: presses, releases and moves go to the window layout.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    // Whether the toolbar takes a left release there: a button is under it,
    // greyed or not. Such a click is the button's, never the page's.
    bool ToolbarTakesClick(const Utility::Point& cursor) const { return windowLayout.ButtonTakesClick(cursor); }

    void SetName(const std::string& speaker);
    Controls::Button* FindButton(std::string_view buttonName) const;
    void ReleaseSkipButton() { ReleaseToggle("tbU_SKIP"); }
    void ReleaseAutoButton() { ReleaseToggle("tbU_AUTO"); }
    void SetButtonsEnabled(int flag);
    void SetChildrenVisibleBySuffix(std::string_view suffix, int flag);
    void SetMonologueBaseVisible(int flag);

    // A glossary link under the letter index while a tips key is open; an
    // existing area for that index stays. Rectangles are in body coordinates.
    void AddTipsArea(int left, int top, int right, int bottom, size_t letterIndex);
    void AddTipsLetter(size_t letterIndex);
    // The link under the point once its letter has been released, only while
    // shown; a hit asks for the hand cursor.
    const TipsArea* TipsAreaAt(Utility::Point point) const;

    const Setting::TextBoxItem* GetSetting() const { return m_setting ? &*m_setting : nullptr; }

    // The one rule that gives the page on display its key, the line its read
    // mark and its backlog record are keyed on and a save of it resumes at,
    // so that a page played, skipped, loaded or replayed is the same page. A
    // speaker line, a monologue or a window change opens the page and is its
    // key (a later one of them the new key); a page that none of them opened
    // is keyed on its first text. The key is also the play data's resume
    // line. A page starts without one (Reset).
    void KeyPage(PageLineKind kind, int line);

    std::string tipsKey;
    std::string pageScriptFile;
    // The page's key (KeyPage).
    int pageScriptLine = 0;
    std::string pageVoice;
    // The page's voice that a wait inside the page already ended: no longer
    // playing for the page's waits, still the one its backlog record plays.
    std::string endedVoice;
    int voiceEnded = 0;
    int state = TextBoxShown;
    int animationStep = 0;
    DecorativeText body;
    std::string nameFontSpec;
    uint32_t nameColor = 0x00FFFFFFu;
    Text namePlate;
    // 1 slides, anything else fades.
    int slideMode = 0;
    LayoutObject windowLayout;
    LayoutObject overlayLayout;
    int heroineSpeaker = 0;
    Utility::IncrementCalculator slideCurve;
    int withShadow = 1;
    int withLine = 1;
    std::string speakerName;
    IScenarioStateSource* source = nullptr;
    std::map<size_t, TipsArea> tipsAreas;
    // Set by the scenario engine and the effects while they drive the box;
    // cleared when an opening finishes or the box is shown at once.
    int locked = 0;

protected:
    void BeginOpening();
    void BeginClosing();
    // While skipping, outside a choice, the box opens and closes at once.
    bool OpensAtOnce() const;
    // The objects on a face layer of the owning scene (none without a source).
    std::vector<Object*> FaceLayerObjects(int faceLayer) const;
    void SetFacesFade(int step, int faceLayer, int faceState);
    void SetFacesShown(int faceLayer, int faceState, int faceAlpha);
    void SetFacesFadeAll(int step, int faceState);
    void SetFacesShownAll(int faceState, int faceAlpha);
    void HideFaces() { SetFacesShownAll(3, 0); }
    void FollowSaveState();
    // The steps every box's creation shares: both texts initialised, the
    // page emptied, both layouts loaded, state shown, flags cleared.
    void CreateParts(const std::string& layoutName, const std::string& overlayName);
    void HideModeIndicators();
    // The first settings item of that Type, applied; logs and leaves the box
    // bare when there is none.
    bool FindSetting(const std::string& type, const std::string& layoutName);
    void ApplySetting(const Setting::TextBoxItem& item);
    // Where the body's lines wrap, from the window's frame and the body's
    // place and writing direction.
    void FitBodyToWindow();
    void BindToolbarButtons();
    void OnToolbarClickStarted(Controls::Control* sender);
    void OnToolbarClick(Controls::Control* sender);
    void ReleaseToggle(std::string_view buttonName);

    std::optional<Setting::TextBoxItem> m_setting;
    // The page on display has its key.
    bool m_pageKeyed = false;
};

} // namespace Objects
