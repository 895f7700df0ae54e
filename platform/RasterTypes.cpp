/*
 * Maps each GfxResult to the Direct3D or COM name that the drawing code logs for it.
 */
#include "platform/RasterTypes.h"

namespace Platform {

const char* ResultName(GfxResult result)
{
    switch (result) {
    case GfxResult::Ok:
        return "D3D_OK";
    case GfxResult::DeviceLost:
        return "D3DERR_DEVICELOST";
    case GfxResult::DeviceNotReset:
        return "D3DERR_DEVICENOTRESET";
    case GfxResult::InvalidCall:
        return "D3DERR_INVALIDCALL";
    case GfxResult::OutOfVideoMemory:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case GfxResult::OutOfMemory:
        return "E_OUTOFMEMORY";
    case GfxResult::DriverInternalError:
        return "D3DERR_DRIVERINTERNALERROR";
    case GfxResult::Fail:
        // Fail leaves the switch and takes the name after it, as would any value outside the enum.
        break;
    }
    return "E_FAIL";
}

} // namespace Platform
