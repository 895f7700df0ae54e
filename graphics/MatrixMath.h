#pragma once

#include "platform/RasterTypes.h"

namespace Drawing {

// The few matrix helpers the drawing code needs, with the left-handed,
// row-vector conventions of the D3DX functions they stand in for: a point p
// is transformed as p x M, so A x B applies A first. glm does the arithmetic
// (see MatrixMath.cpp); this is the one place that knows the conventions.
using Matrix = Platform::Matrix4;

struct Vector3 {
    float x, y, z;
};

Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// p x M with the division by w.
Vector3 TransformCoord(const Vector3& p, const Matrix& m);

} // namespace Drawing
