#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace Objects {
class LayoutObject;
class Object;
}
namespace Utility {
struct Point;
}

namespace Scenes {

// Texture positions of the save screens' glyphs (digits of numbers and
// dates, the blank date digit, route emblems), one list a kind, read from
// the game database's "saveload_uv" in its order.
class SaveLoadUVData {
public:
    struct Position {
        int u = 0;
        int v = 0;
    };
    enum Type { NumberDigits = 0, DateDigits = 1, Blank = 2, RouteEmblems = 3 };

    // Empties the list, then reads every row of the kind. False, logged, when
    // the table cannot be read (the list stays empty).
    bool Load(int isQuickLoad, int type);
    const std::vector<Position>& Rows() const { return m_rows; }
    std::size_t Size() const { return m_rows.size(); }
    // The row at an index; null outside the list.
    const Position* At(int index) const;

private:
    std::vector<Position> m_rows;
};

// The glyph lists one row of a save screen shows.
struct SaveGlyphs {
    SaveLoadUVData numbers;
    SaveLoadUVData dates;
    SaveLoadUVData::Position blank;

    // The three lists of a screen (0 the save slots, 1 the quick saves);
    // a list with fewer than ten digits is logged, its missing digits left
    // as the picture was.
    void Load(int isQuickLoad);
};

// The twelve date digits of a save time, "%04d%02d%02d%02d%02d" of the
// local time: false for a time the calendar cannot break down or a year
// outside 0 to 9999, which would not fit twelve characters.
bool FormatSaveTime(std::time_t time, std::string& digits);

// Shows the piece of the child's texture at a position: the child must be a
// picture with a board; a null position or another kind of child changes
// nothing.
void ShowGlyph(Objects::LayoutObject& layout, const std::string& child, const SaveLoadUVData::Position* position);

// The character of a text as a row of a digit list: '0' to '9' give their
// row when the list holds it, anything else null.
const SaveLoadUVData::Position* DigitGlyph(const SaveLoadUVData& list, char c);

// Shows a number's digits ("%03d") on three pictures.
void ShowNumber(Objects::LayoutObject& layout, const char* const (&children)[3], const SaveLoadUVData& list,
                int number);

// Shows twelve date digits on the date pictures, in order, or the blank
// position on each when the text is empty.
void ShowDate(Objects::LayoutObject& layout, const char* const (&children)[12], const SaveGlyphs& glyphs,
              const std::string& digits);

// Sets a picture's mark: visible at alpha 255, or hidden at alpha 0.
void ShowMark(Objects::LayoutObject& layout, const std::string& child, bool shown);

// Whether the cursor lies in the rectangle of an area child placed at
// (left, top): the child's width and height, right and bottom edges outside.
// False without the child.
bool HitsArea(const Objects::Object* area, int left, int top, const Utility::Point* cursor);

// The hand pointer over a row that a click acts on.
void RequestHandCursor();

} // namespace Scenes
