// Ray picking against the triangles of the parts as they are drawn (their current
// vertices, so an animated pose is picked in the shape shown). Each triangle is grown a
// little around its centroid so that a ray along a shared edge does not slip between
// two triangles; the test is one-sided, so back faces and edge-on triangles never hit.
#include <algorithm>

#include "graphics/UnitMesh.h"
#include "graphics/UnitMesh_local.h"

namespace {

// The ray in the frame of one part. Only rotation and offset are taken out of it; the part's scale
// is applied to the vertices in TestTriangles instead, so Direction stays unit length and
// distances need no rescaling.
struct LocalRay {
    Vector3Type Origin, Direction;
};

// Appends the hits of the ray against one vertex list; positions scaled per axis.
template <typename Vertex>
void TestTriangles(const std::vector<Vertex>& vertices, const Vector3Type& scale, const LocalRay& ray,
                   int32_t model, int32_t part, const Vector3Type& worldOrigin,
                   const Vector3Type& worldDirection, RayListType& hits) {
    // Whole triples only: 7 vertices give 2 triangles and the last vertex is ignored.
    const size_t triangles = vertices.size() / 3;
    const Vector3Type& o = ray.Origin;
    const Vector3Type& d = ray.Direction;
    for (size_t t = 0; t < triangles; ++t) {
        const Vertex* v = &vertices[t * 3];
        const float ax = v[0].X * scale.x, ay = v[0].Y * scale.y, az = v[0].Z * scale.z;
        const float bx = v[1].X * scale.x, by = v[1].Y * scale.y, bz = v[1].Z * scale.z;
        const float cx = v[2].X * scale.x, cy = v[2].Y * scale.y, cz = v[2].Z * scale.z;
        const float mx = (ax + bx + cx) / 3, my = (ay + by + cy) / 3, mz = (az + bz + cz) / 3;
        // Each corner X grows to X + (X - M) x enlargement about the centroid M.
        constexpr float e = PickEnlargement;
        const float Ax = ax + (ax - mx) * e, Ay = ay + (ay - my) * e, Az = az + (az - mz) * e;
        const float Bx = bx + (bx - mx) * e, By = by + (by - my) * e, Bz = bz + (bz - mz) * e;
        const float Cx = cx + (cx - mx) * e, Cy = cy + (cy - my) * e, Cz = cz + (cz - mz) * e;
        const float e1x = Bx - Ax, e1y = By - Ay, e1z = Bz - Az;
        const float e2x = Cx - Ax, e2y = Cy - Ay, e2z = Cz - Az;
        // Möller-Trumbore with the two edges swapped: p = d x e1, so u is the weight of corner C
        // and w that of B. Leaving enlargement aside, take A (0,0,0), B (1,0,0), C (0,1,0) and a
        // ray from (0.25, 0.5, -2) along +z: det = 1, u = 0.5, w = 0.25, t1 = 2, a hit at distance
        // 2.
        const float px = d.y * e1z - d.z * e1y, py = d.z * e1x - d.x * e1z, pz = d.x * e1y - d.y * e1x;
        const float det = e2x * px + e2y * py + e2z * pz;
        // det equals d · (e1 x e2), so it is positive only when the ray runs along that normal;
        // this is the one-sided test. The negated comparison also drops a NaN from broken
        // vertices.
        if (!(det >= 0.0001f)) continue;
        const float sx = o.x - Ax, sy = o.y - Ay, sz = o.z - Az;
        const float u = sx * px + sy * py + sz * pz;
        // u and w are still multiplied by det, so they are compared with det rather than 1, and
        // the division waits until a hit is certain.
        if (!(u > 0 && u <= det)) continue;
        const float qx = sy * e2z - sz * e2y, qy = sz * e2x - sx * e2z, qz = sx * e2y - sy * e2x;
        const float w = d.x * qx + d.y * qy + d.z * qz;
        if (!(w > 0 && u + w <= det)) continue;
        const float t1 = qx * e1x + qy * e1y + qz * e1z;
        // Triangles behind the origin, or exactly at it, do not count.
        if (!(t1 > 0)) continue;
        const float distance = t1 / det;
        RayHitType hit;
        hit.Model = model;
        hit.Part = part;
        // The distance measured in the part's frame is reused along the world ray, which works
        // because both directions were normalised.
        hit.X = worldOrigin.x + worldDirection.x * distance;
        hit.Y = worldOrigin.y + worldDirection.y * distance;
        hit.Z = worldOrigin.z + worldDirection.z * distance;
        hit.Triangle = int32_t(t);
        hit.Distance = distance;
        hits.push_back(hit);
    }
}

// True means the part is skipped. With visibleOnly, a part with a negative TextureRow counts as
// not drawn, while a row past the end of TextureList is treated as opaque and stays pickable.
bool Filtered(const TMesh& mesh, const MeshType& p, bool visibleOnly, bool pickableOnly) {
    if (pickableOnly && !p.Pickable) return true;
    if (!visibleOnly) return false;
    if (!p.Visible || p.TextureRow < 0) return true;
    return p.TextureRow < int32_t(mesh.TextureList.size()) &&
           mesh.TextureList[size_t(p.TextureRow)].Translucent;
}

}  // namespace

// Appends unsorted hits and checks no indices: callers validate them, clear the list first and
// sort it afterwards.
void TMesh::PickPartInto(int32_t model, int32_t part, const Vector3Type& origin, const Vector3Type& direction,
                         bool boundsTest, RayListType& hits) {
    const MeshType& p = PartOf(model, part);
    const bool blend = p.BlendMode != 0;
    if ((blend ? p.BlendVertices.size() : p.Vertices.size()) < 3) return;
    if (boundsTest) {
        // Only a ray along an axis is rejected early: off the box on the two other axes.
        const bool zero[3] = {direction.x == 0, direction.y == 0, direction.z == 0};
        // A zero direction gives a sum of 3 and skips the rejection. For direction (0, -1, 0), an
        // origin at x = 12 against bounds of -5 to 5 returns here; an origin exactly on a bound
        // goes on.
        if (zero[0] + zero[1] + zero[2] == 2) {
            float b[6];
            GetPartBounds(model, part, true, b);
            const float at[3] = {origin.x, origin.y, origin.z};
            for (int axis = 0; axis < 3; ++axis)
                if (zero[axis] && (at[axis] < b[axis * 2] || at[axis] > b[axis * 2 + 1])) return;
        }
    }
    Vector3Type position, partDirection, up;
    GetPartWorldPosition(model, part, -1, 1, position);
    GetPartWorldOrientation(model, part, -1, partDirection, up);
    MatrixType look = MatrixIdentity(), toLocal = MatrixIdentity();
    if (MatrixLookAt(position, VectorAdd(position, partDirection), up, look) == MathOk)
        MatrixInvertAffine(look, toLocal);
    LocalRay ray;
    ray.Origin = VectorTransformCoord(VectorSubtract(origin, position), toLocal);
    ray.Direction = VectorNormalize(VectorTransformCoord(direction, toLocal));
    const Vector3Type worldDirection = VectorNormalize(direction);
    // Must choose the same vertex list as the size check at the top.
    if (blend)
        TestTriangles(p.BlendVertices, p.Scale, ray, model, part, origin, worldDirection, hits);
    else
        TestTriangles(DrawnVertices(p), p.Scale, ray, model, part, origin, worldDirection, hits);
}

namespace {
void SortHits(RayListType& hits) {
    // Stable, so hits at equal distance keep their part and triangle order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHitType& a, const RayHitType& b) { return a.Distance < b.Distance; });
}
}  // namespace

void TMesh::PickMesh(int32_t model, const Vector3Type& origin, const Vector3Type& direction,
                     const MeshPickType& how, RayListType& hits) {
    // Cleared before validation, so a bad model yields an empty list, not the previous call's
    // hits.
    hits.clear();
    if (!ValidModel(model)) return;
    UseMesh(model, false);
    // Part 0 is never tested here.
    for (int32_t i = 1; i < GetPartCount(model); ++i) {
        if (Filtered(*this, PartOf(model, i), how.VisibleOnly, how.PickableOnly)) continue;
        PickPartInto(model, i, origin, direction, how.BoundsTest, hits);
    }
    SortHits(hits);
}

void TMesh::PickPart(int32_t model, int32_t part, const Vector3Type& origin, const Vector3Type& direction,
                     const MeshPickType& how, RayListType& hits) {
    hits.clear();
    if (!ValidPart(model, part)) return;
    UseMesh(model, false);
    if (Filtered(*this, PartOf(model, part), how.VisibleOnly, how.PickableOnly)) return;
    PickPartInto(model, part, origin, direction, how.BoundsTest, hits);
    SortHits(hits);
}
