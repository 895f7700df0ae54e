#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenario/CommandManager.h"
#include "scenario/ScriptCommand.h"
#include "tests/support/ScriptTags.h"

namespace {

// The program's link registers a command under every tag and nothing else:
// a misspelt name, or a command class left out of the build, shows here.
TEST(TagTable, EveryTagHasOneCommandAndNothingElseIsRegistered)
{
    ASSERT_EQ(Testing::ScriptTags().size(), 54u);
    std::vector<Scenario::CommandRegistry::Record> records;
    Scenario::CommandRegistry::ReadAll(records);
    std::multiset<std::string> registered;
    for (const auto& record : records)
        registered.insert(std::string(record.name));
    const std::set<std::string>& expected = Testing::ScriptTags();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), expected);
    for (const std::string& tag : expected)
        EXPECT_EQ(registered.count(tag), 1u) << tag << " is registered more than once";

    Scenario::CommandManager manager;
    manager.Initialize();
    EXPECT_EQ(manager.Count(), expected.size());
    for (const std::string& tag : expected)
        EXPECT_NE(manager.Find(tag), nullptr) << tag;
    // Labels are read by the block search alone.
    EXPECT_EQ(manager.Find("block"), nullptr);
}

} // namespace
