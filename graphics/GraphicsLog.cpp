/*
 * Builds and logs the line reported when a texture cannot be created, naming the part that failed
 * and the result.
 */
#include "graphics/GraphicsLog.h"

#include "debug/DebugManager.h"

namespace Drawing {

std::string CreateFailureMessage(const char* part, Platform::GfxResult result)
{
    const char* name = "not D3D_OK";
    switch (result) {
    case Platform::GfxResult::InvalidCall:
        name = "D3DERR_INVALIDCALL";
        break;
    case Platform::GfxResult::OutOfVideoMemory:
        name = "D3DERR_OUTOFVIDEOMEMORY";
        break;
    case Platform::GfxResult::OutOfMemory:
        name = "E_OUTOFMEMORY";
        break;
    default:
        break;
    }
    // ("Screen", OutOfMemory) gives "Screen: create texture failed.(E_OUTOFMEMORY)"; other results
    // read "not D3D_OK".
    return std::string(part) + ": create texture failed.(" + name + ")\n";
}

void LogCreateFailure(const char* part, Platform::GfxResult result)
{
    Debug::DebugManager::Log(CreateFailureMessage(part, result));
}

} // namespace Drawing
