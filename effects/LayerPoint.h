#pragma once

#include <string_view>

#include "objects/ObjectManager.h"

namespace Effects {

// The default point of the layer an effect's position names, or (0, 0) when
// it names none: a position that finds no layer is the quiet case of a
// picture already gone, never an error. An empty position names no layer.
inline Objects::LayerPosition LayerPoint(std::string_view position)
{
    if (position.empty())
        return {};
    const int layer = Objects::ObjectManager::LayerIndex(position);
    if (layer < 0 || layer >= Objects::ObjectManager::NoLayer)
        return {};
    return Objects::ObjectManager::GetLayerPosition(layer);
}

} // namespace Effects
