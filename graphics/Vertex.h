#pragma once

#include <cstdint>

#include "platform/RasterDevice.h"

namespace Drawing {

// A board's quad: four vertices drawn as a triangle strip in the order
// top-right, bottom-right, top-left, bottom-left, with the quad size, the
// corner colours and the board alpha they are built from.
class Vertex {
public:
    enum Corner { TopRight = 0, BottomRight = 1, TopLeft = 2, BottomLeft = 3 };

    Vertex();
    virtual ~Vertex();
    Vertex(const Vertex&) = delete;
    Vertex& operator=(const Vertex&) = delete;

    // Makes the vertex buffer. Without a device nothing is logged.
    bool Create(Platform::RasterDevice* device);
    // Recomputes positions and colours and writes them into the buffer.
    void Refill();
    void ApplyColors();
    void SetTexCoord(Corner corner, float u, float v);
    // Whole texture: (0,0) top-left to (1,1) bottom-right.
    void SetFullTexCoords();

    const Platform::VertexBufferPtr& GetBuffer() const { return m_buffer; }
    const Platform::RasterVertex* GetVertices() const { return m_vertices; }

    int width = 0;
    int height = 0;
    uint32_t colorTopLeft = 0xFFFFFFFF;
    uint32_t colorBottomLeft = 0xFFFFFFFF;
    uint32_t colorTopRight = 0xFFFFFFFF;
    uint32_t colorBottomRight = 0xFFFFFFFF;
    uint8_t alpha = 255;
    // Off: the board alpha replaces the corner colours' alpha; on: it scales it.
    int32_t useColorAlpha = 0;

private:
    Platform::VertexBufferPtr m_buffer;
    Platform::RasterVertex m_vertices[4];
};

} // namespace Drawing
