/*
 * Tests ObjectManager's layered store: layer names and positions, adding and finding, draw order
 * and visibility, and the update pass while objects remove, add or delete one another. They also
 * cover deferred and bulk deletion, and objects added with an owner, which the manager unlinks
 * without deleting. Journal records events as strings, so order, finalization and deletion can be
 * checked after the objects are gone. Probe writes to a Journal and can run callbacks from Update
 * and Finalize, or delete itself during its update.
 */
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/SettingManager.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"

using Objects::Object;
using Objects::ObjectManager;

namespace {

// Records what happens to it, so tests can see order, finalization and
// deletion without touching freed memory.
struct Journal {
    // Events in the order they happen; tests compare whole sequences, so order matters as much as
    // content.
    std::vector<std::string> events;
    bool Has(const std::string& e) const
    {
        for (const auto& x : events)
            if (x == e)
                return true;
        return false;
    }
    // Used to prove "exactly once" for finalize and delete, which Has alone cannot show.
    int Count(const std::string& e) const
    {
        int n = 0;
        for (const auto& x : events)
            n += x == e;
        return n;
    }
};

class Probe : public Object {
public:
    Probe(Journal& journal, std::string n) : m_journal(journal) { name = std::move(n); }
    // Logging in the destructor makes deletion visible after the object is gone; every Journal
    // outlives its Probes.
    ~Probe() override { m_journal.events.push_back("delete " + name); }
    void Update() override
    {
        m_journal.events.push_back("update " + name);
        // After delete this nothing may touch a member, onUpdate included, hence the immediate
        // return.
        if (deleteSelfOnUpdate) {
            delete this;
            return;
        }
        if (onUpdate)
            onUpdate(*this);
    }
    void Draw() override { m_journal.events.push_back("draw " + name); }
    void Finalize() override
    {
        m_journal.events.push_back("finalize " + name);
        if (onFinalize)
            onFinalize(*this);
    }
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onFinalize;
    // An owned object its owner deletes from inside its own update.
    bool deleteSelfOnUpdate = false;

private:
    Journal& m_journal;
};

TEST(LayerIndex, NamesAndNonNames)
{
    struct Case {
        std::string name;
        int id;
    };
    // Only exact names match: lower case, an ASCII digit in place of the full-width one, a
    // trailing space, a partial name or an empty string all give 25, the first index past the last
    // layer.
    const Case cases[] = {
        {"背景下", 0}, {"背景上", 1}, {"エフェクト下", 2}, {"立ち絵左外", 3}, {"立ち絵中", 9},
        {"立ち絵１", 10}, {"立ち絵４", 13}, {"イベント上", 15}, {"エフェクトフェイス", 19},
        {"UI", 20}, {"上フェイス下", 21}, {"上エフェクトフェイス", 23}, {"最前面", 24},
        {"", 25}, {"背景", 25}, {"ui", 25}, {"立ち絵1", 25}, {"最前面 ", 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectManager::LayerIndex(c.name), c.id) << c.name;
    // Every index 0..24 has a name that maps back to the same index.
    for (int id = 0; id < 25; ++id)
        EXPECT_EQ(ObjectManager::LayerIndex(ObjectManager::LayerName(id)), id);
}

TEST(LayerPosition, ReadsThePositionBlock)
{
    Setting::SettingManager settings;
    auto& p = settings.Position;
    p.BackgroundLower = {1, 2};
    p.CharacterCenter = {512, 40};
    p.FaceLower = {17, 170};
    p.FaceUpper = {18, 180};
    p.EffectFace = {19, 190};
    p.Mostfront = {24, 240};
    struct Case {
        int layer;
        int x, y;
    };
    // Layers 17 and 21 both read FaceLower, 22 reads FaceUpper and 23 EffectFace; layer 20 gives
    // (0,0) here.
    const Case cases[] = {{0, 1, 2}, {9, 512, 40}, {17, 17, 170}, {21, 17, 170}, {22, 18, 180},
                          {23, 19, 190}, {20, 0, 0}, {24, 24, 240}};
    for (const auto& c : cases) {
        const auto pos = ObjectManager::GetLayerPosition(c.layer);
        EXPECT_EQ(pos.x, c.x) << c.layer;
        EXPECT_EQ(pos.y, c.y) << c.layer;
    }
}

TEST(ObjectManagerAdd, TwiceInOneLayerKeepsOneEntryAndBadInputIsIgnored)
{
    Journal j;
    ObjectManager manager;
    auto* a = new Probe(j, "a");
    manager.Add(a, 3);
    // Adding the same pointer to the same layer again leaves a single entry.
    manager.Add(a, 3);
    std::vector<Object*> objects;
    manager.GetLayerObjects(3, objects);
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_EQ(a->layer, 3);

    // A null object and the out-of-range layers 25 and -1 are ignored, so stray ends up in no
    // layer.
    manager.Add(nullptr, 3);
    Probe stray(j, "stray");
    manager.Add(&stray, 25);
    manager.Add(&stray, -1);
    EXPECT_FALSE(manager.Contains(&stray));
    EXPECT_FALSE(manager.Contains(nullptr));
    EXPECT_TRUE(manager.Contains(a));
    EXPECT_EQ(manager.FindInLayer(25, "a"), nullptr);
}

TEST(ObjectManagerFind, LowestLayerWinsAndLastMatchWithinALayer)
{
    Journal j;
    ObjectManager manager;
    auto* first = new Probe(j, "same");
    auto* second = new Probe(j, "same");
    auto* onNine = new Probe(j, "twice");
    auto* onThree = new Probe(j, "twice");
    manager.Add(first, 5);
    manager.Add(second, 5);
    manager.Add(onNine, 9);
    manager.Add(onThree, 3);
    // Within layer 5 the "same" added later is returned; across layers the lowest index wins, so
    // the "twice" on layer 3 beats the one on 9 even though it was added later.
    EXPECT_EQ(manager.FindInLayer(5, "same"), second);
    EXPECT_EQ(manager.Find("same"), second);
    EXPECT_EQ(manager.Find("twice"), onThree);
    EXPECT_EQ(manager.FindInLayer(9, "twice"), onNine);
    // Name matching is case-sensitive, and an empty name finds nothing.
    EXPECT_EQ(manager.Find("Same"), nullptr);
    EXPECT_EQ(manager.Find(""), nullptr);
}

TEST(ObjectManagerDraw, LayerOrderAndOnlyVisibleExactlyOne)
{
    Journal j;
    ObjectManager manager;
    // visible is an int and only exactly 1 draws: 0, 2 and -1 are all skipped.
    auto add = [&](const char* n, int layer, int visible) {
        auto* p = new Probe(j, n);
        p->visible = visible;
        manager.Add(p, layer);
    };
    add("ui", 20, 1);
    add("bg", 0, 1);
    add("hidden", 0, 0);
    add("two", 1, 2);
    add("minus", 1, -1);
    add("face", 21, 1);
    add("front", 24, 1);
    manager.Draw();
    // Draw walks layers in ascending order whatever the add order; of the layers used here,
    // DrawLower draws only layer 0 and DrawUpper only layer 21, while ui on 20 and front on 24 are
    // drawn by neither.
    EXPECT_EQ(j.events, (std::vector<std::string>{"draw bg", "draw ui", "draw face", "draw front"}));
    j.events.clear();
    manager.DrawLower();
    EXPECT_EQ(j.events, (std::vector<std::string>{"draw bg"}));
    j.events.clear();
    manager.DrawUpper();
    EXPECT_EQ(j.events, (std::vector<std::string>{"draw face"}));
}

TEST(ObjectManagerUpdate, SelfRemovalHappensAfterThePassAndIsNotDrawn)
{
    Journal j;
    ObjectManager manager;
    auto* leaver = new Probe(j, "leaver");
    auto* stayer = new Probe(j, "stayer");
    // Asking for its own removal mid-update does not cut the pass short: stayer is still updated,
    // and leaver is finalized and then deleted only after the pass.
    leaver->onUpdate = [&](Probe& self) { manager.RemoveLater(&self); };
    manager.Add(leaver, 0);
    manager.Add(stayer, 0);
    manager.Update();
    EXPECT_EQ(j.events, (std::vector<std::string>{"update leaver", "update stayer", "finalize leaver",
                                                  "delete leaver"}));
    j.events.clear();
    manager.Draw();
    EXPECT_EQ(j.events, (std::vector<std::string>{"draw stayer"}));
}

TEST(ObjectManagerUpdate, ObjectsAddedDuringThePassBehindTheWalkAreUpdated)
{
    Journal j;
    ObjectManager manager;
    auto* spawner = new Probe(j, "spawner");
    // The Find guard makes the spawn happen once; child lands on layer 0 behind the spawner and
    // later on layer 7, which is not yet reached, and both are updated in the same pass.
    spawner->onUpdate = [&](Probe&) {
        if (!manager.Find("child")) {
            manager.Add(new Probe(j, "child"), 0);
            manager.Add(new Probe(j, "later"), 7);
        }
    };
    manager.Add(spawner, 0);
    manager.Update();
    EXPECT_EQ(j.events, (std::vector<std::string>{"update spawner", "update child", "update later"}));
}

// Layer 5 holds a..e, owned by the test (as an effect owns its pieces); the
// walker c changes the lists from inside its update. Whatever it removes,
// every object present at the start and still alive is updated exactly once,
// and what it adds behind the walk is updated in the same pass.
TEST(ObjectManagerUpdate, RemovalsAndAdditionsDuringThePassKeepTheWalkInStep)
{
    // Delete frees a probe without telling the manager, as an owner would; Add links with &owner,
    // so the manager leaves deletion to the test.
    struct World {
        Journal& j;
        ObjectManager& manager;
        std::map<std::string, Probe*>& probes;
        int& owner;
        void Delete(const std::string& n)
        {
            delete probes[n];
            probes.erase(n);
        }
        void Add(const std::string& n, int layer)
        {
            probes[n] = new Probe(j, n);
            manager.Add(probes[n], layer, &owner);
        }
    };
    struct Case {
        const char* what;
        std::function<void(World&)> act;
        std::vector<std::string> updated;
        std::vector<std::string> layer5After;
    };
    // Reading the table: a and b are updated before c acts, so deleting them still lists them,
    // while deleting d, which lies ahead, drops it. x on 5 and y on 9 lie ahead and are updated;
    // early on layer 2 is already passed and is not. Moving a to layer 9 does not update it twice,
    // and DeleteObjects(5) ends that layer's walk at c.
    const std::vector<Case> cases = {
        {"nothing", [](World&) {}, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
        {"the object before the walker deleted", [](World& w) { w.Delete("b"); },
         {"a", "b", "c", "d", "e"}, {"a", "c", "d", "e"}},
        {"the first object deleted", [](World& w) { w.Delete("a"); },
         {"a", "b", "c", "d", "e"}, {"b", "c", "d", "e"}},
        {"the object after the walker deleted", [](World& w) { w.Delete("d"); },
         {"a", "b", "c", "e"}, {"a", "b", "c", "e"}},
        {"several at once around the walker", [](World& w) {
             w.Delete("a");
             w.Delete("b");
             w.Delete("d");
         },
         {"a", "b", "c", "e"}, {"c", "e"}},
        {"unlinked before and after", [](World& w) {
             w.manager.Remove(w.probes["b"], 5);
             w.manager.Remove(w.probes["d"], 5);
         },
         {"a", "b", "c", "e"}, {"a", "c", "e"}},
        {"deleted and others added", [](World& w) {
             w.Delete("a");
             w.Add("x", 5);
             w.Add("y", 9);
             w.Add("early", 2);
         },
         {"a", "b", "c", "d", "e", "x", "y"}, {"b", "c", "d", "e", "x"}},
        {"an updated object moved behind the walk", [](World& w) {
             w.manager.Remove(w.probes["a"], 5);
             w.manager.Add(w.probes["a"], 9, &w.owner);
         },
         {"a", "b", "c", "d", "e"}, {"b", "c", "d", "e"}},
        {"the layer cleared", [](World& w) { w.manager.DeleteObjects(5); }, {"a", "b", "c"}, {}},
    };
    for (const auto& c : cases) {
        Journal j;
        ObjectManager manager;
        std::map<std::string, Probe*> probes;
        int owner = 0;
        World world{j, manager, probes, owner};
        for (const char* n : {"a", "b", "c", "d", "e"})
            world.Add(n, 5);
        bool acted = false;
        // The exchange makes act run only on c's first update, so the second pass below does not
        // repeat it.
        probes["c"]->onUpdate = [&](Probe&) {
            if (!std::exchange(acted, true))
                c.act(world);
        };
        manager.Update();
        std::vector<std::string> updated;
        for (const auto& e : j.events)
            if (e.rfind("update ", 0) == 0)
                updated.push_back(e.substr(7));
        EXPECT_EQ(updated, c.updated) << c.what;
        std::vector<Object*> layer;
        manager.GetLayerObjects(5, layer);
        std::vector<std::string> names;
        for (Object* o : layer)
            names.push_back(o->name);
        EXPECT_EQ(names, c.layer5After) << c.what;
        // The next pass walks the compacted lists without a gap.
        size_t held = 0;
        for (auto& [n, probe] : probes)
            held += manager.Contains(probe) ? 1 : 0;
        j.events.clear();
        manager.Update();
        EXPECT_EQ(j.events.size(), held) << c.what;
        // The probes are owned, so the test frees the survivors; deleted ones were already erased
        // from the map.
        for (auto& [n, probe] : probes)
            delete probe;
    }
}

TEST(ObjectManagerUpdate, TheWalkerDeletedByItsOwnerDuringItsOwnUpdate)
{
    Journal j;
    ObjectManager manager;
    int owner = 0;
    std::vector<Probe*> probes;
    for (const char* n : {"piece", "effect", "after"}) {
        probes.push_back(new Probe(j, n));
        manager.Add(probes.back(), 16, &owner);
    }
    // The effect deletes itself during its own update; the walk still goes on to "after", and Find
    // no longer sees the effect.
    probes[1]->deleteSelfOnUpdate = true;
    manager.Update();
    EXPECT_EQ(j.events, (std::vector<std::string>{"update piece", "update effect", "delete effect", "update after"}));
    EXPECT_EQ(manager.Find("effect"), nullptr);
    // The owner deletes the piece too: "after" is still updated.
    j.events.clear();
    probes[0]->onUpdate = [&](Probe&) {};
    // Deleting an owned piece outside a pass unlinks it, so the next pass updates only "after".
    delete probes[0];
    manager.Update();
    EXPECT_EQ(j.events, (std::vector<std::string>{"delete piece", "update after"}));
    delete probes[2];
}

TEST(ObjectManagerUpdate, RemoveLaterReachesTheManagerThatHoldsTheObject)
{
    Journal j;
    ObjectManager scene;
    ObjectManager overlay;
    auto* banner = new Probe(j, "banner");
    overlay.Add(banner, 24);
    // The object lives in the overlay; asking the scene's manager must not
    // make the scene delete it (and leave the overlay pointing at nothing).
    scene.RemoveLater(banner);
    scene.Update();
    EXPECT_FALSE(j.Has("delete banner"));
    EXPECT_TRUE(overlay.IsPendingDeletion(banner));
    overlay.Update();
    EXPECT_EQ(j.Count("delete banner"), 1);
    EXPECT_FALSE(overlay.Contains(banner));

    // An object on no layer belongs to whoever holds it.
    Probe loose(j, "loose");
    scene.RemoveLater(&loose);
    loose.RemoveLater();
    scene.Update();
    EXPECT_FALSE(j.Has("delete loose"));
}

// Marked in the same frame, then deleted by a bulk deletion: deleted once.
TEST(ObjectManagerDeletion, MarkedThenBulkDeletedIsDeletedOnce)
{
    // Each bulk path must agree with the pending mark: the ProcessDeletions and Update after it,
    // and the destructor at the end of the scope, must add no second finalize or delete.
    const std::vector<std::function<void(ObjectManager&)>> bulk = {
        [](ObjectManager& m) { m.Clear(); },
        [](ObjectManager& m) { m.DeleteObjects(4); },
        [](ObjectManager& m) { m.ReleaseAll(); },
    };
    for (size_t i = 0; i < bulk.size(); ++i) {
        Journal j;
        {
            ObjectManager manager;
            auto* marked = new Probe(j, "marked");
            manager.Add(marked, 4);
            manager.RemoveLater(marked);
            bulk[i](manager);
            manager.ProcessDeletions();
            manager.Update();
        }
        EXPECT_EQ(j.Count("finalize marked"), 1) << i;
        EXPECT_EQ(j.Count("delete marked"), 1) << i;
    }
}

TEST(ObjectManagerDeletion, ClearKeepsLayersReleaseAllDropsThem)
{
    Journal j;
    ObjectManager manager;
    manager.Add(new Probe(j, "a"), 0);
    manager.Add(new Probe(j, "b"), 24);
    manager.Clear();
    // Clear finalizes and then deletes, layer by layer, yet leaves the layers usable, so c can be
    // added afterwards.
    EXPECT_EQ(j.events, (std::vector<std::string>{"finalize a", "delete a", "finalize b", "delete b"}));
    auto* c = new Probe(j, "c");
    manager.Add(c, 1);
    EXPECT_TRUE(manager.Contains(c));
    manager.ReleaseAll();
    EXPECT_EQ(j.Count("delete c"), 1);
    // No layers any more: adding is ignored and finds nothing.
    Probe d(j, "d");
    manager.Add(&d, 1);
    EXPECT_FALSE(manager.Contains(&d));
    manager.Update();
    manager.Draw();
}

TEST(ObjectManagerDeletion, FinalizeThatDeletesAnotherObjectOfTheLayer)
{
    Journal j;
    ObjectManager manager;
    auto* parent = new Probe(j, "parent");
    auto* child = new Probe(j, "child");
    auto* other = new Probe(j, "other");
    manager.Add(parent, 2);
    manager.Add(child, 2);
    manager.Add(other, 3);
    // A Finalize that takes a companion down with it, in the order an owner
    // would: off the layer, finalized, deleted.
    parent->onFinalize = [&](Probe&) {
        manager.Remove(child, 2);
        child->Finalize();
        delete child;
    };
    manager.Clear();
    EXPECT_EQ(j.Count("delete child"), 1);
    EXPECT_EQ(j.Count("delete parent"), 1);
    EXPECT_EQ(j.Count("delete other"), 1);
}

// An effect that shows pictures owns them: the manager only unlinks them.
class OwnerEffect : public Object {
public:
    OwnerEffect(Journal& j, ObjectManager& m) : m_manager(m)
    {
        for (int i = 0; i < 2; ++i) {
            auto* p = new Probe(j, "piece" + std::to_string(i));
            m_pieces.push_back(p);
            m_manager.Add(p, 16, this);
        }
    }
    ~OwnerEffect() override
    {
        // Every layer is tried because a piece may have moved or already been dropped; the tests
        // need Remove on an absent piece to leave everything as it is.
        for (auto* p : m_pieces) {
            for (int layer = 0; layer < ObjectManager::LayerCount; ++layer)
                m_manager.Remove(p, layer);
            p->Finalize();
            delete p;
        }
    }
    std::vector<Probe*> m_pieces;

private:
    ObjectManager& m_manager;
};

TEST(ObjectManagerOwnership, OwnedObjectsAreUnlinkedNotDeleted)
{
    // Four ways the manager might take a piece: Clear, DeleteObjects, ReleaseAll and deferred
    // removal. Each must unlink piece0 without deleting it, and the effect's destructor then
    // deletes each piece exactly once.
    const std::vector<std::function<void(ObjectManager&, Object*)>> takers = {
        [](ObjectManager& m, Object*) { m.Clear(); },
        [](ObjectManager& m, Object*) { m.DeleteObjects(16); },
        [](ObjectManager& m, Object*) { m.ReleaseAll(); },
        [](ObjectManager& m, Object* piece) {
            m.RemoveLater(piece);
            m.Update();
        },
    };
    for (size_t i = 0; i < takers.size(); ++i) {
        Journal j;
        ObjectManager manager;
        auto* effect = new OwnerEffect(j, manager);
        Object* piece = effect->m_pieces[0];
        takers[i](manager, piece);
        EXPECT_FALSE(j.Has("delete piece0")) << i;
        EXPECT_FALSE(manager.Contains(piece)) << i;
        delete effect;
        EXPECT_EQ(j.Count("delete piece0"), 1) << i;
        EXPECT_EQ(j.Count("delete piece1"), 1) << i;
    }
}

TEST(ObjectManagerOwnership, ObjectDeletedByItsOwnerWhileLinkedLeavesNothingBehind)
{
    Journal j;
    ObjectManager manager;
    int owner = 0;
    auto* piece = new Probe(j, "piece");
    manager.Add(piece, 16, &owner);
    manager.RemoveLater(piece);
    delete piece; // an owner that forgot to take it off first
    // Destroying a linked object removes it from the layer and from the pending list, so the later
    // Update neither reads it nor deletes it a second time.
    EXPECT_FALSE(manager.Contains(piece));
    EXPECT_FALSE(manager.IsPendingDeletion(piece));
    manager.Update();
    manager.Draw();
    EXPECT_EQ(j.Count("delete piece"), 1);
}

} // namespace
