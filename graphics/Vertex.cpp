/*
 * Keeps a board's four vertices in memory and copies them into a device vertex buffer. Create
 * makes the buffer, the texture-coordinate setters change the in-memory vertices, and Refill
 * rebuilds positions and colours from the public fields and uploads the whole array. Changes to
 * width, height, the colours or alpha reach the device only through Refill.
 */
#include "graphics/Vertex.h"

#include <cstring>

#include "debug/DebugManager.h"

namespace Drawing {

Vertex::Vertex()
{
    // Zeroing gives every position, depth and colour 0 until the first Refill; the texture
    // coordinates are then set to cover the whole texture.
    std::memset(m_vertices, 0, sizeof(m_vertices));
    SetFullTexCoords();
}

Vertex::~Vertex() = default;

bool Vertex::Create(Platform::RasterDevice* device)
{
    if (device == nullptr)
        return false;
    if (device->CreateVertexBuffer(4, m_buffer) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("Vertex: create vertexBuffer failed.\n");
        return false;
    }
    return true;
}

void Vertex::SetTexCoord(Corner corner, float u, float v)
{
    m_vertices[corner].u = u;
    m_vertices[corner].v = v;
}

void Vertex::SetFullTexCoords()
{
    SetTexCoord(TopRight, 1.0f, 0.0f);
    SetTexCoord(BottomRight, 1.0f, 1.0f);
    SetTexCoord(TopLeft, 0.0f, 0.0f);
    SetTexCoord(BottomLeft, 0.0f, 1.0f);
}

void Vertex::ApplyColors()
{
    m_vertices[TopRight].diffuse = colorTopRight;
    m_vertices[BottomRight].diffuse = colorBottomRight;
    m_vertices[TopLeft].diffuse = colorTopLeft;
    m_vertices[BottomLeft].diffuse = colorBottomLeft;
    for (Platform::RasterVertex& v : m_vertices) {
        uint32_t a;
        // With useColorAlpha on, a corner alpha of 0x80 (128) and alpha 200 give 128 * 200 / 255 =
        // 100; off, every corner gets 200 whatever its own alpha.
        if (useColorAlpha)
            a = (v.diffuse >> 24) * alpha / 255; // exact truncation of corner x (alpha / 255)
        else
            a = alpha;
        if (a > 255)
            a = 255;
        v.diffuse = (v.diffuse & 0x00FFFFFFu) | (a << 24);
    }
}

void Vertex::Refill()
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The half-pixel offsets put texel centres on pixel centres, so a board at
    // scale 1 reproduces its picture pixel for pixel.
    m_vertices[TopRight].x = w - 0.5f;
    m_vertices[TopRight].y = -0.5f;
    m_vertices[BottomRight].x = w - 0.5f;
    m_vertices[BottomRight].y = h - 0.5f;
    m_vertices[TopLeft].x = -0.5f;
    m_vertices[TopLeft].y = -0.5f;
    m_vertices[BottomLeft].x = -0.5f;
    m_vertices[BottomLeft].y = h - 0.5f;
    for (Platform::RasterVertex& v : m_vertices)
        v.z = 0.0f;
    ApplyColors();
    // Without a buffer (Create not run or failed) the vertices are still updated in memory, but
    // nothing reaches the device.
    if (m_buffer == nullptr)
        return;
    Platform::RasterVertex* data = nullptr;
    // A failed lock leaves the buffer's previous contents in place.
    if (m_buffer->Lock(&data) != Platform::GfxResult::Ok || data == nullptr)
        return;
    std::memcpy(data, m_vertices, sizeof(m_vertices));
    m_buffer->Unlock();
}

} // namespace Drawing
