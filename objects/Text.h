#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/Object.h"
#include "objects/TextLetter.h"

namespace Setting {
struct SettingFont;
}

namespace Objects {

// A drawable run of text: one letter per shown character, laid out left to
// right with lines downwards, or top to bottom with lines leftwards. Letters
// are added shown at once or hidden and then revealed one by one at the
// reader's message speed, each fading in. The base class understands only
// the line-break tag; DecorativeText adds ruby and colours.
class Text : public Object {
public:
    Text();
    ~Text() override;

    int GetWidth() const override;
    int GetHeight() const override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override;

    // Adds one hidden letter in the settings font.
    virtual void AppendLetter(const std::string& letter, const Setting::SettingFont& font);
    // Adds one hidden letter at the pen, which then advances; "<br>" only
    // starts a new line.
    virtual void AppendLetter(const std::string& letter, const std::string& fontSpec, uint32_t tint, int withShadow,
                              int withLine, uint32_t fore, uint32_t shadow, uint32_t line);
    virtual void SetText(const std::string& text, const Setting::SettingFont& font);
    // Lays out a whole text, every letter shown at once. Existing letters
    // stay: callers clear first when they replace a text.
    virtual void SetText(const std::string& text, const std::string& fontSpec, uint32_t tint, int withShadow,
                         int withLine, uint32_t fore, uint32_t shadow, uint32_t line);
    virtual void Clear();

    void AddShownLetter(const std::string& token, const std::string& fontSpec, uint32_t tint, int withShadow,
                        int withLine, uint32_t fore, uint32_t shadow, uint32_t line);
    // Ends the line the writer ended: the next letter starts a line of its own
    // at the text's edge, and that line measures its own indent.
    void NewLine();

    // Letters appended between these stay together on one line (a ruby's
    // base): when one of them has to start the next line, the run that came
    // before it on this line moves down with it, unless it began the line.
    void BeginUnbroken();
    void EndUnbroken();

    // Line breaking as Japanese readers expect it: closing brackets and
    // punctuation, the small kana and the prolonged sound mark never begin a
    // wrapped line (they hang past the edge instead); opening brackets never
    // end one.
    static bool NeverBeginsLine(std::string_view letter);
    static bool NeverEndsLine(std::string_view letter);
    // The extent of the lines of a text standing at `textStart` inside a frame
    // from `frameStart` over `frameLength`: the text keeps the margin it has
    // at the frame's near edge from the far edge too, or the smaller
    // `farMargin` when one is given. 0 (no wrapping) when no room is left or
    // the text does not begin inside the frame.
    static int ExtentInside(int frameStart, int frameLength, int textStart, int farMargin = -1);
    // Keeps a horizontal text inside `room` pixels down from its origin: the
    // lines that do not fit are dropped, the last line kept ends in `mark`
    // (in the style given) when any were, and letters are cut at the room's
    // edge. The first line is always kept. Returns whether anything was
    // dropped.
    bool ClipToRoom(int room, const std::string& mark, const std::string& fontSpec, uint32_t tint, int withShadow,
                    int withLine, uint32_t fore, uint32_t shadow, uint32_t line);
    // Takes back the last letter (text entry's backspace).
    void RemoveLastLetter();
    // Every letter's corner colours; the letters' own alpha still governs.
    void SetColor(uint32_t argb);
    bool IsRevealed() const;
    void CenterHorizontally();
    void SetLetterSound(const std::string& name);

    // The reader's message speed: 1, 2, 3 reveal a letter every 20, 100 or
    // 200 ms; any other value shows every letter at once. Read from the
    // preference; a source installed here (tests) takes its place.
    using SpeedSource = int (*)();
    static void SetMessageSpeedSource(SpeedSource source);
    static int MessageSpeed();

    // The font string of a settings font (MakeFontSpec of its name and size).
    static std::string SettingFontSpec(const Setting::SettingFont& font);

    size_t GetLetterCount() const { return letters.size(); }
    TextLetter* GetLetter(size_t index) const { return index < letters.size() ? letters[index].get() : nullptr; }
    TextLetter* GetLastLetter() const { return letters.empty() ? nullptr : letters.back().get(); }

    int vertical = 0;
    int revealedCount = 0;
    uint32_t revealClock = 0;
    int penX = 0;
    int penY = 0;
    std::string text;
    int revealStep = 24;
    int letterSpacing = -8;
    int linePitch = 30;
    // How far a line may run from the text's origin along the writing
    // direction: a letter that would cross that edge starts the next line at
    // the line's indent. 0 never wraps (names, captions, the text entry).
    int wrapExtent = 0;
    std::vector<std::unique_ptr<TextLetter>> letters;
    uint32_t shadowColor = 0;
    uint32_t lineColor = 0;
    int withShadow = 1;
    int withLine = 1;
    std::string letterSound;

protected:
    // Puts a new letter at the pen, first starting the next line when it
    // would cross the wrap edge, and moves the pen on by its advance.
    void PlaceAtPen(TextLetter& letter, const std::string& shown);
    // How far the pen moves past a letter showing `shown`, in 64ths of a
    // pixel, when `following` comes next on its line (empty while nothing
    // does): the only place the advance is decided.
    int AdvanceOf(const TextLetter& letter, const std::string& shown, const std::string& following) const;
    // The pen to the next line at the indent, for a line the layout broke.
    void WrapLine();
    void FadeStep();
    void RevealStep();
    void DrawLetters(const glm::mat4& world);

private:
    // Letters on the pen's line, the indent a wrapped line of it starts at
    // (the width of its leading blanks and opening brackets, while they are
    // still being counted), and the first letter of an unbroken run.
    int m_lineLetters = 0;
    int m_lineIndent = 0;
    bool m_countingIndent = true;
    static constexpr size_t kNoRun = static_cast<size_t>(-1);
    size_t m_runStart = kNoRun;
    bool m_runMoved = false;
    // The first letter of the word of one-byte letters the pen is in.
    size_t m_wordStart = kNoRun;
    // How far, in 64ths of a pixel, the exact pen stands past the whole pixel
    // the pen is at (-32 up to 32).
    int m_penFraction = 0;

    // The pen to an exact place along the line, in 64ths of a pixel.
    void SetExactPen(long long exact);
    long long ExactPen() const;
    // The letter before the pen on its line, or null.
    TextLetter* LetterBeforePen() const;
    // How much further the pen moves past a letter when `to` follows it in
    // place of `from` (the face's kerning of the pair).
    int KernChange(const TextLetter& letter, const std::string& from, const std::string& to) const;
    // Moves the pen on by that much past the letter before it, which takes
    // its new advance.
    void MovePenPast(TextLetter& letter, int change);
    // PlaceAtPen with the letter's advance already measured.
    void PlaceAtPen(TextLetter& letter, const std::string& shown, int advance);
};

} // namespace Objects
