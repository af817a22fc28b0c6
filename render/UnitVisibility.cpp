// The visibility tests of the renderer's passes.
#include "render/UnitVisibility.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <vector>
#include <cmath>
#include <cstring>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "world/UnitDayTime.h"
#include "world/UnitGuide.h"

bool ShadowVolumesOn = true;

namespace {

constexpr int32_t BoxPoints = 9;  // eight corners and the centre

// The box's flat radius is the largest flat distance of its corners from its centre; the
// offsets are kept and the radius worked out only when the eye may be within it.
struct TestBoxType {
    Vector3Type Points[BoxPoints];
    Vector3Type Centre;
    float OffsetX[8] = {}, OffsetZ[8] = {};
};

float Flat(const Vector3Type& a, const Vector3Type& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether the eye's flat distance from the box centre is within the box's radius. Far boxes
// are settled from the squares (with a margin far above the roundings), sparing the roots;
// near ones take the exact distance and radius.
bool WithinRadius(const Vector3Type& eye, const TestBoxType& box) {
    double reach = 0;
    bool finite = true;  // a corner off at infinity or undefined goes the exact way
    for (int32_t i = 0; i < 8; ++i) {
        const double q = double(box.OffsetX[i]) * box.OffsetX[i] + double(box.OffsetZ[i]) * box.OffsetZ[i];
        finite = finite && std::isfinite(q);
        reach = std::max(reach, q);
    }
    const double dx = double(eye.x) - box.Centre.x, dz = double(eye.z) - box.Centre.z;
    const double flatSquared = dx * dx + dz * dz;
    if (finite && std::isfinite(flatSquared) && reach < flatSquared * 0.998) return false;
    const float flat = Flat(eye, box.Centre);
    float r = 0;
    for (int32_t i = 0; i < 8; ++i) r = std::max(r, std::hypot(box.OffsetX[i], box.OffsetZ[i]));
    return flat <= r;
}

// The vector arithmetic of the per-object tests, visible to the compiler here so it stays
// in registers: the same operations in the same order as the engine's vector routines,
// so every answer is unchanged.
inline Vector3Type Add(const Vector3Type& a, const Vector3Type& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3Type Sub(const Vector3Type& a, const Vector3Type& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3Type Scale(const Vector3Type& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline float Dot(const Vector3Type& a, const Vector3Type& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(const Vector3Type& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isfinite(len) ? len : 0.0f;
}
inline Vector3Type Divide(const Vector3Type& v, float s) {
    if (s == 0) return {0, 0, 1};
    return {v.x / s, v.y / s, v.z / s};
}
inline Vector3Type Transform(const Vector3Type& p, const MatrixType& m) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

bool SameBits(const Vector3Type& a, const Vector3Type& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// What the box tests take from the frame rather than the object: the view axis and cone,
// and the light's stretch of shadows. Recomputed only when their inputs change (once a
// frame in practice), keyed on the inputs' bits so a moved light or eye is never missed.
struct FrameTermsType {
    bool Known = false;
    Vector3Type Direction, LightDirection;
    float FieldOfView = 0;
    Vector3Type Axis;      // the view direction, unit length
    float ConeCosine = 0;  // of the field of view
    float Cotangent = 0;   // of the light's elevation, kept above its minimum
};
FrameTermsType FrameTerms;

const FrameTermsType& TermsFor(const Vector3Type& direction) {
    FrameTermsType& t = FrameTerms;
    if (t.Known && SameBits(t.Direction, direction) && SameBits(t.LightDirection, LightCamera.Direction) &&
        std::bit_cast<uint32_t>(t.FieldOfView) == std::bit_cast<uint32_t>(EyeFieldOfView))
        return t;
    t.Known = true;
    t.Direction = direction;
    t.LightDirection = LightCamera.Direction;
    t.FieldOfView = EyeFieldOfView;
    t.Axis = VectorNormalize(direction);
    t.ConeCosine = std::cos(EyeFieldOfView);
    // The light's elevation, kept above a small minimum: a light looking level or up (a
    // light-source object below the eye) would otherwise give an endless or inverted box.
    const float elevation =
        std::max(std::asin(std::clamp(-LightCamera.Direction.y, -1.0f, 1.0f)), MinLightElevation);
    t.Cotangent = 1.0f / std::tan(elevation);
    return t;
}

// A projected place's screen column or row: cut toward zero as it stands (no rounding to
// a few decimals first); a place beyond the int32 range is held at its end, one that is not
// a number is 0.
int32_t ScreenCut(float place) {
    if (std::isnan(place)) return 0;
    if (place >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (place <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(place);
}

// The box test: near the centre, or a point within distance and cone that lands on the
// screen, or points on both sides of it.
bool BoxInView(const Vector3Type& eye, const FrameTermsType& terms, const TestBoxType& box, bool fourTimes,
               float screenScale) {
    if (WithinRadius(eye, box)) return true;
    const Vector3Type& d = terms.Axis;
    bool left = false, right = false, above = false, below = false;
    for (const Vector3Type& point : box.Points) {
        const Vector3Type v = Sub(point, eye);
        const float length = Length(v);
        const float distance = fourTimes ? length * 4 : length;
        if (distance > ViewDistance) continue;
        if (Dot(Divide(v, length), d) < terms.ConeCosine) continue;  // v normalised
        Vector3Type c = Transform(v, EyeMatrices[EyeViewInverse]);
        c.z *= ProjectionScaleX;
        const Vector3Type q = Transform(c, EyeMatrices[EyeProjection]);
        if (q.z == 0) continue;
        const float sx = q.x / q.z * screenScale, sy = q.y / q.z * screenScale;
        const int32_t x = ScreenCut((sx + 1) * 0.5f * float(ScreenWidth));
        // The row in 64 bits: a cut held at the int32 range's low end lies far below the screen.
        const int64_t y = int64_t(ScreenHeight) - ScreenCut((sy + 1) * 0.5f * float(ScreenHeight));
        left = left || x < 0;
        right = right || x >= ScreenWidth;
        above = above || y < 0;
        below = below || y >= ScreenHeight;
        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) return true;
        if ((left && right) || (above && below)) return true;
    }
    return false;
}


// Each placed object's turn (the look-at of its direction and up), kept across frames:
// placed objects seldom turn, and the look-at's roots and divisions are the dearest part
// of the test. Keyed on the bits it was made from, so a turned object is never missed.
struct ObjectTurnType {
    bool Known = false;
    Vector3Type Direction, Up;
    MatrixType Turn;
};
std::vector<ObjectTurnType> ObjectTurns;

const MatrixType& TurnOf(int32_t object, const MapObjectItemType& o) {
    if (ObjectTurns.size() < MapObjectList.size()) ObjectTurns.resize(MapObjectList.size());
    ObjectTurnType& t = ObjectTurns[size_t(object)];
    if (t.Known && SameBits(t.Direction, o.Direction) && SameBits(t.Up, o.Up)) return t.Turn;
    t.Known = true;
    t.Direction = o.Direction;
    t.Up = o.Up;
    t.Turn = MatrixIdentity();  // kept when the look-at fails (no direction)
    MatrixLookAt(Vector3(0, 0, 0), o.Direction, o.Up, t.Turn);
    return t.Turn;
}

// The object's model box, scaled and turned, before any stretching by its shadow: the
// own box and the shadow-lengthened box of one test share it.
struct ObjectShapeType {
    float Bounds[6] = {};
    Vector3Type Centre;  // its position or its cell's centre
    Vector3Type Corners[8];
};

// The bounds of the nearest model of the object's own type (zero without one).
inline void ObjectBounds(const MapObjectItemType& o, float b[6]) {
    const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
    if (type && !type->Models.empty())
        Mesh.GetMeshBounds(type->Models[0], /*transformed=*/false, b);
    else
        for (int k = 0; k < 6; ++k) b[k] = 0;
}

// Those bounds, scaled and turned, around the object's position or its cell's centre.
ObjectShapeType ObjectShape(int32_t object, const MapObjectItemType& o, const float bounds[6]) {
    ObjectShapeType s;
    float* b = s.Bounds;
    std::copy(bounds, bounds + 6, b);
    const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
    const uint8_t mode = type ? type->DistanceMode : 0;
    if (mode == 1) {
        const float hx = (b[1] - b[0]) / 2, hy = (b[3] - b[2]) / 2, hz = (b[5] - b[4]) / 2;
        b[0] = -hx, b[1] = hx, b[2] = -hy, b[3] = hy, b[4] = -hz, b[5] = hz;
        s.Centre = Vector3(-float(MapWidth / 2 * CellSizeX) + float(o.CellX * CellSizeX) + CellSizeX / 2.0f,
                           o.Position.y + o.HeightOffset,
                           float(MapHeight / 2 * CellSizeZ) - float(o.CellY * CellSizeZ) - CellSizeZ / 2.0f);
    } else {
        s.Centre = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    }
    const MatrixType& turn = TurnOf(object, o);
    for (int32_t i = 0; i < 8; ++i) {
        const Vector3Type c = Vector3(b[i & 1], b[2 + ((i >> 1) & 1)], b[4 + ((i >> 2) & 1)]);
        s.Corners[i] = Transform(Scale(c, o.Scale), turn);
    }
    return s;
}

// The object's test box from its shape: with `lengthen` stretched along z by its stencil
// shadow; with `shadowView` laid onto its shadow on the ground.
TestBoxType ObjectBox(const MapObjectItemType& o, const ObjectShapeType& shape, float cotangent,
                      bool lengthen, bool shadowView) {
    const float* b = shape.Bounds;
    Vector3Type corners[8];
    std::copy(std::begin(shape.Corners), std::end(shape.Corners), corners);
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    if (lengthen && display && display->CastShadow >= 2 && display->CastShadow <= 5) {
        float zMin = corners[0].z, zMax = corners[0].z;
        for (const Vector3Type& c : corners) zMin = std::min(zMin, c.z), zMax = std::max(zMax, c.z);
        const float k = cotangent * (b[3] - b[2]) * o.Scale;
        for (Vector3Type& c : corners) c.z += zMax > zMin ? k * (c.z - zMin) / (zMax - zMin) : 0.0f;
    }
    Vector3Type centre = Vector3(0, 0, 0);
    TestBoxType box;
    if (shadowView) {
        float yMin = corners[0].y;
        for (const Vector3Type& c : corners) yMin = std::min(yMin, c.y);
        const Vector3Type& l = LightCamera.Direction;
        auto lay = [&](Vector3Type& p) {
            p.x += l.x * cotangent * (p.y - yMin);
            p.z += l.z * cotangent * (p.y - yMin);
        };
        for (Vector3Type& c : corners) lay(c);
        lay(centre);
    }
    for (int32_t i = 0; i < 8; ++i)
        box.OffsetX[i] = corners[i].x - centre.x, box.OffsetZ[i] = corners[i].z - centre.z;
    for (int32_t i = 0; i < 8; ++i) box.Points[i] = Add(corners[i], shape.Centre);
    box.Points[8] = Add(centre, shape.Centre);
    box.Centre = box.Points[8];
    return box;
}

int32_t ViewKind(bool shadowView, bool underWater) { return underWater ? 2 : shadowView ? 1 : 0; }

// 2 when the shadow-lengthened box of a stencil-shadow caster is in view, else 0.
uint8_t ShadowBoxClass(const Vector3Type& eye, const FrameTermsType& terms, const MapObjectItemType& o,
                       const ObjectShapeType& shape, bool shadowView, bool underWater) {
    if (!ShadowVolumesOn || ShadowLevel < 1) return 0;  // no stencil shadows: no shadow box
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    if (!display || display->CastShadow < 2 || display->CastShadow > 5) return 0;
    const TestBoxType box = ObjectBox(o, shape, terms.Cotangent, /*lengthen=*/true, shadowView);
    return BoxInView(eye, terms, box, underWater, 1.0f) ? 2 : 0;
}

// The box test's projection of a point (its offset from the eye through the view-inverse
// matrix, the x scale on z, then the projection matrix) as one affine map q = M d + T, worked
// out in double, with the bound of the two float transforms' magnitudes (AbsM, AbsT) that
// bounds their roundings. Kept while the matrices and the scale stay the same bit for bit.
struct ProjectionMapType {
    bool Known = false;
    MatrixType ViewInverse, Projection;
    float ScaleX = 0;
    double M[3][3] = {}, T[3] = {}, AbsM[3][3] = {}, AbsT[3] = {}, RowLength[3] = {};
};
ProjectionMapType ProjectionMap;

}  // namespace

void ResetVisibility() {
    ShadowVolumesOn = true;
    FrameTerms = FrameTermsType{};
    ObjectTurns = {};
    ProjectionMap = ProjectionMapType{};
}

namespace {

const ProjectionMapType& ProjectionMapNow() {
    ProjectionMapType& p = ProjectionMap;
    const MatrixType &v = EyeMatrices[EyeViewInverse], &w = EyeMatrices[EyeProjection];
    if (p.Known && std::memcmp(&p.ViewInverse, &v, sizeof v) == 0 && std::memcmp(&p.Projection, &w, sizeof w) == 0 &&
        std::bit_cast<uint32_t>(p.ScaleX) == std::bit_cast<uint32_t>(ProjectionScaleX))
        return p;
    p.Known = true;
    p.ViewInverse = v, p.Projection = w, p.ScaleX = ProjectionScaleX;
    const double scale[3] = {1, 1, ProjectionScaleX};
    for (int i = 0; i < 3; ++i) {
        p.T[i] = w.m[i][3];
        p.AbsT[i] = std::fabs(double(w.m[i][3]));
        for (int j = 0; j < 3; ++j) {
            const double pj = double(w.m[i][j]) * scale[j];
            p.T[i] += pj * v.m[j][3];
            p.AbsT[i] += std::fabs(pj) * std::fabs(double(v.m[j][3]));
        }
        double square = 0;
        for (int k = 0; k < 3; ++k) {
            p.M[i][k] = p.AbsM[i][k] = 0;
            for (int j = 0; j < 3; ++j) {
                const double pj = double(w.m[i][j]) * scale[j];
                p.M[i][k] += pj * v.m[j][k];
                p.AbsM[i][k] += std::fabs(pj) * std::fabs(double(v.m[j][k]));
            }
            square += p.M[i][k] * p.M[i][k];
        }
        p.RowLength[i] = std::sqrt(square);
    }
    return p;
}

// Whether every point within `radius` of the offset d from the eye projects off the screen
// on one side (left or right, above or below) without also reaching both of the other two:
// the box test then finds no point on the screen and no straddle. The ranges of the projected
// coordinates are widened far beyond the float transforms' roundings (1e-5 of their
// magnitudes), and each side is asked a whole column or row beyond where the truncation could
// move a point, so only a box the test would certainly refuse is refused here.
bool WhollyOffTheScreen(const double d[3], double radius) {
    if (ScreenWidth < 1 || ScreenHeight < 1 || ScreenWidth > 65536 || ScreenHeight > 65536) return false;
    const ProjectionMapType& p = ProjectionMapNow();
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        double mid = p.T[i], magnitude = p.AbsT[i];
        for (int k = 0; k < 3; ++k) {
            mid += p.M[i][k] * d[k];
            magnitude += p.AbsM[i][k] * (std::fabs(d[k]) + radius);
        }
        const double half = radius * p.RowLength[i] + 1e-5 * magnitude;
        lo[i] = mid - half, hi[i] = mid + half;
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) return false;
    }
    if (!(lo[2] > 0)) return false;  // some point could lie in the eye's plane or behind it
    // The screen places (sx + 1) / 2 x size over the range: sx = q / qz is extreme at a corner.
    auto places = [&](int i, double size, double& first, double& last) {
        const double a = lo[i] / lo[2], b = lo[i] / hi[2], c = hi[i] / lo[2], e = hi[i] / hi[2];
        first = (std::min(std::min(a, b), std::min(c, e)) + 1) * 0.5 * size;
        last = (std::max(std::max(a, b), std::max(c, e)) + 1) * 0.5 * size;
    };
    double x0, x1, y0, y1;
    const double width = ScreenWidth, height = ScreenHeight;
    places(0, width, x0, x1);
    places(1, height, y0, y1);
    // Columns: the cut of fx; rows: ScreenHeight - the cut of fy.
    const bool left = x1 <= -2, right = x0 >= width + 1, notLeft = x0 >= 1, notRight = x1 <= width - 2;
    const bool above = y0 >= height + 2, below = y1 <= -1, notAbove = y1 <= height - 1, notBelow = y0 >= 2;
    return ((left || right) && (notAbove || notBelow)) || ((above || below) && (notLeft || notRight));
}

// Most objects lie wholly behind, beside or beyond the view: every point of both their boxes
// fails the distance or the cone test, and the eye is outside their radius. That is settled
// here from a sphere about the box centre, before the box is turned or a point projected:
// the turn keeps a corner's distance from the centre, and the shadow lengthening moves a
// corner by at most its length. The margin covers the roundings of the per-point tests, so
// an object that any point could bring into view is left to them. (Not for the shadow view,
// which lays the box over along the light.)
bool WhollyOutOfView(const Vector3Type& eye, const FrameTermsType& terms, const MapObjectItemType& o,
                     const float b[6], bool underWater) {
    const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
    Vector3Type centre = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    double reach = 0;  // the farthest corner from the centre, squared and unscaled
    if (type && type->DistanceMode == 1) {
        centre = Vector3(-float(MapWidth / 2 * CellSizeX) + float(o.CellX * CellSizeX) + CellSizeX / 2.0f,
                         o.Position.y + o.HeightOffset,
                         float(MapHeight / 2 * CellSizeZ) - float(o.CellY * CellSizeZ) - CellSizeZ / 2.0f);
        for (int axis = 0; axis < 3; ++axis) reach += 0.25 * double(b[2 * axis + 1] - b[2 * axis]) * (b[2 * axis + 1] - b[2 * axis]);
    } else {
        for (int axis = 0; axis < 3; ++axis)
            reach += std::max(double(b[2 * axis]) * b[2 * axis], double(b[2 * axis + 1]) * b[2 * axis + 1]);
    }
    double r = std::sqrt(reach) * std::fabs(double(o.Scale));
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    if (ShadowVolumesOn && ShadowLevel >= 1 && display && display->CastShadow >= 2 && display->CastShadow <= 5)
        r += std::fabs(double(terms.Cotangent) * (b[3] - b[2]) * o.Scale);
    const double vx = double(centre.x) - eye.x, vy = double(centre.y) - eye.y, vz = double(centre.z) - eye.z;
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double margin = 1e-4 * (length + r) + 1e-3;
    if (!std::isfinite(length + r) || !(std::sqrt(vx * vx + vz * vz) > r + margin)) return false;
    const double nearest = length - r - margin;  // no point of the boxes is nearer the eye
    if (nearest <= 0) return false;
    if ((underWater ? 4 : 1) * nearest > double(ViewDistance)) return true;
    const Vector3Type& d = terms.Axis;
    if (terms.ConeCosine > 0 && vx * d.x + vy * d.y + vz * d.z + r + margin < terms.ConeCosine * nearest)
        return true;
    // Within the cone, many lie beside or above the screen's rectangle.
    const double offset[3] = {vx, vy, vz};
    return WhollyOffTheScreen(offset, r + margin);
}

// The tests behind an answer not cached yet: kept out of line so the cached answer, the
// common one, stays a few loads.
[[gnu::noinline]] uint8_t ViewClassOf(const Vector3Type& eye, const Vector3Type& direction, int32_t object,
                                      bool shadowView, bool underWater) {
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const FrameTermsType& terms = TermsFor(direction);
    float bounds[6];
    ObjectBounds(o, bounds);
    if (!shadowView && WhollyOutOfView(eye, terms, o, bounds, underWater)) return 0;
    const ObjectShapeType shape = ObjectShape(object, o, bounds);
    const uint8_t v = ShadowBoxClass(eye, terms, o, shape, shadowView, underWater);
    const TestBoxType own = ObjectBox(o, shape, terms.Cotangent, /*lengthen=*/false, shadowView);
    if (BoxInView(eye, terms, own, underWater, 1.0f)) return v == 2 ? 3 : 1;
    return v;
}

}  // namespace

uint8_t TestMapObjectView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type&,
                          int32_t object, bool shadowView, bool underWater) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return 0;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    float bounds[6];
    ObjectBounds(o, bounds);
    return ShadowBoxClass(eye, TermsFor(direction), o, ObjectShape(object, o, bounds), shadowView, underWater);
}

uint8_t GetMapObjectViewClass(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type&,
                              int32_t object, bool shadowView, bool underWater) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return 0;
    MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    if (display && display->AlwaysVisible) return 3;
    const int32_t k = ViewKind(shadowView, underWater);
    if (o.ViewFrame[size_t(k)] == FrameCounter) return o.ViewClass[size_t(k)];
    o.ViewClass[size_t(k)] = ViewClassOf(eye, direction, object, shadowView, underWater);
    o.ViewFrame[size_t(k)] = FrameCounter;
    return o.ViewClass[size_t(k)];
}

namespace {

// The sphere test's quantities: radius, distance, and the cone test of the sphere's point
// nearest the view ray.
struct SphereTestType {
    bool Beyond = false, Inside = false, InCone = false;
};

SphereTestType SphereTest(int32_t model, const Vector3Type& position, float scale) {
    float b[6] = {};
    Mesh.GetMeshBounds(model, /*transformed=*/false, b);
    const float extent = std::max({std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[4]), std::fabs(b[5])});
    const float radius = 1.5f * scale * extent + 1;
    Vector3Type p, d, up;
    p = Camera.GetCameraPosition();
    Camera.GetCameraDirection(d, up);
    d = VectorNormalize(d);
    SphereTestType t;
    const float distance = VectorLength(VectorSubtract(position, p));
    t.Beyond = distance - radius > ViewDistance;
    t.Inside = distance < radius;
    const Vector3Type q = VectorAdd(p, VectorScale(d, VectorDot(d, VectorSubtract(position, p))));
    const Vector3Type toRay = VectorSubtract(q, position);
    const float reach = std::min(radius, VectorLength(toRay));
    const Vector3Type s =
        VectorLength(toRay) > 0 ? VectorAdd(position, VectorScale(VectorNormalize(toRay), reach)) : position;
    t.InCone = VectorDot(VectorNormalize(VectorSubtract(s, p)), d) >= std::cos(EyeFieldOfView);
    return t;
}

}  // namespace

bool IsSphereInView(int32_t model, const Vector3Type& position, float scale) {
    const SphereTestType t = SphereTest(model, position, scale);
    if (t.Beyond) return false;
    if (t.Inside) return true;
    return t.InCone;
}

bool IsEffectInView(int32_t model, const Vector3Type& position, float scale) {
    (void)SphereTest(model, position, scale);
    return true;
}

bool IsAnimalInView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type&,
                    int32_t animal) {
    if (animal < 0 || animal >= int32_t(MapAnimalList.size())) return false;
    const Vector3Type& a = MapAnimalList[size_t(animal)].Pose.Position;
    const float m = Flat(eye, a);
    if (m < AnimalRadius) return true;
    if (m - AnimalRadius > ViewDistance) return false;
    const Vector3Type axis = VectorNormalize(direction);
    const Vector3Type toAnimal = VectorNormalize(VectorSubtract(a, eye));
    const float o = VectorDot(axis, toAnimal);
    const Vector3Type gap = VectorSubtract(axis, toAnimal);
    if (VectorLength(gap) < 0.1f) return true;
    const Vector3Type b = VectorAdd(a, VectorScale(VectorNormalize(gap), AnimalRadius));
    const float t = VectorDot(axis, VectorNormalize(VectorSubtract(b, eye)));
    return !(o < AnimalConeCosine && t < AnimalConeCosine);
}

bool IsCharacterInView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type&,
                       int32_t instance) {
    if (instance < 0 || instance >= int32_t(MapCharacterList.size())) return false;
    const CharacterInstanceType& placed = MapCharacterList[size_t(instance)];
    float scale = 1;
    if (placed.Character >= 0 && placed.Character < int32_t(CharacterList.size())) {
        const CharacterItemType& c = CharacterList[size_t(placed.Character)];
        if (ProgramMode == ProgramModeRunning) {
            if (c.AliveState <= 0) return false;
            if (instance == HelpInstance && PlayerCharacter != 0) return false;
        }
        scale = c.Scale;
    }
    TestBoxType box;
    const Vector3Type& at = placed.Pose.Position;
    for (int32_t i = 0; i < 8; ++i) {
        const Vector3Type c = Vector3(i & 1 ? 1.0f : -1.0f, i & 2 ? 2.0f : 0.0f, i & 4 ? 1.0f : -1.0f);
        box.Points[i] = VectorAdd(VectorScale(c, scale), at);
        box.OffsetX[i] = c.x * scale, box.OffsetZ[i] = c.z * scale;
    }
    box.Points[8] = VectorAdd(Vector3(0, scale, 0), at);
    box.Centre = at;
    return BoxInView(eye, TermsFor(direction), box, /*fourTimes=*/false, CharacterScreenScale);
}
