#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/ChoiceState.h"
#include "objects/LayoutObject.h"
#include "objects/Object.h"

namespace Controls {
class Control;
}

namespace Objects {

class SelectBoxParts;
class Text;

// The choices of a scenario branch: one box per choice, placed by the layout
// made for that many choices, fading in, waiting for the pointer or the keys,
// fading out, then reporting the chosen index (the cursor) once finished.
//
// The scenario registers the list as a keyboard and mouse listener and
// updates and draws it every frame; nothing here owns the list.
class SelectObject : public Object, public Input::IKeyboardListener, public Input::IMouseListener {
public:
    static const char* const LayoutNameFormat;      // "ADV_select%d"
    static const char* const PlaceholderNameFormat; // "adv_select_box%d"
    static const char* const ButtonNameFormat;      // "adv_select%d"
    static constexpr int FadeStep = 10;

    SelectObject();
    ~SelectObject() override;

    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    // The scenario calls it when it registers the list.
    void Initialize() override;
    // Deletes every box and empties the layout.
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    virtual bool IsFinished() const;
    // Each step returns the state the list takes at the end of the update.
    virtual int FadeInStep();
    virtual int WaitStep();
    virtual int FadeOutStep();
    // A box was activated while waiting: the list fades out.
    virtual void Decide();
    virtual void StartFadeOut();
    virtual void DimText(Text* text);
    virtual void DimBox(Object* object);
    virtual void LightText(Text* text);
    virtual void LightBox(Object* object);
    // Builds the boxes for the choices (UTF-8) and starts the fade-in.
    virtual void Create(const std::vector<std::string>& choices);
    // A box's button was activated: it becomes the cursor, decided on the
    // next update.
    virtual void OnBoxClicked(Controls::Control* sender);

    // Enter activates the cursor box; the arrows move the cursor round.
    void OnKeyDown(int key) override;
    // Presses, releases and moves reach the boxes while waiting; a move
    // over a box's button makes that box the cursor.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    int GetState() const { return state; }
    // The highlighted box; once finished, the chosen index.
    int GetCursor() const { return cursor; }
    int GetDecidePending() const { return decidePending; }
    const std::vector<SelectBoxParts*>& GetBoxes() const { return boxes; }
    const LayoutObject& GetLayout() const { return layout; }

protected:
    // Loads "ADV_select%d" for the number of choices into the layout.
    void LoadLayout(int count);
    // Deletes every box of the plain list (after its Finalize).
    void DeleteBoxes();
    // The number after a name's fixed part ("adv_select3" -> 3); -1 when the
    // name does not match the format.
    static int NumberIn(const std::string& name, const char* format);
    // Plays the system's choice sound, once, when the settings name one.
    static void PlayOpenSound(const std::string& name);

    int32_t state = FadingIn;
    int32_t cursor = 0;
    // The plain list's boxes; a variant with its own kind of box keeps its
    // own vector and leaves this one empty.
    std::vector<SelectBoxParts*> boxes;
    LayoutObject layout;
    int32_t decidePending = 0;

private:
    // The Click of a button without a click effect.
    void OnBoxClickFinished(Controls::Control* sender);
    void Highlight();
};

} // namespace Objects
