#pragma once

#include <string>

#include "platform/RasterTypes.h"

namespace Drawing {

// Logs "<part>: create texture failed.(<result>)\n", naming the result when
// it is one of the three the engine distinguishes and "not D3D_OK" otherwise.
void LogCreateFailure(const char* part, Platform::GfxResult result);
// The same line, for a caller that logs it later or from another thread.
std::string CreateFailureMessage(const char* part, Platform::GfxResult result);

} // namespace Drawing
