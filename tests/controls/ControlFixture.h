/*
 * Shared support for control tests. EventLog hooks five control events and keeps each one as a
 * "name:event" string until Take empties the list. ControlFixture extends ObjectFixture with a
 * mouse decorator and a 20 x 40 picture, UI/looks.png, whose four 10-pixel bands are the button
 * looks. MakeButton builds buttons over those bands, so SetUp must run first. TearDown drops the
 * decorator before the base fixture tears down.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/Control.h"
#include "input/MouseDecorater.h"
#include "tests/objects/ObjectFixture.h"

namespace Testing {

// Records the events controls raise, as "<sender name>:<event>".
class EventLog {
public:
    // Registers this log's members as the control's handlers for click, enter, leave, click start
    // and value change. The handlers are bound to this log, so the log should stay alive while the
    // control can raise events.
    void Bind(Controls::Control& control)
    {
        control.SetEventHandler(Controls::Click, Controls::Bind(this, &EventLog::OnClick));
        control.SetEventHandler(Controls::MouseEnter, Controls::Bind(this, &EventLog::OnEnter));
        control.SetEventHandler(Controls::MouseLeave, Controls::Bind(this, &EventLog::OnLeave));
        control.SetEventHandler(Controls::ClickStarted, Controls::Bind(this, &EventLog::OnClickStarted));
        control.SetEventHandler(Controls::ValueChanged, Controls::Bind(this, &EventLog::OnValueChanged));
    }
    void OnClick(Controls::Control* c) { Add(c, "click"); }
    void OnEnter(Controls::Control* c) { Add(c, "enter"); }
    void OnLeave(Controls::Control* c) { Add(c, "leave"); }
    void OnClickStarted(Controls::Control* c) { Add(c, "started"); }
    void OnValueChanged(Controls::Control* c) { Add(c, "changed"); }

    // Swapping with a fresh vector hands back everything recorded so far and leaves the log empty,
    // so each check sees only the events since the previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    // Public so a test can inspect it without clearing it; only Take clears it.
    std::vector<std::string> events;

private:
    // Each entry is the sender's name, a colon and the event word, for example "adv_no:click".
    void Add(Controls::Control* c, const char* what) { events.push_back(c->name + ":" + what); }
};

// A device, a board manager, a cursor decorator, and a button picture of four
// flat looks, 20 x 10 each, stacked: red normal, green hover, blue pressed,
// grey disabled.
class ControlFixture : public ObjectFixture {
protected:
    // The look colours as 24-bit RGB without the alpha byte, the form At results are compared in;
    // the picture writes the same colours with alpha 0xFF.
    static constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        decorater = std::make_unique<Input::MouseDecorater>();
        // Each pixel's colour depends only on its row: y / 10 picks band 0 to 3. For example, row
        // 25 gives index 2, blue, the pressed look. A height of 40 keeps the index below 4.
        WritePicture("UI/looks.png", 20, 40, [](int, int y) {
            static const uint32_t looks[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
            return looks[y / 10];
        });
    }

    void TearDown() override
    {
        // Drops the decorator first, the reverse of SetUp's order.
        decorater.reset();
        ObjectFixture::TearDown();
    }

    // An initialised button at (x, y) over the looks picture.
    std::unique_ptr<Controls::Button> MakeButton(const std::string& name, float x, float y,
                                                 const std::string& effect = "")
    {
        auto button = std::make_unique<Controls::Button>();
        button->name = name;
        button->imageFile = "looks.png";
        // Source rectangles as x, y, width, height into the looks picture, one per 10-pixel band,
        // in the order the picture stacks them.
        button->normal = {0, 0, 20, 10};
        button->hovered = {0, 10, 20, 10};
        button->pressed = {0, 20, 20, 10};
        button->disabled = {0, 30, 20, 10};
        button->effect = effect;
        button->x = x;
        button->y = y;
        // Full alpha, the value a layout would otherwise write into its children on Draw.
        button->alpha = 255;
        // Initialize runs last, once every field it may read has been set.
        button->Initialize();
        return button;
    }

    static Utility::Point P(int x, int y) { return Utility::Point{x, y}; }

    std::unique_ptr<Input::MouseDecorater> decorater;
};

} // namespace Testing
