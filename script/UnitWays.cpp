// Ways: reading "Way.scr" and building the table. Records are taken untrimmed (the
// tokenizer skips leading blanks); a record beginning "//" is a comment. "WAY, name, id"
// opens a way; "POINT, x, y, z, ix, iy, iz, ox, oy, oz [, number]" adds a point to it (none
// before the file's first WAY). Numbers take their leading well-formed part.
#include "script/UnitWays.h"

#include <algorithm>
#include <string>

#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "script/UnitScriptLoader_local.h"
#include "world/UnitWayMovers.h"

const char* const WaySectionNames[WaySectionCount] = {"NONE", "WAY", "POINT"};

int32_t WaySectionCode(std::string_view word) { return SectionCode(WaySectionNames, WaySectionCount, word); }

namespace {

constexpr int32_t SectionWay = 1, SectionPoint = 2;
constexpr size_t MaxWayName = 255;

Vector3Type NextVector() {
    const float x = LeadingTextToFloat(NextToken());
    const float y = LeadingTextToFloat(NextToken());
    return Vector3(x, y, LeadingTextToFloat(NextToken()));
}

// Appends the ways of one file to ways; points counts the points of all of them.
void ReadWayFile(const ScriptFileType& file, std::vector<GroundWayType>& ways, int32_t& points) {
    int32_t current = -1;  // the way this file opened last
    for (size_t r = 0; r < file.Records.size(); ++r) {
        const std::string token = SectionFileWord(file.Records[r]);
        if (token.empty()) continue;
        switch (WaySectionCode(token)) {
        case SectionWay: {
            GroundWayType& way = ways.emplace_back();
            way.Name = NextToken().substr(0, MaxWayName);
            way.Id = LeadingTextToInt(NextToken());
            current = int32_t(ways.size()) - 1;
            break;
        }
        case SectionPoint: {
            if (current < 0) break;
            if (++points > MaxWayPoints)
                FailScriptLine(file, r, "more than " + std::to_string(MaxWayPoints) + " way points");
            WayPointType& p = ways[size_t(current)].Points.emplace_back();
            p.Position = NextVector();
            p.HandleIn = NextVector();
            p.HandleOut = NextVector();
            p.InLength = p.InHandleLength = VectorLength(p.HandleIn);
            p.OutLength = p.OutHandleLength = VectorLength(p.HandleOut);
            const std::string number = NextToken();
            p.UserNumber = number.empty() ? -1 : LeadingTextToInt(number);
            break;
        }
        default:
            break;
        }
    }
}

// A point whose handles its neighbours made is put back as read, with no handle given, so
// that a rebuild makes them again from the same neighbours.
void ForgetMadeHandles(GroundWayType& way) {
    for (WayPointType& p : way.Points) {
        if (p.AutoHandles) {
            p.HandleIn = p.HandleOut = Vector3Type{};
            p.InLength = p.OutLength = p.InHandleLength = p.OutHandleLength = 0;
            p.AutoHandles = false;
        }
        p.Passed = 0;
        p.StartPosition = Vector3Type{};
    }
}

GroundWayType Reversed(const GroundWayType& way) {
    GroundWayType back;
    back.Name = (way.Name + "-B").substr(0, MaxWayName);
    back.Id = int32_t(uint32_t(way.Id) + uint32_t(SystemSettings.WAY_BACK_OFFSET));
    back.Points.resize(way.Points.size());
    for (size_t i = 0; i < way.Points.size(); ++i) {
        const WayPointType& f = way.Points[way.Points.size() - 1 - i];
        WayPointType& p = back.Points[i];
        p.Position = f.Position;
        p.HandleIn = f.HandleOut;
        p.HandleOut = f.HandleIn;
        p.InLength = f.OutLength;
        p.OutLength = f.InLength;
        p.InHandleLength = f.OutHandleLength;
        p.OutHandleLength = f.InHandleLength;
        p.UserNumber = f.UserNumber;
        p.StartPosition = f.Position;
    }
    return back;
}

// Handles for the points the file left open (either length 0): along the line from the point
// before to the point after, as long as the factor times the distance to each.
void MakeOpenHandles(GroundWayType& way) {
    const size_t n = way.Points.size();
    const float factor = SystemSettings.BEZIER_DIST_FACTOR;
    for (size_t i = 0; i < n; ++i) {
        WayPointType& p = way.Points[i];
        if (p.InHandleLength != 0 && p.OutHandleLength != 0) continue;
        p.AutoHandles = true;
        if (n < 2) {  // no neighbour to measure or aim at
            p.HandleIn = p.HandleOut = Vector3Type{};
            p.InLength = p.OutLength = p.InHandleLength = p.OutHandleLength = 0;
            continue;
        }
        const size_t before = i == 0 ? 1 : i - 1, after = i + 1 == n ? i - 1 : i + 1;
        p.InHandleLength = VectorDistance(p.Position, way.Points[before].Position) * factor;
        p.OutHandleLength = VectorDistance(p.Position, way.Points[after].Position) * factor;
        Vector3Type tangent;
        if (i == 0)
            tangent = VectorSubtract(way.Points[1].Position, p.Position);
        else if (i + 1 == n)
            tangent = VectorSubtract(p.Position, way.Points[i - 1].Position);
        else
            tangent = VectorSubtract(way.Points[i + 1].Position, way.Points[i - 1].Position);
        tangent = VectorNormalize(tangent);  // a zero difference gives (0, 0, 1)
        p.HandleIn = VectorScale(tangent, -p.InHandleLength);
        p.HandleOut = VectorScale(tangent, p.OutHandleLength);
        p.InLength = p.InHandleLength;
        p.OutLength = p.OutHandleLength;
    }
}

// The curve from each point to the next and its running lengths; the last point has none.
void SampleCurves(GroundWayType& way) {
    const size_t n = way.Points.size();
    for (size_t i = 0; i < n; ++i) {
        WayPointType& p = way.Points[i];
        p.Samples.fill(Vector3Type{});
        p.Lengths.fill(0.0f);
        if (i + 1 == n) continue;
        for (int32_t k = 0; k < WaySampleCount; ++k)
            p.Samples[size_t(k)] = WayCurvePoint(way, int32_t(i), float(k) / float(WaySampleCount - 1));
        for (size_t k = 1; k < size_t(WaySampleCount); ++k)
            p.Lengths[k] = p.Lengths[k - 1] + VectorDistance(p.Samples[k - 1], p.Samples[k]);
    }
}

}  // namespace

int32_t BuildWayTable(std::vector<GroundWayType>& ways) {
    for (GroundWayType& way : ways) ForgetMadeHandles(way);
    const size_t forward = ways.size();
    ways.reserve(2 * forward);
    for (size_t w = 0; w < forward; ++w) ways.push_back(Reversed(ways[w]));
    for (GroundWayType& way : ways) {
        MakeOpenHandles(way);
        SampleCurves(way);
    }
    return int32_t(forward) - 1;
}

void LoadWays(ScriptLoadType& load) {
    std::vector<GroundWayType> forward;
    if (!load.Full) {  // the forward ways stay; their reversed block is built again below
        const size_t keep =
            size_t(std::clamp<int64_t>(int64_t(ForwardWayHigh) + 1, 0, int64_t(WayList.size())));
        forward.assign(WayList.begin(), WayList.begin() + std::ptrdiff_t(keep));
    }
    int32_t points = 0;
    for (const GroundWayType& way : forward) points += int32_t(way.Points.size());
    ScriptFileType file;
    if (ReadScriptFile(load, "Way.scr", file)) ReadWayFile(file, forward, points);
    load.ForwardWays = BuildWayTable(forward);
    load.Ways = std::move(forward);
}
