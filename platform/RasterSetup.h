#pragma once

#include <vector>

#include "platform/RasterCommand.h"
#include "platform/RasterTexture.h"
#include "platform/RasterTypes.h"

namespace Platform {

// Everything a draw call depends on besides its vertices.
struct PipelineState {
    Matrix4 world, view, projection;
    Viewport viewport;
    bool blendEnable = false;
    BlendOp op = BlendOp::Add;
    BlendFactor srcFactor = BlendFactor::One;
    BlendFactor dstFactor = BlendFactor::Zero;
    CullMode cull = CullMode::CounterClockwise;
    TextureFilter minFilter = TextureFilter::Point;
    TextureFilter magFilter = TextureFilter::Point;
    StageOp colorOp = StageOp::Modulate;
    StageOp alphaOp = StageOp::Modulate;
    TexturePtr texture;
};

// Turns a triangle strip into commands: transform, clipping (z >= 0, z <= w,
// a guard band around the viewport), culling with the strip's alternating
// winding, attribute set-up and the blend chosen from the states. Vertices
// that are not finite draw nothing.
class RasterSetup {
public:
    static void BuildStrip(const PipelineState& state, int targetWidth, int targetHeight, const RasterVertex* vertices,
                           int vertexCount, std::vector<DrawCommand>& out);
    static BlendKind ResolveBlend(const PipelineState& state);
};

} // namespace Platform
