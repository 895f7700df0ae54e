/*
 * Plays five picture and accessory tags in play mode PlaySkipRead, then turns every object on
 * every layer into one line of text. It saves the layers into row 42 of playdata, clears the
 * object manager, loads the row back and compares the lines again. Describe builds each line from
 * the name, position, offset, alpha and four corner colours. For characters it adds the face
 * index, and for accessories their drift and where it starts. DescribeLayers walks the layers from
 * 0 upward, so the lines follow layer order and then the order each layer lists its objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Accessory.h"
#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "objects/Character.h"
#include "scenario/commands/PlayStateObjects.h"
#include "tests/scenario/PictureCommandFixture.h"

namespace {

// What the tags put on the layers is what a save's rows bring back: the same
// objects, names, places, colours, alphas and motion on the same layers.
class PicturesSaveTest : public Testing::PictureCommandFixture {};

std::string Describe(const Objects::Object& object)
{
    // Positions and offsets are cast to int, so a fractional difference after loading does not
    // count; alpha and colours are printed as stored.
    std::string text = object.name + " at " + std::to_string(static_cast<int>(object.x)) + "," +
                       std::to_string(static_cast<int>(object.y)) + " offset " +
                       std::to_string(static_cast<int>(object.offsetX)) + "," +
                       std::to_string(static_cast<int>(object.offsetY)) + " alpha " + std::to_string(object.alpha) +
                       " colours " + std::to_string(object.colorLeftTop) + " " + std::to_string(object.colorRightTop) +
                       " " + std::to_string(object.colorLeftBottom) + " " + std::to_string(object.colorRightBottom);
    // dynamic_cast yields null for other kinds, so one function describes every object and adds
    // only what its kind has.
    if (const auto* character = dynamic_cast<const Objects::Character*>(&object))
        text += " face " + std::to_string(character->faceIndex);
    if (const auto* accessory = dynamic_cast<const Controls::Accessory*>(&object))
        text += " drift " + std::to_string(accessory->moveX) + "," + std::to_string(accessory->moveY) + " from " +
                std::to_string(accessory->startX) + "," + std::to_string(accessory->startY);
    return text;
}

std::vector<std::string> DescribeLayers(const Objects::ObjectManager& objects)
{
    std::vector<std::string> out;
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
        std::vector<Objects::Object*> list;
        objects.GetLayerObjects(layer, list);
        for (const Objects::Object* object : list)
            out.push_back(std::to_string(layer) + ": " + Describe(*object));
    }
    return out;
}

TEST_F(PicturesSaveTest, TheTagsPicturesComeBackFromASave)
{
    Run({"<set position=\"背景下\" object=\"bg_demo.png\" section=\"right,bottom\" color=\"102030\">",
         "<set position=\"立ち絵右\" object=\"friend\" type=\"表情３\" color=\"110000,220000,330000,440000\" alpha=\"200\">",
         "<set position=\"フェイス下\" object=\"girl_face\" type=\"表情２\">",
         "<set position=\"イベント下\" object=\"ev01a.png\">",
         "<accessory object=\"petal\" position=\"エフェクト上\" x=\"300\" y=\"40\" movex=\"1.5\" movey=\"0.5\">"},
        Scenario::PlaySkipRead);
    rig.Frame();
    const std::vector<std::string> before = DescribeLayers(Objects());
    // Five tags give five objects; a tag that put down none, or more than one, fails here before
    // anything is saved.
    ASSERT_EQ(before.size(), 5u);

    SQLite::Connection& save = IO::DataBaseManager::GetInstance()->GetSaveDataBase();
    // Any row 42 left by an earlier run is deleted before a fresh row is inserted for the objects
    // to be saved under.
    ASSERT_TRUE(save.Execute("DELETE FROM playdata WHERE id = 42; INSERT INTO playdata (id) VALUES (42);"));
    ASSERT_TRUE(Scenario::PlayStateObjects::SaveObjects(save, 42, Objects()));
    // Clearing first means that every object found afterwards came back from the saved rows.
    Objects().Clear();
    Scenario::PlayStateObjects::LoadObjects(save, 42, Objects());
    rig.Frame(20);
    // The accessory drifted on meanwhile; compare where it starts from.
    std::vector<std::string> after = DescribeLayers(Objects());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].find("petal") != std::string::npos) {
            // Compares from " alpha" on, which drops the position and offset but keeps the colours
            // and the accessory's drift and start, e.g. drift 1.5,0.5 from 300,40.
            EXPECT_EQ(after[i].substr(after[i].find(" alpha")), before[i].substr(before[i].find(" alpha")));
            continue;
        }
        // Comparing index by index also requires the same order within each layer.
        EXPECT_EQ(after[i], before[i]);
    }
}

} // namespace
