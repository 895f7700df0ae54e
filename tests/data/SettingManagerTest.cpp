#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

#include "data/FileManager.h"
#include "data/InvertedStorage.h"
#include "data/SettingManager.h"
#include "data/SettingSerialization.h"
#include "tests/data/SettingDump.h"
#include "tests/support/TestSupport.h"
#include "util/Cp932.h"

namespace {

const char* const kBlocks[] = {"System", "Position", "Select", "Tips",     "Dialog",  "Voice",  "Bgm",
                               "TextBox", "Place",   "History", "Skinship", "Special", "Config", "TextEdit"};

std::string DemoSource()
{
    return Testing::ReadFile(Testing::SourceDir() / "demo/settings/Preference.xml");
}

// Settings text as a game stores it: code page 932, optionally inverted.
std::string Stored(const std::string& utf8, bool inverted = false)
{
    std::string bytes = Utility::Utf8ToCp932(utf8);
    if (inverted)
        IO::InvertBytes(bytes);
    return bytes;
}

std::string Repeated(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The lines of one block in a dump.
std::string BlockLines(const Testing::SettingDump& dump, const std::string& block)
{
    std::string lines;
    for (const auto& [path, value] : dump.Values())
        if (path.rfind(block + "/", 0) == 0)
            lines += path + "=" + value + "\n";
    return lines;
}

class SettingFile : public ::testing::Test {
protected:
    // Reads the demo's own text with one change, stored as "Preference.xml".
    bool LoadText(const std::string& utf8, bool inverted = false)
    {
        dir.Write(inverted ? "pf.dat" : "Preference.xml", Stored(utf8, inverted));
        return settings.Load(dir.Path());
    }

    // The demo's values and the defaults, each read once through a manager of
    // its own before any test's manager exists (there is one at a time).
    static void SetUpTestSuite()
    {
        if (s_demo)
            return;
        {
            Setting::SettingManager fresh;
            s_defaults.emplace(fresh);
        }
        Testing::TempDir demoDir;
        demoDir.Write("Preference.xml", Stored(DemoSource()));
        Setting::SettingManager demo;
        EXPECT_TRUE(demo.Load(demoDir.Path()));
        s_demo.emplace(demo);
    }
    static const Testing::SettingDump& Demo() { return *s_demo; }
    static const Testing::SettingDump& Defaults() { return *s_defaults; }

    static inline std::optional<Testing::SettingDump> s_demo;
    static inline std::optional<Testing::SettingDump> s_defaults;

    Testing::LogCapture log;
    Testing::TempDir dir;
    Setting::SettingManager settings;
};

// The assembled demo game: every block read from "pf.dat", a value of each
// block checked against what demo/settings/Preference.xml says.
TEST_F(SettingFile, DemoGameReadsAllFourteenBlocks)
{
    ASSERT_TRUE(settings.Load(Testing::GameDir())) << settings.GetLoadErrorMessage();
    EXPECT_FALSE(settings.GetLoadError().has_value());
    EXPECT_EQ(settings.GetLoadErrorMessage(), "");
    const Testing::SettingDump dump(settings);
    const std::pair<const char*, const char*> table[] = {
        {"System/Window/Size/Width", "1024"},
        {"System/Window/Size/Height", "576"},
        {"System/Window/Title", "Quorvane デモ"},
        {"System/CompanyName", "QuorvaneProject"},
        {"System/Version", "100"},
        {"System/DiskName", ""},
        {"System/BackgroundColor", "ff000000"},
        {"System/Save/ThumnailSize/Width", "128"},
        {"System/Save/QuickLoadItemCount", "8"},
        {"System/GameFps", "60"},
        {"System/StartSceneName", "LogoScene"},
        {"System/Pack", "0"},
        {"System/DebugWindow", "0"},
        {"System/DayFlagName", "日付"},
        {"System/BgmFadeWhenPlayVoice", "1"},
        {"System/DefaultFont/Name", "メイリオ"},
        {"System/DefaultFont/Size", "20"},
        {"Position/CharacterLeftOut/X", "-200"},
        {"Position/CharacterCenter/X", "512"},
        {"Position/FaceUpper/Y", "424"},
        {"Position/Mostfront/X", "0"},
        {"Select/Font/Size", "22"},
        {"Tips/Object", "tips_box"},
        {"Tips/ExplainFont/WithShadow", "0"},
        {"Tips/ExplainPoint/Y", "116"},
        {"Tips/TextBoxColor", "ff80c0ff"},
        {"Dialog/Position/X", "40"},
        {"Dialog/Messages/End", "ゲームを終了しますか？"},
        {"Dialog/Messages/Title", "タイトルに戻りますか？\\nセーブしていない進行は失われます。"},
        {"Dialog/Se", "se_dialog"},
        {"Voice/MouseThresholdLow", "1000"},
        {"Voice/MouseThresholdHigh", "8000"},
        {"Voice/CharacterVoiceName/count", "3"},
        {"Voice/CharacterVoiceName/2", "Other"},
        {"Bgm/Bgm/count", "3"},
        {"Bgm/Bgm/1/Name", "bgm_daily"},
        {"Bgm/Bgm/1/LoopEnd", "1323000"},
        {"TextBox/TextBox/count", "8"},
        {"TextBox/TextBox/4/Type", "dialogue2"},
        {"TextBox/TextBox/5/Type", "memory_dialogue"},
        {"TextBox/TextBox/7/Type", "memory_dialogue2"},
        {"TextBox/TextBox/0/Type", "dialogue"},
        {"TextBox/TextBox/0/NameFont/ForeColor", "ffffe0a0"},
        {"TextBox/TextBox/0/Object", "textbox_dialogue"},
        {"TextBox/TextBox/0/IsSlide", "1"},
        {"TextBox/TextBox/2/Type", "history"},
        {"TextBox/TextBox/2/IsNameCentering", "1"},
        {"TextBox/TextBox/3/Type", "book_dialogue"},
        {"TextBox/TextBox/3/Object", "textbox_book"},
        {"Place/Font/WithLine", "1"},
        {"Place/Object15", "place_plate15"},
        {"History/WordLineHeight", "32"},
        {"Skinship/ClickSe", "se_skinship_click"},
        {"Special/TipsSelectColor", "ffa82818"},
        {"Special/TipsWordsCount", "10"},
        {"Special/TipsPageCount", "4"},
        {"Special/SoundTitleUV/Y", "32"},
        {"Config/CharacterCount", "3"},
        {"TextEdit/Font/Size", "24"},
        {"TextEdit/Font/WithShadow", "0"},
        {"TextEdit/TextureFile", "UI\\textedit_base.png"},
        {"TextEdit/BaseSize/Width", "320"},
        {"TextEdit/CaretColor", "ff000000"},
    };
    for (const auto& [path, expected] : table)
        EXPECT_EQ(dump[path], expected) << path;
    // Every block was read: each holds something besides its defaults.
    for (const char* block : kBlocks)
        EXPECT_NE(BlockLines(dump, block), BlockLines(Defaults(), block)) << block;
}

TEST_F(SettingFile, InvertedDemoFileGivesTheSameValuesAsThePlainOne)
{
    const std::string plain = Testing::ReadFile(Testing::GameDir() / "Preference.xml");
    std::string inverted = Testing::ReadFile(Testing::GameDir() / "pf.dat");
    ASSERT_FALSE(plain.empty());
    Testing::TempDir plainDir, invertedDir;
    plainDir.Write("Preference.xml", plain);
    invertedDir.Write("pf.dat", inverted);

    ASSERT_TRUE(settings.Load(plainDir.Path()));
    const std::string fromPlain = Testing::SettingDump(settings).Text();
    ASSERT_TRUE(settings.Load(invertedDir.Path()));
    EXPECT_EQ(Testing::SettingDump(settings).Text(), fromPlain);
    EXPECT_EQ(fromPlain, Demo().Text());

    IO::InvertBytes(inverted);
    EXPECT_EQ(inverted, plain) << "pf.dat holds every byte of Preference.xml complemented";
}

TEST_F(SettingFile, InvertedFileIsReadInsteadOfThePlainOne)
{
    const std::string source = DemoSource();
    dir.Write("Preference.xml", Stored(Replaced(source, "Quorvane デモ", "plain")));
    ASSERT_TRUE(settings.Load(dir.Path()));
    EXPECT_EQ(settings.System.Window.Title, "plain");

    dir.Write("pf.dat", Stored(Replaced(source, "Quorvane デモ", "inverted"), true));
    ASSERT_TRUE(settings.Load(dir.Path()));
    EXPECT_EQ(settings.System.Window.Title, "inverted");

    // A broken "pf.dat" is not rescued by a good "Preference.xml" beside it.
    dir.Write("pf.dat", "not a settings file");
    EXPECT_FALSE(settings.Load(dir.Path()));
    EXPECT_EQ(settings.System.Window.Title, "");
}

TEST_F(SettingFile, MissingFileFailsWithTheStreamErrorAndKeepsDefaults)
{
    EXPECT_FALSE(settings.Load(dir.Path()));
    ASSERT_TRUE(settings.GetLoadError().has_value());
    EXPECT_TRUE(settings.GetLoadError()->fromArchive);
    EXPECT_EQ(settings.GetLoadError()->code, 8);
    EXPECT_NE(settings.GetLoadError()->text.find("input stream error"), std::string::npos);
    EXPECT_EQ(Testing::SettingDump(settings).Text(), Defaults().Text());
    EXPECT_TRUE(log.Contains("Preference.xml"));
}

// Broken files: each fails the read with a logged error; the blocks before
// the broken one hold the file's values and the ones after it their defaults.
struct BrokenCase {
    const char* name;
    std::string (*make)(const std::string& demoText);
    bool inverted;   // the fixture is "pf.dat" itself
    int brokenBlock; // index into kBlocks; blocks before it are read whole
};

const BrokenCase kBrokenCases[] = {
    {"TextEditCutOff",
     [](const std::string& t) { return t.substr(0, t.find("<TextEdit>") + 40); }, false, 13},
    {"TruncatedInTheMiddle", [](const std::string& t) { return t.substr(0, t.find("<Bgm>") + 20); }, false, 6},
    {"MissingElement",
     [](const std::string& t) { return Replaced(t, "\t<GameFps>60</GameFps>\n", ""); }, false, 0},
    {"MisplacedElement",
     [](const std::string& t) {
         return Replaced(t, "\t\t<Width>320</Width>\n\t\t<Height>40</Height>\n",
                         "\t\t<Height>40</Height>\n\t\t<Width>320</Width>\n");
     },
     false, 13},
    {"MissingBlock",
     [](const std::string& t) {
         return t.substr(0, t.find("<Skinship>")) + t.substr(t.find("</Skinship>\n") + 12);
     },
     false, 10},
    {"LettersInAnInteger",
     [](const std::string& t) { return Replaced(t, "<WordLineHeight>32<", "<WordLineHeight>thirty<"); }, false, 9},
    {"EmptyInteger",
     [](const std::string& t) { return Replaced(t, "<CharacterCount>3<", "<CharacterCount><"); }, false, 12},
    // Refused before the reader pads every element's name as far as it.
    {"RunawayEndTag",
     [](const std::string& t) { return Replaced(t, "</GameFps>", "</" + std::string(10000, 'G') + ">"); }, false, 0},
    {"ListCountLargerThanItsItems",
     [](const std::string& t) { return Replaced(t, "<count>3</count>", "<count>4</count>"); }, false, 5},
    // A count the file does not back fails at the first missing item, without
    // making room for billions of items first.
    {"HugeListCount",
     [](const std::string& t) { return Replaced(t, "<count>3</count>", "<count>4000000000</count>"); }, false, 5},
    {"WrongSignature",
     [](const std::string& t) { return Replaced(t, "serialization::archive", "something::else"); }, false, 0},
    {"PfDatThatIsPlainXml", [](const std::string& t) { return Utility::Utf8ToCp932(t); }, true, 0},
    {"PfDatOfRandomBytes", [](const std::string&) { return std::string("\x13\x88\xfe\x00\x7f garbage", 14); }, true,
     0},
    {"EmptyPfDat", [](const std::string&) { return std::string(); }, true, 0},
};

class BrokenSettingFile : public SettingFile, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSettingFile, FailsAndKeepsWhatWasReadBeforeTheFault)
{
    const BrokenCase& c = GetParam();
    std::string bytes = c.make(DemoSource());
    if (c.inverted) {
        // These fixtures are the bytes of "pf.dat" as they lie on disk.
        dir.Write("pf.dat", bytes);
    } else {
        dir.Write("Preference.xml", Stored(bytes));
    }
    EXPECT_FALSE(settings.Load(dir.Path()));
    ASSERT_TRUE(settings.GetLoadError().has_value());
    EXPECT_TRUE(log.Contains("Setting: ")) << log.All();
    EXPECT_EQ(settings.GetLoadErrorMessage().rfind("設定ファイルが不正です。修正してから再度起動してください。", 0), 0u);

    const Testing::SettingDump dump(settings);
    for (int i = 0; i < 14; ++i) {
        if (i < c.brokenBlock) {
            EXPECT_EQ(BlockLines(dump, kBlocks[i]), BlockLines(Demo(), kBlocks[i])) << kBlocks[i];
        } else if (i > c.brokenBlock) {
            EXPECT_EQ(BlockLines(dump, kBlocks[i]), BlockLines(Defaults(), kBlocks[i])) << kBlocks[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSettingFile, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingColor, ReadsLikePrintfHex)
{
    struct Case {
        const char* text;
        bool parsed;
        uint32_t value;
    };
    const Case cases[] = {
        {"ffffffff", true, 0xffffffffu}, {"FFFFFFFF", true, 0xffffffffu}, {"0xffffffff", true, 0xffffffffu},
        {"0XfF00Ff00", true, 0xff00ff00u}, {"  ff0000", true, 0xff0000u},  {"00ff0000", true, 0xff0000u},
        {"12zz", true, 0x12u},             {"0x", true, 0u},               {"0xg1", true, 0u},
        {"-1", true, 0xffffffffu},         {"123456789", true, 0xffffffffu}, {"", false, 0x5au},
        {"zz", false, 0x5au},              {"  ", false, 0x5au},           {"x12", false, 0x5au},
    };
    for (const Case& c : cases) {
        int32_t value = 0x5a;
        EXPECT_EQ(Setting::ParseHexColor(c.text, value), c.parsed) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(value), c.value) << c.text;
    }
}

TEST_F(SettingFile, ColourWithoutDigitsKeepsZeroAndIsNoError)
{
    std::string text = Replaced(DemoSource(), "<BackgroundColor>ff000000<", "<BackgroundColor><");
    text = Replaced(text, "<TextBoxColor>ff80c0ff<", "<TextBoxColor>12zz<");
    ASSERT_TRUE(LoadText(text)) << settings.GetLoadErrorMessage();
    EXPECT_EQ(settings.System.BackgroundColor, 0);
    EXPECT_EQ(settings.Tips.TextBoxColor, 0x12);
}

TEST_F(SettingFile, JapaneseTextArrivesAsUtf8)
{
    // 表 and ソ end in the byte 0x5C, ～ is a code page 932 only mapping.
    const std::string title = "表示ソフト～テスト　&lt;1&gt;";
    ASSERT_TRUE(LoadText(Replaced(DemoSource(), "Quorvane デモ", title)));
    EXPECT_EQ(settings.System.Window.Title, "表示ソフト～テスト　<1>");
    EXPECT_EQ(settings.Voice.CharacterVoiceName.at(0), "葵");
    EXPECT_EQ(settings.Dialog.Messages.ConfigReset, "設定を初期状態に戻しますか？");
}

TEST_F(SettingFile, EmptyListsAreRead)
{
    std::string text = DemoSource();
    const size_t begin = text.find("<Bgm>\n");
    const size_t end = text.find("</Bgm>\n</Bgm>\n") + 14;
    text.replace(begin, end - begin,
                 "<Bgm>\n\t<Bgm class_id=\"1\" tracking_level=\"0\" version=\"0\">\n\t\t<count>0</count>\n"
                 "\t\t<item_version>0</item_version>\n\t</Bgm>\n</Bgm>\n");
    ASSERT_TRUE(LoadText(text)) << settings.GetLoadErrorMessage();
    EXPECT_TRUE(settings.Bgm.Bgm.empty());
    EXPECT_EQ(settings.TextBox.TextBox.size(), 8u);
    EXPECT_EQ(settings.TextEdit.BaseSize.Width, 320);
}

TEST_F(SettingFile, ClassAttributesOfTheWriterAreOptional)
{
    // Without any class attributes, and with them on records as the
    // library's writer may put them, the values are the same.
    const std::string bare = std::regex_replace(DemoSource(), std::regex(" class_id=\"\\d+\" tracking_level=\"0\" version=\"0\""), "");
    ASSERT_TRUE(LoadText(bare)) << settings.GetLoadErrorMessage();
    EXPECT_EQ(Testing::SettingDump(settings).Text(), Demo().Text());

    std::string annotated = Replaced(DemoSource(), "<Window>", "<Window class_id=\"7\" tracking_level=\"0\" version=\"3\">");
    annotated = Replaced(annotated, "<DefaultFont>", "<DefaultFont class_id=\"8\" tracking_level=\"1\" version=\"0\">");
    ASSERT_TRUE(LoadText(annotated)) << settings.GetLoadErrorMessage();
    EXPECT_EQ(Testing::SettingDump(settings).Text(), Demo().Text());
}

TEST_F(SettingFile, SecondReadGivesTheSameValues)
{
    ASSERT_TRUE(LoadText(DemoSource()));
    ASSERT_TRUE(settings.Load(dir.Path()));
    EXPECT_EQ(Testing::SettingDump(settings).Text(), Demo().Text());
}

// Numbers the drawing would allocate from: out of range, each is logged with
// its element's name and value and replaced (sizes) or clamped (font sizes);
// every other value is read as written.
TEST_F(SettingFile, SizesOutOfRangeAreLoggedAndReplaced)
{
    std::string text = Replaced(DemoSource(), "<Width>1024</Width>", "<Width>99999</Width>");
    text = Replaced(text, "<Width>128</Width>", "<Width>0</Width>");
    text = Replaced(text, "<Size>24</Size>", "<Size>-3</Size>");
    text = Replaced(text, "<Size>22</Size>", "<Size>100000</Size>");
    ASSERT_TRUE(LoadText(text));
    EXPECT_EQ(settings.System.Window.Size.Width, 1024);
    EXPECT_EQ(settings.System.Window.Size.Height, 576);
    EXPECT_EQ(settings.System.Save.ThumnailSize.Width, 128);
    EXPECT_EQ(settings.System.Save.ThumnailSize.Height, 72);
    for (const char* line : {"System/Window/Size/Width 99999 is out of range", "System/Save/ThumnailSize/Width 0",
                             "/Size -3 is out of range (1..512); using 1.", "/Size 100000 is out of range (1..512); using 512."})
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.All();
    EXPECT_EQ(log.All().find("Height 576"), std::string::npos) << log.All();

    // The demo's own values are all in range: nothing is said or changed.
    log.Clear();
    ASSERT_TRUE(LoadText(DemoSource()));
    EXPECT_EQ(Testing::SettingDump(settings).Text(), Demo().Text());
    EXPECT_FALSE(log.Contains("out of range")) << log.All();
}

// A file that cannot be read says which file and what is wrong with it, and
// where the reader stopped, in place of the library's bare stream error.
TEST_F(SettingFile, AnUnreadableFileIsNamedWithWhatIsWrongAndWhere)
{
    const std::string whole = Stored(DemoSource());
    const std::string cut = whole.substr(0, whole.find("<Bgm>") + 20);
    const std::string cutAt =
        "line " + std::to_string(1 + std::count(cut.begin(), cut.end(), '\n')) + ", column " +
        std::to_string(cut.size() - cut.rfind('\n'));
    const struct {
        const char* name;
        std::string bytes;
        std::string what;
    } cases[] = {
        {"empty", "", "input stream error: the file is empty"},
        {"truncated", cut, "input stream error: the file ends before the settings do, at " + cutAt},
        // Not XML at all: said so, quoting no more than the first line.
        {"plain text", "This is not a settings file.\n" + std::string(10000, 'x') + "\n",
         "input stream error: the file is not XML (it begins \"This is not a settings file.…\")"},
        {"plain text in one long line", std::string(100000, 'y'),
         "input stream error: the file is not XML (it begins \"" + std::string(80, 'y') + "…\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("Preference.xml", c.bytes);
        EXPECT_FALSE(settings.Load(dir.Path()));
        const std::string message = settings.GetLoadErrorMessage();
        EXPECT_NE(message.find("\nError Message:" + c.what + "\n"), std::string::npos) << message;
        EXPECT_EQ(message.find("Success"), std::string::npos) << message;
        EXPECT_NE(message.find("\nError Code:8\nFile:" + (dir.Path() / "Preference.xml").string()), std::string::npos)
            << message;
    }
}

// A text longer than a folder name (for the save folder's levels) or a path
// (for any other text) is refused by its element's path, with where it was
// met; the message quotes none of it, and the reader never converts it.
TEST_F(SettingFile, RunawayTextsAreRefusedByName)
{
    const std::string tenMegabytes(10 << 20, 'a');
    const struct {
        const char* name;
        std::string from, to;
        std::string refused; // empty: the value is taken
    } cases[] = {
        {"a 10 MB disk name", "<DiskName></DiskName>", "<DiskName>" + tenMegabytes + "</DiskName>",
         "System/DiskName is 10485760 bytes long (at most 255)"},
        {"a company name one byte too long", "<CompanyName>QuorvaneProject<",
         "<CompanyName>" + std::string(256, 'c') + "<", "System/CompanyName is 256 bytes long (at most 255)"},
        {"a company name as long as a name may be", "<CompanyName>QuorvaneProject<",
         "<CompanyName>" + std::string(255, 'c') + "<", ""},
        // 86 letters of two bytes each in the file, of three in UTF-8: both
        // counted, and which is which said.
        {"a Japanese product name", "<ProductName>QuorvaneDemo<", "<ProductName>" + Repeated("葵", 86) + "<",
         "System/ProductName is 172 bytes long (258 bytes in UTF-8, at most 255)"},
        {"a disk name of a hundred kana", "<DiskName></DiskName>", "<DiskName>" + Repeated("あ", 100) + "</DiskName>",
         "System/DiskName is 200 bytes long (300 bytes in UTF-8, at most 255)"},
        {"a title longer than a path", "<Title>Quorvane デモ<", "<Title>" + std::string(4097, 't') + "<",
         "System/Window/Title is 4097 bytes long (at most 4096)"},
        {"a 10 MB font name in a list item", "<Name>メイリオ</Name>\n\t\t\t\t<Size>24<",
         "<Name>" + tenMegabytes + "</Name>\n\t\t\t\t<Size>24<",
         "TextBox/TextBox/item[0]/Font/Name is 10485760 bytes long (at most 4096)"},
        {"a 10 MB colour", "<BackgroundColor>ff000000<", "<BackgroundColor>" + tenMegabytes + "<",
         "System/BackgroundColor is 10485760 bytes long (at most 4096)"},
        {"a 10 MB voice name", "<item>澪</item>", "<item>" + tenMegabytes + "</item>",
         "Voice/CharacterVoiceName/item[1] is 10485760 bytes long (at most 4096)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const bool loaded = LoadText(Replaced(DemoSource(), c.from, c.to));
        EXPECT_EQ(loaded, c.refused.empty()) << settings.GetLoadErrorMessage();
        if (loaded)
            continue;
        const std::string message = settings.GetLoadErrorMessage();
        EXPECT_EQ(message.rfind("設定ファイルが不正です。修正してから再度起動してください。\nError Message:" + c.refused +
                                    " (near line ",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find("\nFile:" + (dir.Path() / "Preference.xml").string()), std::string::npos) << message;
        // Neither the box nor the log carries the value itself.
        EXPECT_LT(message.size(), 400u) << message;
        EXPECT_LT(log.All().size(), 1000u);
        EXPECT_TRUE(log.Contains(c.refused)) << log.All();
    }
}

TEST_F(SettingFile, StartUpShowsTheErrorBoxAndStops)
{
    dir.Write("Preference.xml", Stored(Replaced(DemoSource(), "<GameFps>60<", "<GameFps>x<")));
    ::testing::internal::CaptureStderr();
    const bool started = settings.LoadAtStartUp(dir.Path());
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_NE(shown.find("設定ファイルが不正です。修正してから再度起動してください。\nError Message:"),
              std::string::npos)
        << shown;
    // A value that is no number is named by its element, with where it is.
    EXPECT_NE(shown.find("Error Message:System/GameFps \"x\" is not a number (-2147483648..2147483647) (near line "),
              std::string::npos)
        << shown;
    // With the reader's code for a stream it could not read, as every other
    // failure of the reader shows.
    EXPECT_NE(shown.find("\nError Code:8\nFile:" + (dir.Path() / "Preference.xml").string()), std::string::npos)
        << shown;

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(settings.LoadAtStartUp(Testing::GameDir()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace

namespace {

// At start-up the file manager exists first and names the game folder, whose
// files were written for a file system that ignores case.
TEST_F(SettingFile, ReadsFromTheFileManagersGameFolderIgnoringCase)
{
    dir.Write("PF.DAT", Stored(Replaced(DemoSource(), "Quorvane デモ", "upper case"), true));
    IO::FileManager files(dir.Str());
    ASSERT_TRUE(settings.Load()) << settings.GetLoadErrorMessage();
    EXPECT_EQ(settings.System.Window.Title, "upper case");
}

} // namespace
