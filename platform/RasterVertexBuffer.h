#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/RasterTypes.h"

namespace Platform {

// A small block of vertices in the device's vertex layout. The device copies
// the vertices out when it records a draw, so a buffer may be rewritten right
// after the draw call.
class RasterVertexBuffer {
public:
    explicit RasterVertexBuffer(size_t vertexCount) : m_vertices(vertexCount) {}

    size_t Size() const { return m_vertices.size(); }
    GfxResult Lock(RasterVertex** out)
    {
        if (out == nullptr)
            return GfxResult::InvalidCall;
        *out = m_vertices.data();
        return GfxResult::Ok;
    }
    GfxResult Unlock() { return GfxResult::Ok; }
    const RasterVertex* Data() const { return m_vertices.data(); }

private:
    std::vector<RasterVertex> m_vertices;
};

using VertexBufferPtr = std::shared_ptr<RasterVertexBuffer>;

} // namespace Platform
