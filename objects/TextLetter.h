#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Drawing {
class Texture;
class TextureBoard;
}

namespace Objects {

// Letter cell size in pixels.
struct LetterSize {
    int width = 0;
    int height = 0;
};

// One shown character of a text: a glyph rasterised once into a cell and
// drawn as a textured quad. Its alpha lives in its board; its width and
// height are the board's.
class TextLetter {
public:
    TextLetter();
    virtual ~TextLetter();
    TextLetter(const TextLetter&) = delete;
    TextLetter& operator=(const TextLetter&) = delete;

    // Renders the letter in the style of the font string (face followed by
    // the size). The tint becomes the board's corner colours; the fore,
    // shadow and line colours are drawn into the cell. An empty letter gets
    // no board.
    void Create(std::string_view fontSpec, std::string_view letter, uint32_t tint, int withShadow, int withLine,
                uint32_t fore, uint32_t shadow, uint32_t line);

    // The cell of a letter at a size in points: the Windows text extent of
    // the letter when it is one byte in code page 932, else of "あ" (every
    // double-byte letter gets the same cell), widened by a fifth (and half
    // again for a one-byte letter) and heightened by a tenth.
    static LetterSize Measure(int size, std::string_view letter, std::string_view face);
    // The cell arithmetic on a measured extent (each division truncating).
    static LetterSize CellOf(int extentWidth, int extentHeight, bool oneByte);

    // How far the pen moves past a letter across a line, in 64ths of a
    // pixel, given the letter spacing the text asks for and the letter that
    // follows it on the line (empty while none does). A double-byte letter
    // moves by its cell and the spacing, in whole pixels, as Japanese always
    // has. A one-byte letter of a proportional face moves by its own advance
    // at the size and in the weight it is drawn, as the shaper sets it before
    // its follower (kerning included), so that Latin text keeps the rhythm
    // its face gives it; in a face aliased to a fixed-width original it
    // moves by exactly half a double-byte letter's step.
    static int AdvanceAcross(int size, std::string_view letter, std::string_view following, std::string_view face,
                             int spacing);
    // One byte in code page 932: one character of width 1 (ASCII and
    // half-width katakana).
    static bool IsOneByte(std::string_view letter);

    // The face a letter of the font string is drawn in and its size, after
    // the preference's font flag and the range limits.
    static void ResolveFont(std::string_view fontSpec, std::string& face, int& size);

    // The letter's cell, drawn in a face and size ResolveFont gave, from the
    // letter cache: rendered and kept on a miss. Any thread: the read-ahead
    // draws the letters of the coming page on the parse worker with it, so
    // that the frame that shows them only finds them. Null for an empty
    // letter or without a device.
    static std::shared_ptr<Drawing::Texture> CellTexture(const std::string& face, int size, std::string_view letter,
                                                         bool vertical, int withShadow, int withLine, uint32_t fore,
                                                         uint32_t shadow, uint32_t line);

    // The preference's default-font flag: 0 when "メイリオ" is not installed,
    // and every letter is then drawn in "ＭＳ ゴシック". Read from the
    // preference (the font test itself while there is none); a source
    // installed here (tests) takes its place.
    using FlagSource = int (*)();
    static void SetFontFlagSource(FlagSource source);
    static int FontFlag();

    int GetWidth() const;
    int GetHeight() const;
    int GetAlpha() const;
    void SetAlpha(int alpha);

    int x = 0;
    int y = 0;
    std::unique_ptr<Drawing::TextureBoard> board;
    int vertical = 0;
    // The face and size the letter was drawn in, after ResolveFont.
    std::string face;
    int size = 0;
    // What the letter shows.
    std::string shown;
    // How far the text moved its pen past this letter, in whole pixels, and
    // how far, in 64ths of a pixel, its exact pen stood past x (y in vertical
    // writing) when it was placed: a line of Latin letters is set at the
    // face's fractional advances and each letter stands at the nearest pixel.
    int advance = 0;
    int penFraction = 0;

private:
    // Mirrors the board's alpha, so that a letter without a board (an empty
    // letter, no device) still reveals and fades like the others.
    int m_alpha = 255;
};

} // namespace Objects
