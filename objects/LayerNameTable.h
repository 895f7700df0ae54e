#pragma once

#include <string_view>

namespace Objects {

// The 25 drawing layers by name, ids 0..24 in drawing order. Scenario
// commands, effects, objects and the settings name layers by these strings.
struct LayerNameEntry {
    std::string_view name;
    int id;
};

class LayerNameTable {
public:
    static constexpr int Count = 25;
    static const LayerNameEntry* Entries();
};

} // namespace Objects
