#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ObjectManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace Testing {

// The picture tags on the rig: a script of tag lines played in one frame,
// each line ended by a key wait so that the scenario stops after it.
class PictureCommandFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }

    Scenario::ScenarioConductor& Conductor() { return rig.Conductor(); }
    Objects::ObjectManager& Objects() { return rig.Scene().GetObjectManager(); }
    // Plays the tags in order within one frame, in the given play mode; the
    // scenario then waits for a key. The log holds what the tags said.
    void Run(const std::vector<std::string>& tags, int playMode = Scenario::PlayNormal, bool selectItem = false)
    {
        std::vector<std::string> lines = tags;
        lines.push_back("<t_wait key=\"1\">");
        rig.WriteScript("pictures", lines);
        rig.Start("pictures");
        rig.log.Clear();
        Conductor().playMode = playMode;
        Conductor().selectItemFlag = selectItem ? 1 : 0;
        rig.Frame();
    }
    // Each tag alone: the log it leaves (empty for none), and the script
    // goes on to the wait after it.
    struct LoggedTag {
        std::string tag;
        std::string log;
    };
    void ExpectLogs(const std::vector<LoggedTag>& cases)
    {
        for (const LoggedTag& c : cases) {
            Run({c.tag});
            EXPECT_EQ(rig.log.All(), c.log) << c.tag;
            EXPECT_EQ(State(), 2) << c.tag;
        }
    }
    // The state the scenario stands in after the tags ran.
    int State() { return Conductor().stateId; }
    std::vector<Objects::Object*> Layer(int layer)
    {
        std::vector<Objects::Object*> out;
        Objects().GetLayerObjects(layer, out);
        return out;
    }
    std::vector<std::string> LayerNames(int layer)
    {
        std::vector<std::string> names;
        for (Objects::Object* object : Layer(layer))
            names.push_back(object->name);
        return names;
    }

    ScenarioRig rig;
};

} // namespace Testing
