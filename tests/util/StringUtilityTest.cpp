/*
 * Tests the engine's string helpers by tables of inputs and expected outputs: splitting, number
 * formatting, path joining, saturating integer parsing, hex parsing that keeps the low bits, float
 * parsing, photo variable names, UTF-16 round trips and full-width conversion. Rows target edge
 * cases such as empty text, signs, overflow, invalid bytes and characters outside the BMP.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "util/StringUtility.h"

namespace {

TEST(StringUtilityTest, SplitString)
{
    std::vector<std::string> out = {"kept"};
    // SplitString appends to the vector and trims spaces around pieces; a piece empty before
    // trimming is dropped, but one trimmed to nothing is kept, which is why ",x, ;y" gives an
    // empty middle piece.
    Utility::SplitString(out, "a; b;;c ;", ";");
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "a", "b", "c"}));
    out.clear();
    Utility::SplitString(out, ",x, ;y", ",;");
    EXPECT_EQ(out, (std::vector<std::string>{"x", "", "y"}));
    out.clear();
    Utility::SplitString(out, ";;;", ";");
    EXPECT_TRUE(out.empty());
}

TEST(StringUtilityTest, Formatting)
{
    // Padding only lifts to two digits: 123 keeps all three, and -5 is written unpadded.
    EXPECT_EQ(Utility::AppendTwoDigits("bg", 7), "bg07");
    EXPECT_EQ(Utility::AppendTwoDigits("bg", 123), "bg123");
    EXPECT_EQ(Utility::AppendTwoDigits("bg", -5), "bg-5");
    EXPECT_EQ(Utility::FormatNameNumber("フォト", -12), "フォト-12");
}

TEST(StringUtilityTest, StripTrailingNumber)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"chara01", "chara"}, {"a1b2", "a"}, {"abc", ""}, {"12", "1"}, {"立ち絵3", "立ち絵"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Utility::StripTrailingNumber(c.in), c.out) << c.in;
}

TEST(StringUtilityTest, FolderJoins)
{
    const struct {
        const char* folder;
        const char* slashed;
        const char* joined;
    } cases[] = {{"a", "a/", "a/f"},       {"a/", "a/", "a/f"},   {"a//", "a/", "a/f"},
                 {"/", "/", "/f"},         {"", "/", "f"},        {"/x/y", "/x/y/", "/x/y/f"}};
    for (const auto& c : cases) {
        // WithOneSlash collapses trailing slashes to one and turns an empty folder into "/", while
        // JoinPath with an empty folder gives the bare file name.
        EXPECT_EQ(Utility::WithOneSlash(c.folder), c.slashed) << c.folder;
        EXPECT_EQ(Utility::JoinPath(c.folder, "f"), c.joined) << c.folder;
    }
}

TEST(StringUtilityTest, ReadIntSaturates)
{
    const struct {
        const char* text;
        int value;
        bool cut; // beyond the int range
    } cases[] = {{"42", 42, false},
                 {"  -7x", -7, false},
                 {"+3", 3, false},
                 {"abc", 0, false},
                 {"", 0, false},
                 {"-", 0, false},
                 {"\t\n12 34", 12, false},
                 {"2147483647", INT_MAX, false},
                 {"2147483648", INT_MAX, true},
                 {"99999999999", INT_MAX, true},
                 {"-2147483648", INT_MIN, false},
                 {"-2147483649", INT_MIN, true},
                 {"-99999999999999999999", INT_MIN, true},
                 {"0x10", 0, false},
                 {"1.5", 1, false}};
    for (const auto& c : cases) {
        // cut starts opposite to the expected value, so the check proves ReadInt writes it in
        // every case.
        bool cut = !c.cut;
        EXPECT_EQ(Utility::ReadInt(c.text), c.value) << c.text;
        EXPECT_EQ(Utility::ReadInt(c.text, nullptr, &cut), c.value) << c.text;
        EXPECT_EQ(cut, c.cut) << c.text;
    }
    bool read = true;
    // A sign with no digit reads nothing and clears read, while "-0" counts as read.
    EXPECT_EQ(Utility::ReadInt(" -x", &read), 0);
    EXPECT_FALSE(read);
    EXPECT_EQ(Utility::ReadInt(" -0", &read), 0);
    EXPECT_TRUE(read);
}

TEST(StringUtilityTest, ReadHexKeepsTheLowBitsOfEveryDigit)
{
    const struct {
        const char* text;
        uint32_t value;
        bool read;
    } cases[] = {{"ffffff", 0xFFFFFFu, true},   {"", 0, false},          {"white", 0, false},
                 {"-ff", 0, false},              {"0x00FF00", 0xFF00u, true}, {" 0X1a", 0x1Au, true},
                 {"80ff0000", 0x80FF0000u, true}, {"bad", 0xBADu, true},  {"8px", 8, true},
                 {"123456789abcdef", 0x89ABCDEFu, true}, {"0xg", 0, true}, {"\t7", 7, true}};
    // Only the low 32 bits survive as digits shift in: "123456789abcdef" ends as 0x89ABCDEF. A 0x
    // prefix and leading whitespace are skipped; "0xg" counts as read with value 0, while a
    // leading sign fails.
    for (const auto& c : cases) {
        bool read = !c.read;
        EXPECT_EQ(Utility::ReadHex(c.text, &read), c.value) << c.text;
        EXPECT_EQ(read, c.read) << c.text;
    }
}

TEST(StringUtilityTest, ReadHexStopsAtItsFieldWidth)
{
    const struct {
        const char* text;
        size_t width;
        uint32_t value;
    } cases[] = {{"ff00ff00", 6, 0xFF00FFu}, {"  123", 6, 0x123u}, {"0x12345678", 6, 0x1234u},
                 {"abcdef", 0, 0}, {"abc", 6, 0xABCu}};
    // width bounds the characters taken, the 0x prefix included: "0x12345678" with width 6 gives
    // 0x1234, and width 0 reads nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Utility::ReadHex(c.text, nullptr, c.width), c.value) << c.text;
}

TEST(StringUtilityTest, ReadFloatReadsWhatScanfReadsWhateverTheLocale)
{
    const struct {
        const char* text;
        float value;
        bool read;
    } cases[] = {{"1.5", 1.5f, true},     {" -0.25x", -0.25f, true}, {"+2", 2.0f, true},
                 {"3e2", 300.0f, true},   {".5", 0.5f, true},        {"abc", 0.0f, false},
                 {"", 0.0f, false},       {"-", 0.0f, false},        {"1e-60", 0.0f, true},
                 {"1,5", 1.0f, true},     {"0x1p4", 16.0f, true}};
    // Parsing stops at a comma, so "1,5" reads 1; hex floats are accepted, and "1e-60" underflows
    // to 0 yet counts as read.
    for (const auto& c : cases) {
        bool read = !c.read;
        EXPECT_EQ(Utility::ReadFloat(c.text, &read), c.value) << c.text;
        EXPECT_EQ(read, c.read) << c.text;
    }
    // Values beyond float range give plus or minus HUGE_VALF, not the largest finite float.
    EXPECT_EQ(Utility::ReadFloat("1e60"), HUGE_VALF);
    EXPECT_EQ(Utility::ReadFloat("-1e60"), -HUGE_VALF);
    EXPECT_TRUE(std::isnan(Utility::ReadFloat("nan")));
}

TEST(StringUtilityTest, PhotoSystemVariableName)
{
    // An S goes between the photo word and its trailing digits; a name without that word, or one
    // too short to hold it, gives an empty string.
    EXPECT_EQ(Utility::MakePhotoSystemVariableName("フォト3"), "フォトS3");
    EXPECT_EQ(Utility::MakePhotoSystemVariableName("イベントフォト01"), "イベントフォトS01");
    EXPECT_EQ(Utility::MakePhotoSystemVariableName("score"), "");
    EXPECT_EQ(Utility::MakePhotoSystemVariableName("フォ"), "");
}

TEST(StringUtilityTest, Utf16RoundTrip)
{
    const std::string text = "あA\xF0\x9F\x98\x80z"; // includes a character outside the BMP
    const std::u16string wide = Utility::CStringToUtf16(text);
    // The emoji becomes the surrogate pair D83D DE00; a null pointer converts to an empty string,
    // and a lone surrogate or the invalid byte FF becomes U+FFFD.
    EXPECT_EQ(wide, (std::u16string{u'あ', u'A', 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(Utility::Utf16ToCString(wide.c_str()), text);
    EXPECT_EQ(Utility::Utf16ToCString(nullptr), "");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Utility::Utf16ToCString(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Utility::CStringToUtf16("a\xFF"), (std::u16string{u'a', 0xFFFD}));
}

} // namespace

namespace {

// Half-width katakana with a voicing mark merge into one full-width letter where one exists;
// otherwise the mark stays separate, as with the extra mark after ｶﾞ. Invalid UTF-8 bytes, tabs
// and newlines pass through unchanged, and a space becomes a full-width space.
TEST(StringUtilityTest, ToFullWidth)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Ab1", "Ａｂ１"},
        {"a b", "ａ　ｂ"},
        {"!~", "！～"},
        {"ｶﾞﾊﾟ", "ガパ"},
        {"ｳﾞｱﾟ", "ヴア゜"},
        {"ｶﾞﾞ", "ガ゛"},
        {"ｰ｡ｦﾝ", "ー。ヲン"},
        {"ﾊ", "ハ"},
        {"全角ＡＢと漢字", "全角ＡＢと漢字"},
        {"", ""},
        {"a\xff" "b\xe3\x81", "ａ\xff" "ｂ\xe3\x81"},
        {"\t\n", "\t\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::ToFullWidth(c.in), c.out) << c.in;
    // A long title is converted whole: each of its 300 letters three bytes.
    const std::string title(300, 'x');
    const std::string full = Utility::ToFullWidth(title);
    ASSERT_EQ(full.size(), 900u);
    EXPECT_EQ(full.substr(897), "ｘ");
}

} // namespace
