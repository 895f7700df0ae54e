#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SettingManager.h"
#include "scenario/ScenarioConductor.h"
#include "tests/scenario/ScenarioRig.h"

namespace {

// The demo's first scenario from its first line to its end, in Normal mode
// with a click at every wait, on whatever commands exist: a tag without one
// is passed over.
TEST(DemoPlaythrough, TheFirstScenarioPlaysToItsEnd)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    const std::string script = Setting::SettingManager::GetInstance()->System.StartScriptFile;
    ASSERT_FALSE(script.empty());
    rig.Start(script);
    const auto reachedEnd = [&] {
        return !rig.Dispatched().empty() && rig.Dispatched().back().rfind("scenarioend@", 0) == 0;
    };
    int frames = 0;
    for (; frames < 20000 && !reachedEnd(); ++frames) {
        const int state = rig.Conductor().stateId;
        if (state == 2 || state == 5)
            rig.Click();
        rig.Frame();
    }
    EXPECT_TRUE(reachedEnd()) << "stopped in state " << rig.Conductor().stateId << " after " << frames << " frames";
    // Lines of the whole script went through the executor, the last one the end.
    EXPECT_GT(rig.Dispatched().size(), 100u);
    // From the start-up on: the windows, the mode indicators and the
    // event-picture buttons all exist. (The rig makes its own scene in place
    // of the demo's first, which the test program does not hold.)
    for (const std::string& message : rig.log.Messages())
        if (message.find("create start scene failed") == std::string::npos)
            ADD_FAILURE() << message;
}

} // namespace
