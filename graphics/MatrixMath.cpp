#include "graphics/MatrixMath.h"

#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace Drawing {
namespace {

// glm stores column-major matrices for column vectors (M * v). A row-vector
// matrix laid out row by row has exactly the same sixteen floats in memory as
// its transpose in glm's layout, so the conversion is a plain copy; what
// changes is the order of products: row-vector A x B is glm's B * A.
glm::mat4 ToGlm(const Matrix& m)
{
    glm::mat4 g;
    std::memcpy(glm::value_ptr(g), &m.m[0][0], sizeof(float) * 16);
    return g;
}

Matrix FromGlm(const glm::mat4& g)
{
    Matrix m;
    std::memcpy(&m.m[0][0], glm::value_ptr(g), sizeof(float) * 16);
    return m;
}

} // namespace

Matrix MatrixIdentity() { return FromGlm(glm::mat4(1.0f)); }

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) { return FromGlm(ToGlm(b) * ToGlm(a)); }

Matrix MatrixTranslation(float x, float y, float z)
{
    return FromGlm(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)));
}

Matrix MatrixScaling(float x, float y, float z) { return FromGlm(glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z))); }

// Left-handed rotations with row vectors turn +x towards +y for a positive
// angle about z (clockwise on a y-down screen); glm's right-handed rotation
// with column vectors gives the same matrix entries once transposed.
Matrix MatrixRotationX(float angle) { return FromGlm(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(1, 0, 0))); }
Matrix MatrixRotationY(float angle) { return FromGlm(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 1, 0))); }
Matrix MatrixRotationZ(float angle) { return FromGlm(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 0, 1))); }

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    return FromGlm(glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(at.x, at.y, at.z), glm::vec3(up.x, up.y, up.z)));
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // Depth maps to 0..1, as Direct3D expects.
    return FromGlm(glm::orthoLH_ZO(left, right, bottom, top, zNear, zFar));
}

Vector3 TransformCoord(const Vector3& p, const Matrix& m)
{
    const glm::vec4 r = ToGlm(m) * glm::vec4(p.x, p.y, p.z, 1.0f);
    const float w = r.w != 0.0f ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

} // namespace Drawing
