/*
 * Tests of compiled layouts and of how LayoutObject handles its children. LayoutTest copies the
 * compiled control fixtures into the test game's Resource folder, then loads layouts by name.
 * Those tests check which children are built, how they are found by whole or partial name, how a
 * bad record or a short file ends a load, and where the children draw. The plain tests build
 * layouts by hand to pin the order in which input reaches children and how Draw hands alpha down.
 * One also checks how LayoutLoader splits a button field at '#'.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "objects/BoardObject.h"
#include "objects/LayoutLoader.h"
#include "objects/LayoutObject.h"
#include "tests/controls/ControlFixture.h"

using namespace Controls;
using Objects::LayoutObject;

namespace {

// A control that writes every event it receives into a shared journal.
class Listener : public Control {
public:
    // Holds a reference to the journal, so the journal must outlive the listener; listeners
    // sharing one journal record their events interleaved in arrival order.
    Listener(std::string n, std::vector<std::string>& journal) : m_journal(journal) { name = std::move(n); }
    void OnLeftButtonDown(const Utility::Point*) override { m_journal.push_back(name + ":down"); }
    void OnLeftButtonUp(const Utility::Point*) override { m_journal.push_back(name + ":up"); }
    void OnRightButtonDown(const Utility::Point*) override { m_journal.push_back(name + ":rdown"); }
    void OnRightButtonUp(const Utility::Point*) override { m_journal.push_back(name + ":rup"); }
    void OnWheel(int) override { m_journal.push_back(name + ":wheel"); }
    void OnMouseMove(const Utility::Point*) override { m_journal.push_back(name + ":move"); }
    void OnKeyDown(int) override { m_journal.push_back(name + ":key"); }
    void OnKeyUp(int) override { m_journal.push_back(name + ":keyup"); }

private:
    std::vector<std::string>& m_journal;
};

class LayoutTest : public Testing::ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The compiled fixtures become the test game's resources.
        const auto compiled = Testing::BinaryDir() / "test-fixtures" / "controls" / "Resource";
        // A recursive overwrite, so the compiled files win even where the game folder already has
        // a Resource tree.
        std::filesystem::copy(compiled, game.Path() / "Resource",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(LayoutTest, CompiledLayoutBuildsItsChildrenByName)
{
    Testing::LogCapture capture;
    LayoutObject layout;
    ASSERT_TRUE(layout.Load("screen"));
    std::vector<std::string> names;
    // Children come back in the order the layout file lists them.
    for (auto* child : layout.GetChildren())
        names.push_back(child->name);
    // The missing definition is skipped; "ok.qvobj#" keeps the file's name.
    EXPECT_EQ(names, (std::vector<std::string>{"frame", "adv_yes", "adv_no", "ok", "x", "vscroll"}));
    auto* bar = dynamic_cast<Scrollbar*>(layout.FindChild("vscroll"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->x, 50.0f);
    EXPECT_TRUE(capture.Contains("LayoutLoader: object definition could not be loaded."));
    EXPECT_TRUE(capture.Contains("missing.qvobj"));
    EXPECT_TRUE(capture.Contains("empty button name after \"#\""));

    auto* frame = dynamic_cast<Objects::BoardObject*>(layout.FindChild("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pictureFile, "UI/looks.png");
    EXPECT_FLOAT_EQ(frame->x, 2.0f);
    EXPECT_NE(frame->GetBoard(), nullptr) << "children are initialised";

    auto* no = dynamic_cast<Button*>(layout.FindChild("adv_no"));
    ASSERT_NE(no, nullptr);
    EXPECT_FLOAT_EQ(no->x, 40.0f);
    EXPECT_FLOAT_EQ(no->y, 20.0f);
    EXPECT_EQ(no->width, 20);
    // FindChildContaining returns the first child whose name contains the text. Both adv_ buttons
    // match and adv_yes comes first. The empty string matches every name, so it yields frame.
    // FindChild needs the whole name, so "adv" finds nothing.
    EXPECT_EQ(layout.FindChildContaining("adv_"), layout.FindChild("adv_yes"));
    EXPECT_EQ(layout.FindChildContaining(""), frame);
    EXPECT_EQ(layout.FindChild("adv"), nullptr);
    EXPECT_EQ(layout.FindChildContaining("nothing"), nullptr);
}

TEST_F(LayoutTest, ButtonsOfALoadedLayoutClickThroughIt)
{
    LayoutObject layout;
    ASSERT_TRUE(layout.Load("screen"));
    layout.alpha = 255;
    layout.Draw(); // the layout hands its alpha to the children
    Testing::EventLog log;
    log.Bind(*dynamic_cast<Button*>(layout.FindChild("adv_yes")));
    log.Bind(*dynamic_cast<Button*>(layout.FindChild("adv_no")));
    // (45, 25) lies inside adv_no, which sits at (40, 20) and is 20 wide. The move before the
    // press produces the enter event. adv_yes reports neither enter nor click.
    const Utility::Point onNo{45, 25};
    layout.OnMouseMove(&onNo);
    layout.OnLeftButtonDown(&onNo);
    layout.OnLeftButtonUp(&onNo);
    EXPECT_EQ(log.events, (std::vector<std::string>{"adv_no:enter", "adv_no:click"}));
}

TEST_F(LayoutTest, UnknownRecordTypeStopsTheLoadAndKeepsEarlierChildrenUninitialised)
{
    Testing::LogCapture capture;
    LayoutObject layout;
    // The load fails at the unknown record after two children were added. Those children are kept
    // but not initialised, so frame has no board. The error names the layout file's full path.
    EXPECT_FALSE(layout.Load("broken"));
    ASSERT_EQ(layout.GetChildren().size(), 2u);
    EXPECT_EQ(layout.GetChildren()[1]->name, "first");
    auto* frame = dynamic_cast<Objects::BoardObject*>(layout.FindChild("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBoard(), nullptr);
    const std::string path = files->GetPath(IO::FolderKind::Layout) + "broken.qvlay";
    EXPECT_TRUE(capture.Contains("layout object initialize error(" + path + ")"));
}

TEST_F(LayoutTest, EmptyMissingAndOvercountedLayouts)
{
    Testing::LogCapture capture;
    LayoutObject empty;
    EXPECT_TRUE(empty.Load("empty"));
    EXPECT_TRUE(empty.GetChildren().empty());

    LayoutObject none;
    // An empty name fails without writing the initialise error; a missing file fails and its name
    // appears in the log.
    EXPECT_FALSE(none.Load(""));
    EXPECT_FALSE(capture.Contains("layout object initialize error"));
    EXPECT_FALSE(none.Load("nosuch"));
    EXPECT_TRUE(capture.Contains("nosuch.qvlay"));

    // A count the file does not back: the one record is read, then the
    // short read ends the load without reading past the data.
    LayoutObject over;
    EXPECT_FALSE(over.Load("overcount"));
    ASSERT_EQ(over.GetChildren().size(), 1u);
    EXPECT_EQ(over.GetChildren()[0]->name, "only");
}

// The cases cover every way a field splits. Without a hash, rename is empty and hash is false. A
// trailing hash gives an empty rename with hash true. Only the first hash splits, so later ones
// stay in the rename.
TEST(LayoutLoader, ButtonFieldSplitsAtTheFirstHash)
{
    struct Case {
        const char* field;
        const char* file;
        const char* rename;
        bool hash;
    };
    const Case cases[] = {
        {"ok.qvobj#adv_no", "ok.qvobj", "adv_no", true},
        {"ok.qvobj", "ok.qvobj", "", false},
        {"ok.qvobj#", "ok.qvobj", "", true},
        {"ok.qvobj##x", "ok.qvobj", "x", true},
        {"ok.qvobj#a#b", "ok.qvobj", "a#b", true},
    };
    for (const Case& c : cases) {
        std::string file, rename;
        bool hash = false;
        // The outputs come back by reference; hash is what tells a bare trailing '#' apart from no
        // '#' at all, since both leave rename empty.
        Objects::LayoutLoader::SplitButtonFile(c.field, file, rename, hash);
        EXPECT_EQ(file, c.file) << c.field;
        EXPECT_EQ(rename, c.rename) << c.field;
        EXPECT_EQ(hash, c.hash) << c.field;
    }
}

TEST(LayoutObject, PressGoesInFileOrderEverythingElseLastChildFirst)
{
    std::vector<std::string> journal;
    LayoutObject layout;
    layout.AddChild(new Listener("A", journal));
    layout.AddChild(new Objects::Object); // not a listener: passed over
    layout.AddChild(new Listener("B", journal));
    const Utility::Point p{1, 1};
    layout.OnLeftButtonDown(&p);
    layout.OnLeftButtonUp(&p);
    layout.OnRightButtonDown(&p);
    layout.OnRightButtonUp(&p);
    layout.OnWheel(120);
    layout.OnMouseMove(&p);
    layout.OnKeyDown(1);
    layout.OnKeyUp(1);
    // Button presses reach A, then B. Releases and every other event reach B, then A, so the
    // last-added child hears them first. The plain Object between them records nothing because it
    // is not a Listener.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:down", "B:down", "B:up", "A:up", "B:rdown", "A:rdown", "B:rup",
                                                 "A:rup", "B:wheel", "A:wheel", "B:move", "A:move", "B:key", "A:key",
                                                 "B:keyup", "A:keyup"}));
}

TEST(LayoutObject, ChildrenTakeTheLayoutAlphaUnlessHiddenOrKeepingTheirOwn)
{
    LayoutObject layout;
    auto* hidden = new Objects::Object;
    hidden->visible = 0;
    hidden->alpha = 255;
    auto* keeper = new Objects::Object;
    keeper->keepOwnAlpha = 1;
    keeper->alpha = 77;
    auto* plain = new Objects::Object;
    plain->alpha = 10;
    layout.AddChild(hidden);
    layout.AddChild(keeper);
    layout.AddChild(plain);
    layout.alpha = 200;
    layout.Draw();
    // The hidden child's 255 becomes 0, the keeper's 77 stays, and the plain child's 10 becomes
    // the layout's 200.
    EXPECT_EQ(hidden->alpha, 0);
    EXPECT_EQ(keeper->alpha, 77);
    EXPECT_EQ(plain->alpha, 200);
}

TEST_F(LayoutTest, ChildrenDrawAtTheLayoutPosition)
{
    LayoutObject layout;
    ASSERT_TRUE(layout.Load("screen"));
    // The layout's position offsets every child when it draws.
    layout.x = 5.0f;
    layout.y = 4.0f;
    layout.alpha = 255;
    BeginFrame(0xFF000000u);
    layout.Draw();
    const auto px = EndFrame();
    // adv_yes at (10, 20) + (5, 4): its red normal look from x 15.
    EXPECT_EQ(At(px, 15, 24), kRed);
    // One pixel left of the shifted button stays background; At drops the alpha byte, so black
    // reads 0.
    EXPECT_EQ(At(px, 14, 24), 0u);
    // The button's far corner: 15 + 20 - 1 across and 24 + 10 - 1 down, the last pixel of the 20 x
    // 10 look.
    EXPECT_EQ(At(px, 34, 33), kRed);
}

} // namespace
