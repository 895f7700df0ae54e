#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/AccessoryLoader.h"
#include "objects/ButtonLoader.h"
#include "objects/CharacterLoader.h"
#include "objects/Object.h"
#include "objects/ObjectLoader.h"
#include "objects/ScrollbarLoader.h"
#include "objects/SystemVariables.h"
#include "tests/support/TestSupport.h"

using namespace Objects;

namespace {

std::string Fixture(const std::string& name)
{
    return (Testing::BinaryDir() / "test-fixtures" / "objects" / name).string();
}

// Opens a file and reads its type word, as ObjectLoader::Load does, so that
// a test can run one type reader on the rest.
std::string OpenAndReadType(ObjectLoader& loader, const std::string& path)
{
    std::string type;
    EXPECT_TRUE(loader.Open(path, type)) << path;
    return type;
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

void ExpectRect(const Board& b, int u, int v, int w, int h)
{
    EXPECT_EQ(b.u, u);
    EXPECT_EQ(b.v, v);
    EXPECT_EQ(b.w, w);
    EXPECT_EQ(b.h, h);
}

// Hand-written straight from the file layout, field by field, so that a reader
// and a compiler sharing one misreading cannot agree in silence.
const std::string kButtonBytes = Bytes({
    6, 0, 0, 0, 'b', 'u', 't', 't', 'o', 'n',                    // type
    2, 0, 0, 0, 'o', 'k',                                         // name
    11, 0, 0, 0, 'b', 'u', 't', 't', 'o', 'n', 's', '.', 'p', 'n', 'g', // picture file
    5, 0, 0, 0, 'c', 'l', 'i', 'c', 'k',                          // click sound
    0, 0, 0, 0, 0, 0, 0, 0, 120, 0, 0, 0, 40, 0, 0, 0,            // normal u v w h
    0, 0, 0, 0, 40, 0, 0, 0, 120, 0, 0, 0, 40, 0, 0, 0,           // hover
    0, 0, 0, 0, 80, 0, 0, 0, 120, 0, 0, 0, 40, 0, 0, 0,           // pressed
    0, 0, 0, 0, 120, 0, 0, 0, 120, 0, 0, 0, 40, 0, 0, 0,          // disabled
});

const std::string kLayoutBytes = Bytes({
    4, 0, 0, 0,                                                   // record count
    0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0,                         // reserved, x, y
    5, 0, 0, 0, 'b', 'o', 'a', 'r', 'd',                          // type
    5, 0, 0, 0, 'f', 'r', 'a', 'm', 'e',                          // object name
    9, 0, 0, 0, 'f', 'r', 'a', 'm', 'e', '.', 'p', 'n', 'g',      // picture file
    0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0, 32, 0, 0, 0,             // u v w h
    5, 0, 0, 0, 0x2C, 0x01, 0, 0, 0x90, 0x01, 0, 0,               // reserved 5, x 300, y 400
    6, 0, 0, 0, 'b', 'u', 't', 't', 'o', 'n',
    15, 0, 0, 0, 'o', 'k', '.', 'q', 'v', 'o', 'b', 'j', '#', 'a', 'd', 'v', '_', 'n', 'o',
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    9, 0, 0, 0, 'a', 'c', 'c', 'e', 's', 's', 'o', 'r', 'y',
    15, 0, 0, 0, 'b', 'u', 't', 't', 'e', 'r', 'f', 'l', 'y', '.', 'q', 'v', 'o', 'b', 'j',
    0, 0, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0,                     // x 1000
    9, 0, 0, 0, 's', 'c', 'r', 'o', 'l', 'l', 'b', 'a', 'r',
    12, 0, 0, 0, 's', 'c', 'r', 'o', 'l', 'l', '.', 'q', 'v', 'o', 'b', 'j',
});

const std::string kFrameTableBytes = Bytes({
    8, 0, 0, 0, 0x89, 0xCE, 0x89, 0xD4, '.', 'p', 'n', 'g',       // picture name, code page 932
    0x00, 0x04, 0, 0,                                             // sheet width 1024
    0, 0, 0, 0,                                                   // reserved
    0x00, 0x01, 0, 0,                                             // frame width 256
    0x80, 0, 0, 0,                                                // frame height 128
    8, 0, 0, 0,                                                   // frame count
    100, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0,           // duration, reserved per frame
    100, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0,
    100, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 3, 0, 0, 0,
    100, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0,
});

TEST(DefinitionCompiler, MatchesHandWrittenBytesOfEveryKind)
{
    EXPECT_EQ(Testing::ReadFile(Fixture("button.qvobj")), kButtonBytes);
    EXPECT_EQ(Testing::ReadFile(Fixture("layout.qvlay")), kLayoutBytes);
    EXPECT_EQ(Testing::ReadFile(Fixture("sheet.frm")), kFrameTableBytes);
}

TEST(ButtonDefinition, HandWrittenFileReads)
{
    Testing::TempDir dir;
    const auto path = dir.Write("ok.qvobj", kButtonBytes);
    ObjectLoader loader;
    ASSERT_EQ(OpenAndReadType(loader, path.string()), "button");
    ButtonDefinition b;
    ASSERT_TRUE(ButtonLoader::ReadDefinition(loader, b));
    EXPECT_EQ(b.name, "ok");
    EXPECT_EQ(b.pictureFile, "buttons.png");
    EXPECT_EQ(b.clickSound, "click");
    ExpectRect(b.normal, 0, 0, 120, 40);
    ExpectRect(b.hover, 0, 40, 120, 40);
    ExpectRect(b.pressed, 0, 80, 120, 40);
    ExpectRect(b.disabled, 0, 120, 120, 40);
    // The file ends after the rectangles: no click effect, and no error.
    EXPECT_EQ(b.clickEffect, "");
}

TEST(ButtonDefinition, OptionalClickEffect)
{
    ObjectLoader loader;
    ASSERT_EQ(OpenAndReadType(loader, Fixture("button_effect.qvobj")), "button");
    ButtonDefinition b;
    ASSERT_TRUE(ButtonLoader::ReadDefinition(loader, b));
    EXPECT_EQ(b.name, "start");
    EXPECT_EQ(b.clickSound, "");
    EXPECT_EQ(b.clickEffect, "拡大");
    EXPECT_EQ(b.clickEffectExtra, "spare");
}

TEST(CharacterDefinition, ReadsEveryList)
{
    ObjectLoader loader;
    ASSERT_EQ(OpenAndReadType(loader, Fixture("character.qvobj")), "character");
    CharacterDefinition c;
    ASSERT_TRUE(CharacterLoader::ReadDefinition(loader, c));
    EXPECT_EQ(c.name, "ハル");
    EXPECT_EQ(c.sheetFile, "haru.png");
    EXPECT_EQ(c.anchorX, 100);
    EXPECT_EQ(c.anchorY, 20);
    ExpectRect(c.body, 0, 0, 300, 500);
    ASSERT_EQ(c.faces.size(), 2u);
    EXPECT_EQ(c.faces[1].name, "smile");
    ASSERT_EQ(c.faces[1].frames.size(), 2u);
    ExpectRect(c.faces[1].frames[1], 428, 0, 64, 64);
    ASSERT_EQ(c.eyes.size(), 1u);
    EXPECT_EQ(c.eyes[0].x, 110);
    EXPECT_EQ(c.eyes[0].y, 80);
    EXPECT_EQ(c.eyes[0].frames.size(), 3u);
    EXPECT_TRUE(c.cheeks.empty());
    ASSERT_EQ(c.mouths.size(), 1u);
    EXPECT_TRUE(c.backAnimations.empty());
    ASSERT_EQ(c.frontAnimations.size(), 1u);
    const Animation& sweat = *c.frontAnimations[0];
    EXPECT_EQ(sweat.name, "sweat");
    EXPECT_EQ(sweat.x, -40.0f);
    EXPECT_EQ(sweat.y, 12.0f);
    ASSERT_EQ(sweat.frames.size(), 2u);
    EXPECT_EQ(sweat.frames[0]->duration, 2);
    EXPECT_EQ(sweat.frames[1]->duration, 0);
    ExpectRect(sweat.frames[1]->rect, 416, 100, 16, 16);
    EXPECT_EQ(loader.File().Remaining(), 0u);
}

TEST(CharacterDefinition, ListCutShortFailsKeepingWhatWasRead)
{
    ObjectLoader loader;
    ASSERT_EQ(OpenAndReadType(loader, Fixture("character_cut.qvobj")), "character");
    CharacterDefinition c;
    EXPECT_FALSE(CharacterLoader::ReadDefinition(loader, c));
    EXPECT_EQ(c.frontAnimations.size(), 1u);

    ObjectLoader whole;
    EXPECT_EQ(whole.Load(Fixture("character_cut.qvobj")), nullptr);
}

TEST(AccessoryDefinition, Reads)
{
    ObjectLoader loader;
    ASSERT_EQ(OpenAndReadType(loader, Fixture("accessory.qvobj")), "accessory");
    AccessoryDefinition a;
    ASSERT_TRUE(AccessoryLoader::ReadDefinition(loader, a));
    EXPECT_EQ(a.name, "butterfly");
    EXPECT_EQ(a.pictureFile, "butterfly.png");
    EXPECT_EQ(a.anchorX, 16);
    EXPECT_EQ(a.anchorY, -8);
    ExpectRect(a.rect, 0, 0, 32, 32);
    ASSERT_EQ(a.animations.size(), 1u);
    EXPECT_EQ(a.animations[0]->frames.size(), 2u);
}

TEST(ScrollbarDefinition, Reads)
{
    ObjectLoader loader;
    ASSERT_EQ(OpenAndReadType(loader, Fixture("scrollbar.qvobj")), "scrollbar");
    ScrollbarDefinition s;
    ASSERT_TRUE(ScrollbarLoader::ReadDefinition(loader, s));
    EXPECT_EQ(s.name, "log_scroll");
    EXPECT_EQ(s.orientation, 1);
    EXPECT_EQ(s.travelStart, 400);
    EXPECT_EQ(s.travelEnd, 40);
    ExpectRect(s.track, 0, 0, 16, 400);
    ExpectRect(s.knob, 16, 0, 16, 32);
    ExpectRect(s.knobDragged, 32, 0, 16, 32);
}

TEST(ObjectLoader, BadFilesGiveNoObject)
{
    Testing::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string header = kButtonBytes.substr(0, 10);
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"short count", Bytes({6, 0})},
        {"capital type word", Bytes({9, 0, 0, 0, 'C', 'h', 'a', 'r', 'a', 'c', 't', 'e', 'r'})},
        {"empty type word", Bytes({0, 0, 0, 0})},
        {"negative type length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'b'})},
        {"type of another file kind", Bytes({5, 0, 0, 0, 'b', 'o', 'a', 'r', 'd'})},
        {"type count past the end", Bytes({0x40, 0, 0, 0, 'b', 'u', 't'})},
        {"type only", header},
        {"cut inside a rectangle", kButtonBytes.substr(0, kButtonBytes.size() - 70)},
        {"huge list count", Bytes({9, 0, 0, 0, 'a', 'c', 'c', 'e', 's', 's', 'o', 'r', 'y', 1, 0, 0, 0, 'a',
                                   1, 0, 0, 0, 'p', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& c : cases) {
        const auto path = dir.Write("bad.qvobj", c.bytes);
        ObjectLoader loader;
        EXPECT_EQ(loader.Load(path.string()), nullptr) << c.what;
    }
    ObjectLoader loader;
    EXPECT_EQ(loader.Load((dir.Path() / "missing.qvobj").string()), nullptr);
    EXPECT_EQ(loader.Load(""), nullptr);
}

TEST(ObjectLoader, CharacterPatchRedirectsTheCharacterFolderOnly)
{
    int32_t patch = 0;
    bool exists = false;
    SetSystemVariableHooks({[&](std::string_view name, int32_t& value) {
                                if (name != "CharacterPatch" || !exists)
                                    return false;
                                value = patch;
                                return true;
                            },
                            {}});
    struct Case {
        bool exists;
        int32_t value;
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {true, 1, "/g/Resource/Object/Character/haru.qvobj", "/g/Resource/Object/PatchedCharacter/haru.qvobj"},
        {true, 1, "Resource\\Object\\Character\\haru.qvobj", "Resource\\Object\\PatchedCharacter\\haru.qvobj"},
        {true, 1, "/g/Resource/Object/UI/ok.qvobj", "/g/Resource/Object/UI/ok.qvobj"},
        {true, 0, "/g/Resource/Object/Character/haru.qvobj", "/g/Resource/Object/Character/haru.qvobj"},
        {true, -1, "/g/Resource/Object/Character/haru.qvobj", "/g/Resource/Object/Character/haru.qvobj"},
        {false, 1, "/g/Resource/Object/Character/haru.qvobj", "/g/Resource/Object/Character/haru.qvobj"},
    };
    for (const auto& c : cases) {
        exists = c.exists;
        patch = c.value;
        EXPECT_EQ(ObjectLoader::PatchedPath(c.path), c.expected) << c.path << " " << c.value;
    }

    // The patched file is the one read: its object name shows in the log of
    // a kind that is read but not built here.
    Testing::TempDir dir;
    std::string shipped = kButtonBytes;
    std::string patched = kButtonBytes;
    patched[14] = 'O';
    patched[15] = 'K';
    dir.Write("Object/Character/b.qvobj", shipped);
    dir.Write("Object/PatchedCharacter/b.qvobj", patched);
    exists = true;
    patch = 1;
    Testing::LogCapture log;
    ObjectLoader loader;
    if (Object* button = loader.Load((dir.Path() / "Object/Character/b.qvobj").string())) {
        EXPECT_EQ(button->name, "OK");
        button->Finalize();
        delete button;
    } else {
        EXPECT_TRUE(log.Contains("(OK)")) << log.All();
    }
    SetSystemVariableHooks({});
}

} // namespace

namespace {

int RunCompiler(const std::string& input, const std::string& output)
{
    const std::string tool = (Testing::BinaryDir() / "tools" / "qvobjc").string();
    return std::system(("'" + tool + "' '" + input + "' '" + output + "' 2>/dev/null").c_str());
}

TEST(DefinitionCompiler, RefusesBrokenTextAndLeavesNoOutput)
{
    Testing::TempDir dir;
    struct Case {
        const char* what;
        const char* json;
    };
    const Case cases[] = {
        {"not JSON", "{\"kind\": "},
        {"unknown kind", R"({"kind": "picture"})"},
        {"missing member", R"({"kind": "button", "name": "ok", "picture": "b.png"})"},
        {"rectangle of three", R"({"kind": "scrollbar", "name": "s", "picture": "p", "orientation": 1,
            "travel": [0, 1], "track": [0, 0, 1], "knob": [0, 0, 1, 1], "knobDragged": [0, 0, 1, 1]})"},
        {"number out of range", R"({"kind": "frm", "picture": "p", "sheetWidth": 4294967296,
            "frameWidth": 1, "frameHeight": 1, "frames": []})"},
    };
    for (const auto& c : cases) {
        const auto input = dir.Write("in.json", c.json);
        const auto output = dir.Path() / "out.bin";
        EXPECT_NE(RunCompiler(input.string(), output.string()), 0) << c.what;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.what;
    }
    const auto input = dir.Write("cut.json", R"({"kind": "frm", "picture": "p", "sheetWidth": 4,
        "frameWidth": 1, "frameHeight": 1, "frames": [1, 2], "truncateTo": 10})");
    ASSERT_EQ(RunCompiler(input.string(), (dir.Path() / "cut.frm").string()), 0);
    EXPECT_EQ(Testing::ReadFile(dir.Path() / "cut.frm").size(), 10u);
}

} // namespace
