#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Preference.h"
#include "data/SettingManager.h"
#include "input/InputManager.h"
#include "objects/LetterCache.h"
#include "objects/ObjectManager.h"
#include "objects/ScenarioStateSource.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "tests/objects/DialogFixture.h"
#include "tests/objects/TextFixture.h"

namespace Testing {

// The scenario as a box sees it, every field set by hand.
class TestStateSource : public Objects::IScenarioStateSource {
public:
    int GetPlayMode() const override { return playMode; }
    int GetStateId() const override { return stateId; }
    bool IsChoiceOpen() const override { return choiceOpen; }
    void SetWaitStart(uint32_t ms) override { waitStart = ms; }
    Objects::ObjectManager* GetObjectManager() const override { return objects; }
    std::string* GetPendingToolbarCommand() override { return current ? &pendingCommand : nullptr; }
    void OnPageEnd(const Objects::BacklogLine& line) override { pages.push_back(line); }

    int playMode = 0;
    int stateId = 0;
    bool choiceOpen = false;
    uint32_t waitStart = 0;
    Objects::ObjectManager* objects = nullptr;
    bool current = true;
    std::string pendingCommand;
    std::vector<Objects::BacklogLine> pages;
};

// The compiled "textbox" layouts (a frame, the seven toolbar buttons of 20 x
// 10 at y 450 from x 10 in steps of 30, the mode indicators, the monologue
// base; the icon layout; the four alternative icons; a small pair for drawn
// frames), settings with a "dialogue" and a "monologue" item, the dialog
// fixture's preference and input manager, the hand-driven clock and message
// speed.
class TextBoxFixture : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        std::filesystem::copy(BinaryDir() / "test-fixtures" / "objects" / "textbox", game.Path() / "Resource",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        TextTesting::g_now = 1000;
        TextTesting::g_speed = 1;
        Platform::SetClockSource(TextTesting::FakeClock);
        Objects::Text::SetMessageSpeedSource(TextTesting::FakeSpeed);
        settings->System.DebugWindow = 1;
        for (const char* type : {"dialogue", "monologue"}) {
            Setting::TextBoxItem item;
            item.Type = type;
            item.Object = "textbox";
            item.IconFile = "textbox_icon";
            item.Font = {"メイリオ", 22, static_cast<int32_t>(0xFFFFFFFFu), static_cast<int32_t>(0xFF000000u),
                         static_cast<int32_t>(0xFF202020u), 1, 1};
            item.NameFont = {"メイリオ", 20, static_cast<int32_t>(0xFFFFE0A0u), 0, 0, 0, 0};
            item.TextPosition = {100, 420};
            item.NamePosition = {100, 385};
            settings->TextBox.TextBox.push_back(item);
        }
    }

    void TearDown() override
    {
        Platform::SetClockSource(nullptr);
        Objects::Text::SetMessageSpeedSource(nullptr);
        DialogFixture::TearDown();
    }

    // A box of that name built as the scenario scene builds it.
    std::unique_ptr<Objects::TextBox> MakeBox(const std::string& boxName, int slide,
                                              const std::string& layout = "textbox")
    {
        auto box = std::make_unique<Objects::TextBox>();
        box->name = boxName;
        box->slideMode = slide;
        box->source = &source;
        box->Create(layout, "textbox_icon");
        return box;
    }

    // One frame of the engine clock.
    static void Frame(Objects::Object& object, uint32_t ms = 17)
    {
        TextTesting::g_now += ms;
        object.Update();
    }

    // Completes the page and lets every letter fade fully in.
    static void RevealPage(Objects::TextBox& box)
    {
        box.body.RevealAll();
        for (int i = 0; i < 400 && !box.body.IsRevealed(); ++i)
            Frame(box, 50);
    }

    TestStateSource source;
};

} // namespace Testing
