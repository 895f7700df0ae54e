/*
 * Feeds mutated copies of fixture definition files to the object loader, the layout loader and the
 * frame-table reader, using fixed-seed generators so every run sees the same inputs. Mutate
 * applies one to four random edits to a seed file. Each test writes the result to one fixed
 * resource path and loads it from there. Some of what loads goes through Exercise, which updates
 * it and draws one frame between BeginFrame and EndFrame. SetUp first writes six 64 by 64 grey
 * pictures under the names it lists.
 */
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/LayoutLoader.h"
#include "objects/Object.h"
#include "objects/ObjectLoader.h"
#include "objects/StopMotionAnimation.h"
#include "tests/objects/ObjectFixture.h"

namespace {

// Every definition-file reader over a fixed number of inputs made by
// mutating real files: bytes flipped, 32-bit fields overwritten with hostile
// values, cuts, insertions. The seed is fixed, so a failure reproduces; the
// sanitizer builds turn any bad read into a failure. Whatever loads is also
// updated and some of it drawn (a frame costs real time), so the sizes it
// accepted are exercised.
class DefinitionFuzzTest : public Testing::ObjectFixture {
protected:
    // Inputs made from each seed file; the layout test has one seed and makes twice as many.
    static constexpr int kInputsPerSeed = 400;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The position arguments are ignored, so every pixel gets the same colour.
        const auto solid = [](int, int) { return 0xFF808080u; };
        for (const char* picture : {"UI/buttons.png", "UI/scroll.png", "UI/frame.png", "Accessory/butterfly.png",
                                    "Character/haru.png", "Animation/火花.png"})
            WritePicture(picture, 64, 64, solid);
    }

    std::string Mutate(const std::string& seed, std::mt19937& random)
    {
        // Each value is written as four bytes over the file, so a length or count field read there
        // takes an extreme value.
        static const int32_t kHostile[] = {0, -1, 1, INT_MIN, INT_MAX, INT_MAX / 2 + 1, 65536, -65536, 0x7FFF};
        std::string bytes = seed;
        // random() % 4 gives 0 to 3, so there are one to four edits.
        const int edits = 1 + static_cast<int>(random() % 4);
        // The emptiness check stops the edits once a cut has emptied the string, because random()
        // % bytes.size() would then divide by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                // Flips exactly one of the byte's eight bits.
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1: {
                const int32_t value = kHostile[random() % std::size(kHostile)];
                // The value is written least significant byte first and clipped at the end of the
                // string, which never grows. For example, with at = size - 2 only the two low
                // bytes land.
                for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
                    bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
                break;
            }
            case 2:
                // Keeps the bytes before at. When at is 0 the string is emptied and the loop ends.
                bytes.resize(at);
                break;
            default:
                // Inserts 1 to 8 copies of one random byte before position at.
                bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random())));
                break;
            }
        }
        return bytes;
    }

    std::string Seed(const std::string& name)
    {
        // A missing fixture is reported, but the test goes on: Mutate returns an empty seed
        // unchanged.
        const std::string bytes = Testing::ReadFile(Testing::BinaryDir() / "test-fixtures" / "objects" / name);
        EXPECT_FALSE(bytes.empty()) << name;
        return bytes;
    }

    // Visibility and alpha are forced here, so the definition's own values do not decide whether
    // it is drawn.
    void Exercise(Objects::Object& object)
    {
        object.visible = 1;
        object.alpha = 255;
        object.Update();
        BeginFrame(0);
        object.Draw();
        EndFrame();
    }
};

TEST_F(DefinitionFuzzTest, ObjectDefinitionsSurviveMutatedFiles)
{
    // All four seed files share this one generator, so reordering the list changes every later
    // input.
    std::mt19937 random(17);
    int loaded = 0;
    for (const char* name : {"character.qvobj", "accessory.qvobj", "button_effect.qvobj", "scrollbar.qvobj"}) {
        const std::string seed = Seed(name);
        for (int i = 0; i < kInputsPerSeed; ++i) {
            // Each mutant overwrites the same file, and the loader reads it back by that path.
            const auto path = game.Write("Resource/Object/UI/fuzz.qvobj", Mutate(seed, random));
            Objects::Object* object = Objects::ObjectLoader().Load(path.string());
            if (object == nullptr)
                continue;
            ++loaded;
            // Only indices 0, 16, …, 384 are drawn, at most 25 per seed file, and only those that
            // loaded.
            if (i % 16 == 0)
                Exercise(*object);
            object->Finalize();
            delete object;
        }
    }
    // Mutations that leave a file readable must still load: the readers
    // refuse bad values, not every change.
    EXPECT_GT(loaded, 0);
}

TEST_F(DefinitionFuzzTest, LayoutsSurviveMutatedFiles)
{
    std::mt19937 random(1717);
    const std::string seed = Seed("layout.qvlay");
    for (int i = 0; i < kInputsPerSeed * 2; ++i) {
        const auto path = game.Write("Resource/Layout/fuzz.qvlay", Mutate(seed, random));
        std::vector<Objects::Object*> objects;
        // The result is not checked; the loop below handles whatever objects the call left in the
        // vector.
        Objects::LayoutLoader::Load(path.string(), objects);
        for (Objects::Object* object : objects) {
            object->Initialize();
            if (i % 32 == 0)
                Exercise(*object);
            object->Finalize();
            delete object;
        }
    }
}

TEST_F(DefinitionFuzzTest, FrameTablesSurviveMutatedFiles)
{
    std::mt19937 random(171717);
    int loaded = 0;
    for (const char* name : {"sheet.frm", "empty.frm"}) {
        const std::string seed = Seed(name);
        for (int i = 0; i < kInputsPerSeed; ++i) {
            // The file goes under the animation textures as fuzz.frm, and Load below is given just
            // the base name.
            game.Write("Resource/Texture/Animation/fuzz.frm", Mutate(seed, random));
            // A fresh animation for each input, so no frame table carries over from the previous
            // one.
            Objects::StopMotionAnimation animation;
            if (!animation.Load("fuzz"))
                continue;
            ++loaded;
            animation.mode = Objects::StopMotionAnimation::Looping;
            // The frame index is 0 to 15 whatever the loaded frame count is.
            animation.frameIndex = static_cast<int32_t>(random() % 16);
            if (i % 4 == 0)
                Exercise(animation);
        }
    }
    EXPECT_GT(loaded, 0);
}

} // namespace
