/*
 * Checks the readers of binary definition files and the qvobjc tool that compiles them from JSON.
 * In these files every number is a little-endian 32-bit integer, and every string is such a count
 * followed by its raw bytes. Reader tests open a file with ObjectLoader::Open, which takes the
 * type word, and then hand the loader to one kind's ReadDefinition. Whole-file tests call Load and
 * expect null for anything missing, cut short or hostile. The CharacterPatch hook is installed and
 * then cleared inside one test, so tests after it see no patch variable.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/AccessoryLoader.h"
#include "objects/ButtonLoader.h"
#include "objects/CharacterLoader.h"
#include "objects/LayoutLoader.h"
#include "objects/Object.h"
#include "objects/ObjectLoader.h"
#include "objects/ScrollbarLoader.h"
#include "objects/SystemVariables.h"
#include "tests/support/TestSupport.h"

using namespace Objects;

namespace {

// Fixture files are read from the build tree, and the first test compares three of them byte for
// byte with the hand-written strings below.
std::string Fixture(const std::string& name)
{
    return (Testing::BinaryDir() / "test-fixtures" / "objects" / name).string();
}

// Opens a file and reads its type word, as ObjectLoader::Load does, so that
// a test can run one type reader on the rest.
std::string OpenAndReadType(ObjectLoader& loader, const std::string& path)
{
    // EXPECT rather than ASSERT, so a failed open still returns the type it got, and the caller's
    // ASSERT_EQ on the type word then stops the test.
    std::string type;
    EXPECT_TRUE(loader.Open(path, type)) << path;
    return type;
}

// Each value becomes one char, so only 0 to 255 are meant; 0xFF and 0x89 are written as those raw
// bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Compares only the source rectangle of a board; other Board fields are not checked.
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

// Each of the four records begins with three integers (reserved, x, y), then a type word and an
// object name. Only the board record carries a picture and a rectangle after them. Multi-byte
// numbers are little-endian: 0x2C, 0x01 is 0x012C, which is 300, and 0xE8, 0x03 is 1000.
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

// A frame table has no type word: it opens straight with the picture name. The eight frames take
// two integers each (duration, reserved), which is 64 bytes over four lines of two frames.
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

// The compiler and the readers are both checked against these bytes, so the two cannot agree on a
// wrong layout without this test failing.
TEST(DefinitionCompiler, MatchesHandWrittenBytesOfEveryKind)
{
    EXPECT_EQ(Testing::ReadFile(Fixture("button.qvobj")), kButtonBytes);
    EXPECT_EQ(Testing::ReadFile(Fixture("layout.qvlay")), kLayoutBytes);
    EXPECT_EQ(Testing::ReadFile(Fixture("sheet.frm")), kFrameTableBytes);
}

TEST(ButtonDefinition, HandWrittenFileReads)
{
    // TempDir::Write returns the path of the file it wrote, and later tests rely on that too.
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

// In this fixture the click sound is an empty string with a zero count, and the click effect and
// its extra string follow the four rectangles.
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

// Covers every list of a character. Some lists are empty and some hold several entries, so counts
// of zero and of more than one are both read.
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
    // A zero duration on the last frame is read as it stands.
    EXPECT_EQ(sweat.frames[1]->duration, 0);
    ExpectRect(sweat.frames[1]->rect, 416, 100, 16, 16);
    // Nothing left unread proves the reader consumed every byte and stopped at the end of the
    // file.
    EXPECT_EQ(loader.File().Remaining(), 0u);
}

// ReadDefinition returns false but keeps what it read before the cut, here one front animation.
// Load of the same file gives null, so the partial definition is never built into an object.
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
    // The first 10 bytes are the count 6 and "button": a valid type with nothing after it.
    const std::string header = kButtonBytes.substr(0, 10);
    // A length of 0xFFFFFFFF reads as -1. A count of 0x40 asks for 64 bytes where only 3 follow.
    // The last case is an accessory with six zero integers (anchor x and y, then the rectangle)
    // and then an animation count of 0x7FFFFFFF, with no bytes after it.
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
    // Both a file that does not exist and an empty path must give null rather than throw.
    EXPECT_EQ(loader.Load((dir.Path() / "missing.qvobj").string()), nullptr);
    EXPECT_EQ(loader.Load(""), nullptr);
}

TEST(ObjectLoader, CharacterPatchRedirectsTheCharacterFolderOnly)
{
    int32_t patch = 0;
    bool exists = false;
    // The hook reports the variable as absent unless it is CharacterPatch and the case says it
    // exists; the second hook is left empty.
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
    // Both separator styles are redirected, and only a Character folder is renamed. With value 1
    // the path changes; with 0, -1 or an absent variable it stays the same.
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
    // The name string starts at offset 10, after the 10-byte type field, and its characters sit
    // after a 4-byte count. Offsets 14 and 15 therefore turn "ok" into "OK" without changing any
    // length.
    patched[14] = 'O';
    patched[15] = 'K';
    dir.Write("Object/Character/b.qvobj", shipped);
    dir.Write("Object/PatchedCharacter/b.qvobj", patched);
    exists = true;
    patch = 1;
    Testing::LogCapture log;
    ObjectLoader loader;
    // Either the button is built and carries the patched name, or Load gives null and the log must
    // name "(OK)". Both outcomes prove the patched file was the one read.
    if (Object* button = loader.Load((dir.Path() / "Object/Character/b.qvobj").string())) {
        EXPECT_EQ(button->name, "OK");
        button->Finalize();
        delete button;
    } else {
        EXPECT_TRUE(log.Contains("(OK)")) << log.All();
    }
    // Clears the hooks so the patch variable does not leak into later tests.
    SetSystemVariableHooks({});
}

} // namespace

namespace {

// Each path is single-quoted for the shell, and stderr is discarded. The result is std::system's
// status, which is nonzero when the tool fails.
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
    // Each broken input must make the tool fail and leave no output file behind, not even an empty
    // or partial one.
    for (const auto& c : cases) {
        const auto input = dir.Write("in.json", c.json);
        const auto output = dir.Path() / "out.bin";
        EXPECT_NE(RunCompiler(input.string(), output.string()), 0) << c.what;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.what;
    }
    // Output that cannot be written (no room for a single block) fails.
    const auto fine = dir.Write("fine.json", R"({"kind": "frm", "picture": "p", "sheetWidth": 4,
        "frameWidth": 1, "frameHeight": 1, "frames": [1, 2]})");
    const std::string tool = (Testing::BinaryDir() / "tools" / "qvobjc").string();
    const auto full = dir.Path() / "full.frm";
    // ulimit -f 0 forbids writing any byte. With SIGXFSZ ignored, the write fails with an error
    // instead of killing the tool, so the tool itself must notice the failure and remove its
    // output.
    EXPECT_NE(std::system(("ulimit -f 0; trap '' XFSZ; '" + tool + "' '" + fine.string() + "' '" + full.string() +
                           "' 2>/dev/null")
                              .c_str()),
              0);
    EXPECT_FALSE(std::filesystem::exists(full));

    // truncateTo makes the tool write only that many bytes and still succeed. Here the result is
    // exactly 10 bytes.
    const auto input = dir.Write("cut.json", R"({"kind": "frm", "picture": "p", "sheetWidth": 4,
        "frameWidth": 1, "frameHeight": 1, "frames": [1, 2], "truncateTo": 10})");
    ASSERT_EQ(RunCompiler(input.string(), (dir.Path() / "cut.frm").string()), 0);
    EXPECT_EQ(Testing::ReadFile(dir.Path() / "cut.frm").size(), 10u);
}

} // namespace

namespace {

// A definition file written field by field.
struct FileBytes {
    std::string bytes;
    // Writes the low four bytes of v, least significant first. INT32_MIN becomes 00 00 00 80, and
    // 65536 becomes 00 00 01 00. Bits above 32 are dropped.
    FileBytes& Int(int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // A string is its size as a 4-byte count, followed by its bytes with no terminator.
    FileBytes& Str(const std::string& s)
    {
        Int(static_cast<int64_t>(s.size()));
        bytes += s;
        return *this;
    }
    // Writes each value as one integer, whatever the vector's length.
    FileBytes& Rect(const std::vector<int64_t>& r)
    {
        for (int64_t v : r)
            Int(v);
        return *this;
    }
};

// Every kind of definition file with one rectangle (or the scroll bar's
// travel) taken from a table of hostile values. Each is refused with a
// logged error naming the file; the same file with sane values loads.
TEST(DefinitionFiles, HostileSizesAreRefusedAndLoggedForEveryKind)
{
    using Rect = std::vector<int64_t>;
    // A 4 by 4 rectangle at the origin, which every kind must load.
    const Rect sane = {0, 0, 4, 4};
    struct Kind {
        const char* what;
        std::function<std::string(const Rect&)> write;
        bool layout;
    };
    // One face with one frame and one front animation with one frame, with empty eye, cheek, mouth
    // and back animation lists in between. Any of the three rectangles can take the hostile value.
    auto character = [&](const Rect& body, const Rect& face, const Rect& animation) {
        FileBytes f;
        f.Str("character").Str("c").Str("s.png").Int(0).Int(0).Rect(body);
        f.Int(1).Int(0).Str("f").Int(0).Int(0).Int(1).Rect(face); // faces
        f.Int(0).Int(0).Int(0).Int(0);                            // eyes, cheeks, mouths, back animations
        f.Int(1).Str("a").Int(0).Int(0).Int(1).Int(0).Int(1).Rect(animation);
        return f.bytes;
    };
    const std::vector<Kind> kinds = {
        {"character body", [&](const Rect& r) { return character(r, sane, sane); }, false},
        {"character face frame", [&](const Rect& r) { return character(sane, r, sane); }, false},
        {"character animation frame", [&](const Rect& r) { return character(sane, sane, r); }, false},
        {"accessory", [&](const Rect& r) {
             return FileBytes().Str("accessory").Str("a").Str("p.png").Int(0).Int(0).Rect(r).Int(0).bytes;
         }, false},
        {"button", [&](const Rect& r) {
             return FileBytes().Str("button").Str("b").Str("p.png").Str("").Rect(r).Rect(sane).Rect(sane).Rect(sane)
                 .bytes;
         }, false},
        {"scroll bar", [&](const Rect& r) {
             // Orientation 1 and travel from 0 to 10, then track, knob and dragged knob. The
             // hostile value goes into the knob.
             return FileBytes().Str("scrollbar").Str("s").Str("p.png").Int(1).Int(0).Int(10).Rect(sane).Rect(r)
                 .Rect(sane).bytes;
         }, false},
        {"scroll bar travel", [&](const Rect& r) {
             // The travel's start and end come from r[0] and r[2]; the three rectangles stay sane.
             return FileBytes().Str("scrollbar").Str("s").Str("p.png").Int(1).Int(r[0]).Int(r[2]).Rect(sane)
                 .Rect(sane).Rect(sane).bytes;
         }, false},
        {"layout board", [&](const Rect& r) {
             // A layout of one record (reserved, x 0, y 0) holding a single board.
             return FileBytes().Int(1).Int(0).Int(0).Int(0).Str("board").Str("f").Str("p.png").Rect(r).bytes;
         }, true},
    };
    // The cases are negative sizes, INT32_MIN, a width of INT32_MAX, and 65536 by 65536, whose
    // area is 2^32. Two cases sum past INT32_MAX (2147483647): u at INT32_MAX with width 1, and v
    // 2147483000 plus height 1000, which is 2147484000.
    const Rect hostile[] = {
        {0, 0, -1, 10}, {0, 0, 10, INT32_MIN}, {0, 0, INT32_MIN, INT32_MIN}, {0, 0, INT32_MAX, 2},
        {0, 0, 65536, 65536}, {INT32_MAX, 0, 1, 1}, {0, 2147483000, 0, 1000},
    };
    // A travel (start, _, end, _) is hostile by its length alone.
    const Rect hostileTravel[] = {{INT32_MIN, 0, INT32_MAX, 0}, {INT32_MAX, 0, -2, 0}};
    Testing::TempDir dir;
    // Loads the file; true when it gave what a sane file gives.
    auto load = [](const Kind& kind, const std::string& path) {
        if (kind.layout) {
            std::vector<Object*> objects;
            // Success also needs exactly one object. Whatever the layout handed back is deleted,
            // whether or not it loaded.
            const bool loaded = LayoutLoader::Load(path, objects) && objects.size() == 1;
            for (Object* o : objects)
                delete o;
            return loaded;
        }
        // Finalize comes before delete, as in the patch test.
        Object* object = ObjectLoader().Load(path);
        if (object == nullptr)
            return false;
        object->Finalize();
        delete object;
        return true;
    };
    for (const Kind& kind : kinds) {
        const std::string name = kind.layout ? "hostile.qvlay" : "hostile.qvobj";
        // The sane file must load first, so any refusal below comes from the hostile value and not
        // from the rest of the file.
        EXPECT_TRUE(load(kind, dir.Write(name, kind.write(sane)).string())) << kind.what;
        // Only the travel kind takes the travel table; every other kind takes the rectangle table.
        const bool travel = std::string(kind.what) == "scroll bar travel";
        for (const Rect& rect : travel ? std::vector<Rect>(std::begin(hostileTravel), std::end(hostileTravel))
                                       : std::vector<Rect>(std::begin(hostile), std::end(hostile))) {
            // Every case rewrites the same file name, and that name is what the log must contain.
            const std::string path = dir.Write(name, kind.write(rect)).string();
            Testing::LogCapture log;
            EXPECT_FALSE(load(kind, path)) << kind.what << " " << rect[0] << "," << rect[1] << "," << rect[2] << ","
                                           << rect[3];
            // The refusal must be logged with the file's name, not just fail without a message.
            EXPECT_TRUE(log.Contains(name)) << kind.what << ": " << log.All();
        }
    }
}

} // namespace
