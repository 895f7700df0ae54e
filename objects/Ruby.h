#pragma once

#include <string>
#include <vector>

#include "objects/Text.h"

namespace Objects {

// A reading shown in small letters over a run of base letters. The reading
// has a text of its own, placed in the coordinates of the body's parent.
class Ruby {
public:
    Ruby();
    virtual ~Ruby();
    Ruby(const Ruby&) = delete;
    Ruby& operator=(const Ruby&) = delete;

    // Where the reading text stands (its position).
    int GetX() const { return static_cast<int>(reading.x); }
    int GetY() const { return static_cast<int>(reading.y); }

    // Index of the body's first base letter.
    int firstBaseIndex = 0;
    Text reading;
    std::vector<std::string> readingCharacters;
    // Gathered by the scenario while the ruby is open.
    std::vector<std::string> baseCharacters;
    // 1 once the reading letters exist and are placed.
    int laidOut = 0;
    std::string face = "メイリオ";
};

} // namespace Objects
