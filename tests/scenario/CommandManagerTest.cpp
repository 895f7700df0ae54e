/*
 * Tests the command manager. Initialize builds one command object per tag name from a list of
 * records, and Find looks a name up exactly. While a manager is alive it is the process-wide
 * instance. The second test checks that a CommandRegistrar declared at namespace scope adds its
 * class to the registry that the no-argument Initialize reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/CommandManager.h"
#include "scenario/Element.h"
#include "scene/Scene.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts calls to CreateSecond; it stays 0 when no duplicate name's factory is ever run.
int g_secondCreated = 0;

class Say : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene&, const Scenario::Element& element) override
    {
        // Returns 0 for the value "stop" and 1 otherwise, so the result shows that Say answered
        // for "say".
        return element.GetAttribute("value") == "stop" ? 0 : 1;
    }
};

class Wait : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene&, const Scenario::Element&) override { return 3; }
};

// Registered under a name no real tag has: the one-line registration of the
// command classes, seen through the process-wide registry.
class Probe : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene&, const Scenario::Element&) override { return 7; }
};
const Scenario::CommandRegistrar<Probe> s_probe("__command_manager_test_probe__");

Scenario::ScriptCommand* CreateSecond()
{
    ++g_secondCreated;
    return new Wait();
}

} // namespace

TEST(CommandManager, OneCommandPerNameTheFirstRegistrationWins)
{
    using Record = Scenario::CommandRegistry::Record;
    // Two "say" and two "broken" records: a count of 2 with g_secondCreated at 0 means the
    // null-returning factory still claims "broken" and neither later duplicate is created.
    const std::vector<Record> records = {
        {"say", &Utility::CreateInstance<Scenario::ScriptCommand, Say>},
        {"wait", &Utility::CreateInstance<Scenario::ScriptCommand, Wait>},
        {"say", &CreateSecond},
        {"broken", []() -> Scenario::ScriptCommand* { return nullptr; }},
        {"broken", &CreateSecond},
    };
    Testing::LogCapture log;
    {
        Scenario::CommandManager manager;
        // Construction makes this manager the instance; the block's end destroys it and clears the
        // instance.
        EXPECT_EQ(Scenario::CommandManager::GetInstance(), &manager);
        manager.Initialize(records);
        EXPECT_EQ(manager.Count(), 2u);
        EXPECT_EQ(g_secondCreated, 0);
        EXPECT_TRUE(log.Contains("CommandManager: create broken failed."));

        Scenes::Scene scene;
        Scenario::Element element("say");
        element.AddAttribute("value", "stop");
        ASSERT_NE(manager.Find("say"), nullptr);
        EXPECT_EQ(manager.Find("say")->Execute(scene, element), 0);
        EXPECT_EQ(manager.Find("wait")->Execute(scene, element), 3);
        // The look-up is exact: case counts.
        EXPECT_EQ(manager.Find("Say"), nullptr);
        EXPECT_EQ(manager.Find("block"), nullptr);

        // After Clear, names that Initialize registered are no longer found.
        manager.Clear();
        EXPECT_EQ(manager.Find("say"), nullptr);
    }
    EXPECT_EQ(Scenario::CommandManager::GetInstance(), nullptr);
}

TEST(CommandManager, CommandClassesRegisterInOneLine)
{
    Scenario::CommandManager manager;
    manager.Initialize();
    Scenario::ScriptCommand* probe = manager.Find("__command_manager_test_probe__");
    ASSERT_NE(probe, nullptr);
    Scenes::Scene scene;
    EXPECT_EQ(probe->Execute(scene, Scenario::Element("__command_manager_test_probe__")), 7);
}
