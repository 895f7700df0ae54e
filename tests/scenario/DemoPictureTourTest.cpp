#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "scenario/ScenarioConductor.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

// The market's chapter from its first line to its end, where the picture
// tags are woven into the scenes: every picture tag runs, none of them
// complains, and the scenario reaches its end.
TEST(DemoPictureTour, EveryPictureTagRunsWithoutAComplaint)
{
    std::ifstream source(Testing::SourceDir() / "demo/scenario/demo_02.txt");
    int tourLine = 0;
    for (std::string line; std::getline(source, line) && line.find("The chapter's title on the black") == std::string::npos;)
        ++tourLine;
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.log.Clear();
    rig.Conductor().JumpToLine("demo_02", tourLine);
    const auto reachedEnd = [&] {
        return !rig.Dispatched().empty() && rig.Dispatched().back().rfind("scenarioend@", 0) == 0;
    };
    for (int frames = 0; frames < 20000 && !reachedEnd(); ++frames) {
        Testing::PlayerTurn(rig);
        rig.Frame();
    }
    ASSERT_TRUE(reachedEnd());
    std::set<std::string> tags;
    for (const std::string& dispatched : rig.Dispatched())
        tags.insert(dispatched.substr(0, dispatched.find('@')));
    for (const char* tag : {"set", "clear", "facechange", "cheekchange", "objectcolor", "accessory", "animation", "move",
                            "camera", "picture", "effect", "eventgraphic", "eventgraphicend"})
        EXPECT_EQ(tags.count(tag), 1u) << tag;
    for (const std::string& message : rig.log.Messages())
        EXPECT_NE(message.find("mode indicator layout not loaded"), std::string::npos) << message;
}

} // namespace
