#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

} // namespace Scenes
