#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/WordItem.h"
#include "objects/Dialog.h"
#include "objects/Place.h"
#include "objects/SelectBoxParts.h"
#include "objects/Text.h"
#include "objects/TextMarkup.h"
#include "objects/TipsBox.h"
#include "tests/objects/DemoGlossary.h"
#include "tests/objects/DialogFixture.h"

namespace {

// Every owner that builds a font string from a settings font, with the
// demo's glossary for the popup.
class FontSizeOwnersTest : public Testing::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(glossary.Open());
    }

    void TearDown() override
    {
        glossary.Close();
        DialogFixture::TearDown();
    }

    // Every letter of the text was drawn in the face at the size.
    static void ExpectLetters(const Objects::Text& text, const std::string& face, int size, const std::string& owner)
    {
        ASSERT_GT(text.GetLetterCount(), 0u) << owner << " " << size;
        for (size_t i = 0; i < text.GetLetterCount(); ++i) {
            EXPECT_EQ(text.GetLetter(i)->face, face) << owner << " " << size;
            EXPECT_EQ(text.GetLetter(i)->size, size) << owner << " " << size;
        }
    }

    Testing::DemoGlossary glossary;
};

} // namespace

TEST_F(FontSizeOwnersTest, EveryOwnerDrawsItsLettersInTheSettingsFaceAndSize)
{
    struct Owner {
        const char* name;
        Setting::SettingFont* font;
        std::function<void(int size)> check;
    };
    const Owner owners[] = {
        {"dialog", &settings->Dialog.Font,
         [&](int size) {
             Objects::Dialog dialog;
             dialog.Open("Title", "タイトルへ戻りますか？");
             ExpectLetters(dialog.GetMessage(), "メイリオ", size, "dialog");
             dialog.Finalize();
         }},
        {"place plate", &settings->Place.Font,
         [&](int size) {
             Objects::Place place;
             place.Initialize();
             place.Show("中庭");
             ExpectLetters(place.text, "メイリオ", size, "place plate");
             place.Finalize();
         }},
        {"choice box", &settings->Select.Font,
         [&](int size) {
             Objects::SelectBoxParts box;
             box.choiceText = "左へ行く";
             box.Initialize();
             ExpectLetters(box.GetText(), "メイリオ", size, "choice box");
             box.Finalize();
         }},
        {"glossary word", &settings->Tips.WordFont,
         [&](int size) {
             Objects::TipsBox popup;
             popup.Initialize();
             popup.Open("tips_andon");
             ExpectLetters(popup.GetWord(), "メイリオ", size, "glossary word");
             popup.Finalize();
         }},
        {"glossary explanation", &settings->Tips.ExplainFont,
         [&](int size) {
             Objects::TipsBox popup;
             popup.Initialize();
             popup.Open("tips_andon");
             ExpectLetters(popup.GetExplanation(), "メイリオ", size, "glossary explanation");
             popup.Finalize();
         }},
        {"glossary list item", &settings->System.DefaultFont,
         [&](int size) {
             glossary.system->GetValues().Set("tips_andon", 1);
             Controls::WordItem item;
             item.variableName = "tips_andon";
             item.SetTitle("行灯");
             ExpectLetters(item.GetTitle(), "メイリオ", size, "glossary list item");
         }},
    };
    for (const Owner& owner : owners) {
        for (int size : {1, 9, 10, 99}) {
            // Every other font stays at a size of its own, so a letter in
            // the wrong font shows.
            for (Setting::SettingFont* font : {&settings->Dialog.Font, &settings->Place.Font, &settings->Select.Font,
                                               &settings->Tips.WordFont, &settings->Tips.ExplainFont,
                                               &settings->System.DefaultFont}) {
                font->Name = "メイリオ";
                font->Size = 30;
            }
            owner.font->Size = size;
            owner.check(size);
        }
    }
}

TEST(FontString, EveryBuiltStringReadsBackAsItsFaceAndSize)
{
    // The reading rule itself stays as it is: a one-digit size written
    // without its leading zero is read with the face's last character.
    EXPECT_EQ(Objects::ParseFontSpec("メイリオ9").face, "メ");
    EXPECT_EQ(Objects::ParseFontSpec("メイリオ9").size, 0);
    EXPECT_EQ(Objects::MakeFontSpec("メイリオ", 9), "メイリオ09");
    // Faces whose names end in digits or are empty round-trip too.
    for (const char* face : {"メイリオ", "ＭＳ ゴシック", "Font2", "F1", "", "a"}) {
        for (int size = 1; size <= 99; ++size) {
            const Objects::FontSpecParts parts = Objects::ParseFontSpec(Objects::MakeFontSpec(face, size));
            EXPECT_EQ(parts.face, face) << size;
            EXPECT_EQ(parts.size, size) << face;
        }
    }
    // Sizes a two-digit string cannot carry are held to the nearest it can.
    EXPECT_EQ(Objects::MakeFontSpec("メイリオ", 0), "メイリオ01");
    EXPECT_EQ(Objects::MakeFontSpec("メイリオ", -5), "メイリオ01");
    EXPECT_EQ(Objects::MakeFontSpec("メイリオ", 100), "メイリオ99");
}
