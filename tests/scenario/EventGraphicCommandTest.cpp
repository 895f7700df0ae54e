#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "graphics/TextureBoard.h"
#include "objects/EventImage.h"
#include "scenario/commands/EventGraphicCommand.h"
#include "tests/scenario/PictureCommandFixture.h"

namespace {

// The button as the scenario screen would show it.
struct ButtonProbe {
    bool available = false;
    int page = -1;
    int calls = 0;
};
ButtonProbe g_button;

void RecordButton(Scenes::Scene&, bool available, int page)
{
    g_button.available = available;
    g_button.page = page;
    ++g_button.calls;
}

class EventGraphicCommandTest : public Testing::PictureCommandFixture {
protected:
    void SetUp() override
    {
        PictureCommandFixture::SetUp();
        g_button = {};
        Scenario::EventGraphicCommand::SetButtonSwitch(&RecordButton);
        // A small game database of a few events; "ev02b.png" is an event
        // named like a picture of a gallery group.
        SQLite::Connection& game = IO::DataBaseManager::GetInstance()->GetGameDataBase();
        game.Close();
        ASSERT_TRUE(game.Open(":memory:"));
        ASSERT_TRUE(game.Execute(
            "CREATE TABLE eventgraphicclick_info (eventname TEXT, imagefile TEXT, display_order INTEGER);"
            "CREATE TABLE eventgraphicclick_rect (event_name TEXT, display_order INTEGER);"
            "INSERT INTO eventgraphicclick_info VALUES ('ev01', 'ev01a.png', 0), ('ev01', 'ev01b.png', 1),"
            " ('ev02', 'ev02a.png', 0), ('ev03', 'missing.png', 0), ('ev02b.png', 'ev02a.png', 0),"
            " ('evil', '../../gamedata.db', 0);"
            "INSERT INTO eventgraphicclick_rect VALUES ('ev01', 0), ('ev01', 0), ('ev02', 2);"));
    }
    void TearDown() override { Scenario::EventGraphicCommand::SetButtonSwitch(nullptr); }

    static int BoardAlpha(Objects::Object* object)
    {
        auto* image = dynamic_cast<Objects::EventImage*>(object);
        return image != nullptr && image->GetBoard() != nullptr ? image->GetBoard()->quad->alpha : -1;
    }
    static Variable::PlayData& Play() { return *Variable::PlayData::GetInstance(); }
    static int System(const std::string& name) { return Variable::SystemVariableManager::GetInstance()->GetValue(name); }
};

TEST_F(EventGraphicCommandTest, PagesStepDownALayerAndTheThirdDeletesTheFirst)
{
    Run({"<eventgraphic name=\"ev01\">"});
    ASSERT_EQ(LayerNames(15), std::vector<std::string>{"ev01a.png"});
    EXPECT_TRUE(Layer(14).empty());
    Objects::Object* first = Layer(15)[0];
    rig.Frame(4);
    EXPECT_EQ(BoardAlpha(first), 64);
    EXPECT_EQ(Play().eventGraphic, "ev01");
    EXPECT_EQ(Play().eventGraphicPage, 0);
    EXPECT_TRUE(g_button.available);
    EXPECT_EQ(g_button.page, 0);
    EXPECT_EQ(System("ev01"), 1);

    Run({"<eventgraphic name=\"ev01\" display=\"1\">"});
    EXPECT_EQ(LayerNames(14), std::vector<std::string>{"ev01a.png"});
    EXPECT_EQ(LayerNames(15), std::vector<std::string>{"ev01b.png"});
    EXPECT_EQ(Layer(14)[0], first);
    EXPECT_EQ(BoardAlpha(first), 80); // it went on fading in on its way down
    // Page 1 has no click regions: the button still opens page 0.
    EXPECT_EQ(g_button.page, 0);
    EXPECT_EQ(Play().eventGraphicPage, 0);
    rig.Frame(16);
    EXPECT_EQ(BoardAlpha(Layer(15)[0]), 255);

    Run({"<eventgraphic name=\"ev02\" button=\"OFF\">"});
    EXPECT_EQ(LayerNames(14), std::vector<std::string>{"ev01b.png"});
    EXPECT_EQ(LayerNames(15), std::vector<std::string>{"ev02a.png"});
    EXPECT_EQ(g_button.page, 0); // page 0 of "ev02" has no regions either
    EXPECT_EQ(Play().eventGraphic, "ev02");
}

TEST_F(EventGraphicCommandTest, APageWithoutAPictureEmptiesBothLayersAndTheRestStillFollows)
{
    struct Case {
        const char* tag;
        const char* event;
    };
    // Only "ev01" is a system variable of the demo: the others have no seen
    // mark to set.
    const Case cases[] = {
        {"<eventgraphic name=\"ev01\" display=\"7\">", "ev01"},
        {"<eventgraphic name=\"ev03\">", "ev03"},
        {"<eventgraphic name=\"evil\">", "evil"},
        {"<eventgraphic name=\"none\" display=\"x\">", "none"},
    };
    Variable::SystemVariableManager::GetInstance()->SetValue("ev01", 0);
    for (const Case& c : cases) {
        Run({"<eventgraphic name=\"ev01\">", "<eventgraphic name=\"ev01\" display=\"1\">", c.tag});
        EXPECT_TRUE(Layer(14).empty()) << c.tag;
        EXPECT_TRUE(Layer(15).empty()) << c.tag;
        EXPECT_EQ(Play().eventGraphic, c.event) << c.tag;
        EXPECT_EQ(System(c.event), std::string(c.event) == "ev01" ? 1 : 0) << c.tag;
        EXPECT_EQ(State(), 2) << c.tag;
    }
    // The tables missing from the game database: no row, no regions.
    IO::DataBaseManager::GetInstance()->GetGameDataBase().Execute(
        "DROP TABLE eventgraphicclick_info; DROP TABLE eventgraphicclick_rect;");
    g_button = {};
    Run({"<eventgraphic name=\"ev01\">"});
    EXPECT_TRUE(Layer(15).empty());
    EXPECT_EQ(g_button.calls, 0);
    EXPECT_EQ(Play().eventGraphic, "ev01");
}

TEST_F(EventGraphicCommandTest, TheButtonAndBadAttributes)
{
    Run({"<eventgraphic name=\"ev01\" button=\"off\">"});
    EXPECT_EQ(g_button.calls, 0);
    Run({"<eventgraphic name=\"ev01\" button=\"OFF\">"});
    EXPECT_TRUE(g_button.available);

    // Each bad tag follows a good one in its own run (a run starts without
    // an event picture): the good one's picture stays.
    struct Case {
        const char* tag;
        const char* log;
    };
    const Case cases[] = {
        {"<eventgraphic>", "<eventgraphic>：nameの指定が必要です。"},
        {"<eventgraphic name=\"ev02\" display=\"-1\">", "<eventgraphic>：displayの指定は、0以上です。"},
    };
    for (const Case& c : cases) {
        Run({"<eventgraphic name=\"ev01\">", c.tag});
        EXPECT_EQ(rig.log.All(), c.log) << c.tag;
        EXPECT_EQ(Play().eventGraphic, "ev01") << c.tag;
        EXPECT_EQ(LayerNames(15), std::vector<std::string>{"ev01a.png"}) << c.tag;
    }
    // Jumping outside a choice block, or playing inside one: nothing at all.
    Run({"<eventgraphic name=\"ev02\">"}, Scenario::PlayJump, false);
    Run({"<eventgraphic name=\"ev02\">"}, Scenario::PlayNormal, true);
    EXPECT_EQ(LayerNames(15), std::vector<std::string>{"ev01a.png"});
    EXPECT_EQ(Play().eventGraphic, ""); // as the run began
}

TEST_F(EventGraphicCommandTest, AGalleryGroupUnlocksOnlyForANameInItsTable)
{
    const std::string group(Objects::EventImage::UnlockVariable("ev02b.png"));
    ASSERT_FALSE(group.empty());
    // The game's system variables hold every group.
    for (const Objects::EventPictureUnlock* row = Objects::EventImage::UnlockTable(); !row->picture.empty(); ++row)
        Variable::SystemVariableManager::GetInstance()->GetValues().Add(std::string(row->variable), 0);
    Run({"<eventgraphic name=\"ev02\">", "<eventgraphic name=\"ev01\">"});
    for (const Objects::EventPictureUnlock* row = Objects::EventImage::UnlockTable(); !row->picture.empty(); ++row)
        EXPECT_EQ(System(std::string(row->variable)), 0) << row->picture;
    Run({"<eventgraphic name=\"ev02b.png\">"});
    EXPECT_EQ(System(group), 1);
}

TEST_F(EventGraphicCommandTest, TheEndWithdrawsTheButtonAndFadesThePicturesInEveryMode)
{
    Run({"<eventgraphic name=\"ev01\">", "<eventgraphic name=\"ev01\" display=\"1\">"});
    rig.Frame(3);
    Run({"<eventgraphicend>"}, Scenario::PlayJump, false);
    EXPECT_FALSE(g_button.available);
    EXPECT_EQ(Play().eventGraphicPage, 0);
    EXPECT_EQ(Play().eventGraphic, "");
    EXPECT_TRUE(Layer(14).empty());
    ASSERT_EQ(Layer(15).size(), 1u);
    EXPECT_EQ(dynamic_cast<Objects::EventImage*>(Layer(15)[0])->fadeState, Objects::EventImage::FadeOut);
    // A new page while the old one fades out: it steps down and goes on
    // fading, and nothing is deleted twice.
    Run({"<eventgraphic name=\"ev02\">"});
    EXPECT_EQ(LayerNames(14), std::vector<std::string>{"ev01b.png"});
    rig.Frame(20);
    EXPECT_TRUE(Layer(14).empty());
    EXPECT_EQ(LayerNames(15), std::vector<std::string>{"ev02a.png"});

    // With nothing shown the end only withdraws and forgets.
    Run({"<eventgraphicend>", "<eventgraphicend>"});
    EXPECT_EQ(State(), 2);
}

} // namespace
