// Helpers shared by the drawing-device tests: vertex builders, matrices and textures.
#pragma once

#include "platform/DrawDevice.h"

#include <cmath>
#include <cstring>
#include <vector>

struct ScreenVertex {  // FormatScreenVertex2 layout when uv2 is written, else FormatScreenVertex
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
struct MeshVertex {  // FormatMeshVertex
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v;
};
struct MeshBlendVertex {  // FormatMeshBlendVertex
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v, u2, v2;
};
struct ColorVertex {  // FormatScreenColorVertex
    float x, y, z, rhw;
    uint32_t color;
};
struct PositionVertex {
    float x, y, z;
};

// A screen rectangle in pixels, its colour and its texture corners.
struct QuadCornersType {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    uint32_t Color = 0xFFFFFFFFu;
    float U0 = 0, V0 = 0, U1 = 1, V1 = 1;
};
// Two triangles (left, top) (right, top) (right, bottom) / (left, top) (right, bottom) (left, bottom).
inline std::vector<ScreenVertex> ScreenQuad(const QuadCornersType& q) {
    // Shortened names for the corners. Both triangles below reuse the left top and right bottom
    // corners, so they meet along that diagonal and turn the same way round, clockwise with y
    // pointing down.
    const float l = q.Left, t = q.Top, r = q.Right, b = q.Bottom;
    const uint32_t color = q.Color;
    return {{l, t, 0, 1, color, q.U0, q.V0}, {r, t, 0, 1, color, q.U1, q.V0},
            {r, b, 0, 1, color, q.U1, q.V1}, {l, t, 0, 1, color, q.U0, q.V0},
            {r, b, 0, 1, color, q.U1, q.V1}, {l, b, 0, 1, color, q.U0, q.V1}};
}

// Copies the vertices byte for byte into a new buffer of exactly their size, so V must be a plain
// struct without padding surprises or pointers. The caller owns the returned buffer and has to
// release it, as DrawVertices does.
template <typename V> VertexBufferId UploadVertices(TDrawDevice& device, const std::vector<V>& vertices) {
    VertexBufferId id = device.CreateVertexBuffer(static_cast<int32_t>(vertices.size() * sizeof(V)));
    uint8_t* p = device.LockVertexBuffer(id);
    std::memcpy(p, vertices.data(), vertices.size() * sizeof(V));
    device.UnlockVertexBuffer(id);
    return id;
}

// Draws a triangle list through a buffer that lives for this one call. The format has to describe
// V's layout, because sizeof(V) is the stride.
template <typename V>
void DrawVertices(TDrawDevice& device, uint32_t format, const std::vector<V>& vertices) {
    VertexBufferId id = UploadVertices(device, vertices);
    device.SetVertexFormat(format);
    device.SetStreamSource(id, sizeof(V));
    // Three vertices make one triangle: the 6 of a ScreenQuad give 2, and a remainder of one or
    // two vertices is not drawn.
    device.DrawPrimitive(0, static_cast<int32_t>(vertices.size() / 3));
    device.ReleaseVertexBuffer(id);
}

// Builds a left-handed view matrix for row vectors, with z pointing from the eye to the target.
// The two points must differ and the view must not run straight up or down, else a length of zero
// is divided by. From (0, 0, -5) to the origin the axes are the world's own and m[3][2] is 5, so
// the origin lands 5 in front of the eye.
inline DrawMatrixType LookAt(float ex, float ey, float ez, float ax, float ay, float az) {
    float z[3] = {ax - ex, ay - ey, az - ez};
    float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& c : z) c /= zl;
    float up[3] = {0, 1, 0};
    float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    float xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (float& c : x) c /= xl;
    float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    float e[3] = {ex, ey, ez};
    DrawMatrixType m;
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = x[i];
        m.m[i][1] = y[i];
        m.m[i][2] = z[i];
    }
    // The last row moves the eye to the origin: its position measured along each axis, negated.
    m.m[3][0] = -(x[0] * e[0] + x[1] * e[1] + x[2] * e[2]);
    m.m[3][1] = -(y[0] * e[0] + y[1] * e[1] + y[2] * e[2]);
    m.m[3][2] = -(z[0] * e[0] + z[1] * e[1] + z[2] * e[2]);
    m.m[3][3] = 1;
    return m;
}

// The angle is the vertical one, in radians, and aspect is width over height. Depth runs from 0 at
// zn to 1 at zf after the division by w, which is the view z. With zn 1 and zf 101, z = 101 gives
// 1.01 * 101 - 1.01 = 101, and 101 / 101 = 1.
inline DrawMatrixType Perspective(float fov, float aspect, float zn, float zf) {
    DrawMatrixType m;
    float ys = 1 / std::tan(fov / 2);
    m.m[0][0] = ys / aspect;
    m.m[1][1] = ys;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

// With row vectors a applies first and b second, so a view matrix goes before its projection.
inline DrawMatrixType Multiply(const DrawMatrixType& a, const DrawMatrixType& b) {
    // The loop adds into r, so the product relies on a new matrix starting out as zeros.
    DrawMatrixType r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// A blank texture filled by a function of (x, y) giving ARGB.
template <typename F> TextureId MakeTexture(TDrawDevice& device, int w, int h, F pixel, int levels = 1) {
    TextureId id = device.CreateTexture(w, h, levels, FormatA8R8G8B8);
    LockedRectType locked;
    // A failed lock returns 0 in place of the id, before pixel is called.
    if (!device.LockTexture(id, locked)) return 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            // Rows are pitch bytes apart, which may be more than w * 4.
            std::memcpy(locked.bits + y * locked.pitch + x * 4, &c, 4);
        }
    device.UnlockTexture(id);
    return id;
}
