#pragma once

#include "platform/RasterTypes.h"

namespace Drawing {

// Logs "<part>: create texture failed.(<result>)\n", naming the result when
// it is one of the three the engine distinguishes and "not D3D_OK" otherwise.
void LogCreateFailure(const char* part, Platform::GfxResult result);

} // namespace Drawing
