#pragma once

#include <filesystem>
#include <memory>

#include "data/Preference.h"
#include "data/SettingManager.h"
#include "input/InputManager.h"
#include "objects/LetterCache.h"
#include "tests/controls/ControlFixture.h"

namespace Testing {

// The confirmation dialog's world: the compiled "dialog" layouts (answer
// buttons of 20 x 10 in red, green, blue and grey looks: yes at (10, 30), no
// at (34, 30), another button at (40, 4)), the settings that name them, a
// preference and an input manager.
class DialogFixture : public ControlFixture {
protected:
    static constexpr Utility::Point kYes{15, 35};
    static constexpr Utility::Point kNo{39, 35};
    static constexpr Utility::Point kOther{45, 8};

    void SetUp() override
    {
        ControlFixture::SetUp();
        const auto compiled = Testing::BinaryDir() / "test-fixtures" / "objects" / "dialog";
        std::filesystem::copy(compiled, game.Path() / "Resource",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        settings = std::make_unique<Setting::SettingManager>();
        settings->Dialog.Object = "dialog";
        settings->Dialog.Position = {4, 14};
        settings->Dialog.Font.Name = "メイリオ";
        settings->Dialog.Font.Size = 10;
        settings->Dialog.Font.ForeColor = static_cast<int32_t>(0xFFFFFFFFu);
        preference = std::make_unique<Variable::Preference>();
        input = std::make_unique<Input::InputManager>();
    }

    void TearDown() override
    {
        Objects::LetterCache::Get().Clear();
        input.reset();
        preference.reset();
        settings.reset();
        ControlFixture::TearDown();
    }

    // A press and a release at the point.
    template <class Listener>
    static void ClickAt(Listener& listener, Utility::Point p)
    {
        listener.OnLeftButtonDown(&p);
        listener.OnLeftButtonUp(&p);
    }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Variable::Preference> preference;
    std::unique_ptr<Input::InputManager> input;
};

} // namespace Testing
